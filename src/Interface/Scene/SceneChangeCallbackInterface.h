#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

namespace Tavik
{
    class Node;

    // Told how a requested scene switch goes: (null, false) once the old scene is gone, then
    // (scene, false) before the new scene is enabled and (scene, true) after; a scene that could
    // not be made gives (null, false) a second time. The script API wraps a script callable in it.
    class SceneChangeCallbackInterface
        : public FactorablePtr
    {
    public:
        virtual void onSceneChange( Node * _scene, bool _enabled ) = 0;
    };

    typedef tessel::intrusive_ptr<SceneChangeCallbackInterface> SceneChangeCallbackInterfacePtr;
}
