#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
    class RenderViewportInterface;
    class RenderCameraInterface;

    // An optional gameplay module: binds its script classes when it starts, then takes part in
    // every frame's update and render.
    class ModuleInterface
        : public FactorablePtr
    {
    public:
        virtual void setServiceProvider( ServiceProviderInterface * _serviceProvider ) = 0;
        virtual ServiceProviderInterface * getServiceProvider() const = 0;

        virtual bool initialize() = 0;
        virtual void finalize() = 0;

        virtual void setName( const tessel::const_string & _name ) = 0;
        virtual const tessel::const_string & getName() const = 0;

        // _current is the player's total time before this frame, _timing the frame's step.
        virtual void update( float _current, float _timing ) = 0;
        virtual void render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) = 0;
    };

    typedef tessel::intrusive_ptr<ModuleInterface> ModuleInterfacePtr;
}
