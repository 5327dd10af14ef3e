#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "PluginRecorder.h"

// One source, five libraries: TEST_PLUGIN_MODE picks how the plug-in misbehaves.
//   0 works, 1 has no "dllCreatePlugin", 2 its create fails, 3 its create hands out null,
//   4 its initialize fails.
#ifndef TEST_PLUGIN_MODE
#error TEST_PLUGIN_MODE must be set
#endif

namespace
{
    Tavik::PluginRecorder * s_recorder = nullptr;

    void s_event( const char * _what )
    {
        if( s_recorder != nullptr )
        {
            s_recorder->event( _what );
        }
    }

    // Reports the library's unloading: its statics end when it goes.
    struct UnloadReporter
    {
        ~UnloadReporter()
        {
            s_event( "unload" );
        }
    } s_unloadReporter;

    class TestPlugin
        : public Tavik::PluginInterface
    {
    public:
        bool initialize( Tavik::ServiceProviderInterface * _serviceProvider ) override
        {
            s_recorder = static_cast<Tavik::PluginRecorder *>(_serviceProvider->getService( "PluginRecorder" ));

            s_event( "initialize" );

#if TEST_PLUGIN_MODE == 4
            // Fails after registering a service of its own, as a plug-in may.
            _serviceProvider->registerService( "TestPluginService", &m_service );
            return false;
#else
            return true;
#endif
        }

        void finalize() override
        {
            s_event( "finalize" );
        }

        void destroy() override
        {
            s_event( "destroy" );

            delete this;
        }

    private:
        // Its code lives in the library.
        class Service
            : public Tavik::ServiceInterface
        {
        public:
            void setServiceProvider( Tavik::ServiceProviderInterface * _serviceProvider ) override
            {
                m_serviceProvider = _serviceProvider;
            }

            Tavik::ServiceProviderInterface * getServiceProvider() const override
            {
                return m_serviceProvider;
            }

        private:
            Tavik::ServiceProviderInterface * m_serviceProvider = nullptr;
        } m_service;
    };
}

#if TEST_PLUGIN_MODE != 1
PLUGIN_EXPORT bool dllCreatePlugin( Tavik::PluginInterface ** _plugin )
{
#if TEST_PLUGIN_MODE == 2
    *_plugin = nullptr;
    return false;
#elif TEST_PLUGIN_MODE == 3
    *_plugin = nullptr;
    return true;
#else
    *_plugin = new TestPlugin();
    return true;
#endif
}
#endif
