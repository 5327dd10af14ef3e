#pragma once

#include "Interface/Kernel/PluginInterface.h"

namespace Tavik
{
    // The shell most built-in plug-ins share (the image, sound and Ogg Vorbis codec plug-ins are
    // written out by hand): it keeps the provider it was initialised with and deletes itself on
    // destroy. A plug-in registers what it brings in _initialize and takes it back in _finalize.
    class PluginBase
        : public PluginInterface
    {
    public:
        PluginBase();
        ~PluginBase() override;

    public:
        bool initialize( ServiceProviderInterface * _serviceProvider ) override;
        void finalize() override;
        void destroy() override;

    protected:
        virtual bool _initialize() = 0;
        virtual void _finalize() = 0;

    protected:
        ServiceProviderInterface * m_serviceProvider;
    };
}

// Defines a built-in plug-in's creator, outside any namespace: PLUGIN_FACTORY( Zip, Tavik::ZipPlugin )
// gives Tavik::initPluginZip( PluginInterface ** ), which answers false only for a null out pointer.
#define PLUGIN_FACTORY( Name, Implementation ) \
    namespace Tavik \
    { \
        bool initPlugin##Name( PluginInterface ** _plugin ) \
        { \
            if( _plugin == nullptr ) \
            { \
                return false; \
            } \
            *_plugin = new Implementation(); \
            return true; \
        } \
    }
