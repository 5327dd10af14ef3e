#pragma once

#include "Interface/Kernel/ModuleFactoryInterface.h"
#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    class RenderViewportInterface;
    class RenderCameraInterface;

    // Runs gameplay modules by name, from factories registered under that name.
    class ModuleServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ModuleService" )

    public:
        // A name already registered keeps its first factory; true either way.
        virtual bool registerModule( const tessel::const_string & _name, const ModuleFactoryInterfacePtr & _factory ) = 0;
        virtual void unregisterModule( const tessel::const_string & _name ) = 0;

        // False for a module already running, a name without a factory, or a failed initialize.
        virtual bool runModule( const tessel::const_string & _name ) = 0;
        virtual void stopModule( const tessel::const_string & _name ) = 0;

        virtual void update( float _current, float _timing ) = 0;
        virtual void render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) = 0;
    };
}

SERVICE_EXTERN( ModuleService, Tavik::ModuleServiceInterface )
