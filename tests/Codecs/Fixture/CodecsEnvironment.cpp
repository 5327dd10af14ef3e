/*
 * Builds one process-wide set of engine services for the codec tests and exposes it through
 * CodecsEnvironment's static functions. The first call to any accessor builds Services through
 * s_services. Services registers the log, windows layer, stringize, unicode, thread, file, cache,
 * archive and data services in that order. It then mounts the root file system in memory or on the
 * application folder and loads the zip and LZ4 plug-ins. Messages logged during setup are cleared,
 * so tests see only their own.
 */
#include "CodecsEnvironment.h"

#include "MemoryFileGroup.h"

#include "Codecs/LZ4Plugin/LZ4Plugin.h"
#include "Codecs/ZipPlugin/ZipPlugin.h"

#include "Interface/ArchiveServiceInterface.h"
#include "Interface/CacheServiceInterface.h"
#include "Interface/DataServiceInterface.h"
#include "Interface/FileServiceInterface.h"
#include "Interface/StringizeServiceInterface.h"
#include "Interface/ThreadServiceInterface.h"
#include "Interface/ThreadSystemInterface.h"
#include "Interface/UnicodeServiceInterface.h"
#include "Interface/UnicodeSystemInterface.h"

#include "Platform/WindowsLayer/VistaWindowsLayer.h"
#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Foundation/Log/LogEngine.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/ServiceProvider/ServiceProvider.h"
#include "Foundation/Stringize/StringizeHelper.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace DovalineTest
{
    namespace
    {
        // Needs the stringize service already registered on the provider.
        tessel::const_string s_cs( Tavik::ServiceProviderInterface * _provider, const char * _text )
        {
            return Tavik::Helper::stringizeString( _provider, _text, std::strlen( _text ) );
        }

        // A function-local static, so the folder can be set before Services reads it during
        // construction.
        std::string & s_applicationFolder()
        {
            static std::string folder;

            return folder;
        }

        // Creates through the factory, then registers under the type's static name. Either failure
        // throws runtime_error carrying that name, which stops setup.
        template<class T, class Create>
        T * s_register( Tavik::ServiceProvider & _provider, Create _create )
        {
            T * service = nullptr;
            if( _create( &service ) == false || _provider.registerService( T::getStaticServiceName(), service ) == false )
            {
                throw std::runtime_error( T::getStaticServiceName() );
            }

            return service;
        }

        struct Services
        {
            Tavik::ServiceProvider provider;
            Tavik::LogEngine log;
            Tavik::RecordingLogger logger;
            Tavik::VistaWindowsLayer windowsLayer;

            Services()
            {
                log.setVerboseLevel( static_cast<Tavik::EMessageLevel>(7) );
                // The log goes in before every other service, so failures while the others are
                // created can be recorded.
                provider.registerService( Tavik::LogServiceInterface::getStaticServiceName(), &log );
                log.registerLogger( &logger );

                provider.registerService( "WindowsLayerService", &windowsLayer );

                s_register<Tavik::StringizeServiceInterface>( provider, &Tavik::serviceCreateStringizeService );
                s_register<Tavik::UnicodeSystemInterface>( provider, &Tavik::serviceCreateUnicodeSystem );
                s_register<Tavik::UnicodeServiceInterface>( provider, &Tavik::serviceCreateUnicodeService );
                s_register<Tavik::ThreadSystemInterface>( provider, &Tavik::serviceCreateThreadSystem )->initialize();
                s_register<Tavik::ThreadServiceInterface>( provider, &Tavik::serviceCreateThreadService )->initialize( 16 );

                Tavik::FileServiceInterface * fileService = s_register<Tavik::FileServiceInterface>( provider, &Tavik::serviceCreateFileService );
                fileService->initialize();

                Tavik::FactoryPtr memoryGroups = new Tavik::FactorableUnique<Tavik::FactoryDefault<MemoryFileGroup>>();
                // Both group factories must be registered before mountFileSystem chooses one by
                // name.
                fileService->registerFileGroupFactory( s_cs( &provider, "memory" ), memoryGroups );

                Tavik::FactoryPtr folderGroups = new Tavik::FactorableUnique<Tavik::FactoryDefault<Tavik::Win32FileGroupDirectory>>();
                fileService->registerFileGroupFactory( s_cs( &provider, "dir" ), folderGroups );

                const std::string & folder = s_applicationFolder();

                // With no folder set, the root mounts an in-memory group; otherwise it mounts the
                // folder through the Win32 directory group.
                if( folder.empty() == true )
                {
                    fileService->mountFileSystem( s_cs( &provider, "" ), s_cs( &provider, "" ), s_cs( &provider, "memory" ) );
                }
                else
                {
                    fileService->mountFileSystem( s_cs( &provider, "" ), s_cs( &provider, folder.c_str() ), s_cs( &provider, "dir" ) );
                }

                // Cache, archive and data services come after the root is mounted.
                s_register<Tavik::CacheServiceInterface>( provider, &Tavik::serviceCreateCacheService )->initialize();
                s_register<Tavik::ArchiveServiceInterface>( provider, &Tavik::serviceCreateArchiveService );
                s_register<Tavik::DataServiceInterface>( provider, &Tavik::serviceCreateDataService )->initialize();

                // Short-circuits: LZ4 is loaded only after zip is created and initialised; any
                // failure throws.
                if( Tavik::initPluginZip( &zip ) == false || zip->initialize( &provider ) == false
                    || Tavik::initPluginLZ4( &lz4 ) == false || lz4->initialize( &provider ) == false )
                {
                    throw std::runtime_error( "plugins" );
                }

                // Drops setup messages, so messages() starts empty for the tests.
                logger.entries.clear();
            }

            // The plug-ins go as the engine lets them go: finalised, then destroyed, which hands
            // back their group factory and archivators.
            void finalizePlugins()
            {
                // LZ4 goes first, the reverse of loading order. Resetting each pointer to null
                // makes a second call do nothing.
                for( Tavik::PluginInterface ** plugin : {&lz4, &zip} )
                {
                    if( *plugin != nullptr )
                    {
                        (*plugin)->finalize();
                        (*plugin)->destroy();
                        *plugin = nullptr;
                    }
                }
            }

            Tavik::PluginInterface * zip = nullptr;
            Tavik::PluginInterface * lz4 = nullptr;
        };

        // Global, so the capture-free atexit lambda can reach it.
        Services * s_made = nullptr;

        Services * s_make()
        {
            s_made = new Services();
            // At exit only the plug-ins are finalised; the Services object is never deleted.
            std::atexit( []() { s_made->finalizePlugins(); } );

            return s_made;
        }

        Services & s_services()
        {
            // Lives to the end of the program: cached lookups may still point at its services.
            // Only its plug-ins are let go at exit.
            static Services * services = s_make();

            return *services;
        }
    }

    // Takes effect only if called before the first accessor, because the folder is read once while
    // Services is built. It always returns true.
    bool CodecsEnvironment::setApplicationFolder( const std::string & _folder )
    {
        s_applicationFolder() = _folder;

        return true;
    }

    Tavik::ServiceProviderInterface * CodecsEnvironment::provider()
    {
        return &s_services().provider;
    }

    Tavik::RecordingLogger & CodecsEnvironment::logger()
    {
        return s_services().logger;
    }

    tessel::const_string CodecsEnvironment::cs( const char * _text )
    {
        return s_cs( CodecsEnvironment::provider(), _text );
    }

    Tavik::ArchivatorInterfacePtr CodecsEnvironment::archivator( const char * _name )
    {
        return Tavik::Helper::getService<Tavik::ArchiveServiceInterface>( CodecsEnvironment::provider() )->getArchivator( CodecsEnvironment::cs( _name ) );
    }

    // Joins texts with no separator, so logged() can match text that spans two entries.
    std::string CodecsEnvironment::messages()
    {
        std::string text;
        for( const Tavik::RecordingLogger::Entry & entry : s_services().logger.entries )
        {
            text += entry.text;
        }

        return text;
    }

    bool CodecsEnvironment::logged( const std::string & _text )
    {
        return CodecsEnvironment::messages().find( _text ) != std::string::npos;
    }

    void CodecsEnvironment::clearMessages()
    {
        s_services().logger.entries.clear();
    }
}
