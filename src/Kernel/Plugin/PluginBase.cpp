/*
 * Stores the provider before calling _initialize, so the derived plug-in can use it there. destroy
 * deletes the object, which must not be used afterwards.
 */
#include "Kernel/Plugin/PluginBase.h"

namespace Tavik
{
    PluginBase::PluginBase()
        : m_serviceProvider( nullptr )
    {
    }

    PluginBase::~PluginBase()
    {
    }

    bool PluginBase::initialize( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;

        return this->_initialize();
    }

    void PluginBase::finalize()
    {
        this->_finalize();
    }

    void PluginBase::destroy()
    {
        delete this;
    }
}
