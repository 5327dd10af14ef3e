/*
 * Gives each module the shared start-up path. initialize checks that the script interpreter is up,
 * then runs the subclass's _initialize, turning a script-layer exception into a logged error
 * naming the module and a false result. The provider and the name are plain stored values, and
 * finalize and render do nothing here.
 */
#include "Modules/ModuleBase/ModuleBase.h"

#include "Kernel/Log/Logger.h"

#include "quillet/quillet.h"
#include "quillet/quillet_exception.h"

namespace Tavik
{
    ModuleBase::ModuleBase()
        : m_serviceProvider( nullptr )
    {
    }

    ModuleBase::~ModuleBase()
    {
    }

    void ModuleBase::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    ServiceProviderInterface * ModuleBase::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    bool ModuleBase::initialize()
    {
        if( quillet::is_initialized() == false )
        {
            // This is checked first, so _initialize never runs without an interpreter.
            LOGGER_ERROR( m_serviceProvider )("%s::initialize script is not initialized"
                , m_name.c_str()
                );

            return false;
        }

        try
        {
            // Only quillet_exception is caught; anything else thrown leaves initialize.
            this->_initialize();
        }
        catch( const quillet::quillet_exception & _ex )
        {
            LOGGER_ERROR( m_serviceProvider )("%s::initialize invalid bind script: %s"
                , m_name.c_str()
                , _ex.what()
                );

            return false;
        }

        return true;
    }

    void ModuleBase::finalize()
    {
    }

    void ModuleBase::setName( const tessel::const_string & _name )
    {
        if( m_name == _name )
        {
            return;
        }

        m_name = _name;
    }

    const tessel::const_string & ModuleBase::getName() const
    {
        return m_name;
    }

    void ModuleBase::render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        (void)_viewport;
        (void)_camera;
        (void)_debugMask;
    }
}
