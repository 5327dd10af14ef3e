#pragma once

#include "Interface/Kernel/ModuleInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // What the gameplay modules share: the provider, the registered name, and a start that binds
    // the module's script surface. A surface that cannot be bound (no interpreter, a base class
    // the script API has not declared, the binding's limits) fails the start with a log line.
    class ModuleBase
        : public ModuleInterface
    {
    public:
        ModuleBase();
        ~ModuleBase() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;
        ServiceProviderInterface * getServiceProvider() const override;

        bool initialize() override;
        void finalize() override;

        void setName( const tessel::const_string & _name ) override;
        const tessel::const_string & getName() const override;

        void render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask ) override;

    protected:
        // Binds the script surface; the binding's errors are thrown.
        virtual void _initialize() = 0;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        tessel::const_string m_name;
    };
}
