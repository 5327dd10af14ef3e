#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

namespace Tavik
{
    // Told once a requested scene removal is over. The script API wraps a script callable in it.
    class SceneRemoveCallbackInterface
        : public FactorablePtr
    {
    public:
        virtual void onSceneRemove() = 0;
    };

    typedef tessel::intrusive_ptr<SceneRemoveCallbackInterface> SceneRemoveCallbackInterfacePtr;
}
