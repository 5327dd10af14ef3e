/*
 * Builds, on first use, the one set of codec services that every test in a program shares. It
 * makes the file service with "memory" and "dir" group factories, mounts the application folder as
 * the empty-named group, then adds the cache, archive, data and codec services and the zip and lz4
 * plug-ins. provider() forces this construction before it returns the shared provider, so cs() and
 * archivator() run against services that are already made. The folder is read once, in the
 * constructor, so setApplicationFolder matters only before the first provider() call.
 */
#include "Support/Codecs/CodecsEnvironment.h"

#include "Support/Codecs/MemoryFileGroup.h"

#include "Support/TestServices.h"

#include "Codecs/LZ4Plugin/LZ4Plugin.h"
#include "Codecs/ZipPlugin/ZipPlugin.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/CacheServiceInterface.h"
#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Data/DataServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"

#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace DovalineTest
{
    namespace
    {
        tessel::const_string s_cs( Tavik::ServiceProviderInterface * _provider, const char * _text )
        {
            // The text is interned through the provider by its strlen length, so _text must be a
            // non-null, terminated string.
            return Tavik::Helper::stringizeString( _provider, _text, std::strlen( _text ) );
        }

        std::string & s_applicationFolder()
        {
            // A function-local static is built on first call, so setApplicationFolder can store
            // into it from any point in the program.
            static std::string folder;

            return folder;
        }

        // The codec services on the program's one provider.
        struct Services
        {
            Services()
            {
                Tavik::ServiceProviderInterface * provider = Tavik::TestServices::get().provider();
                // Called before the file service is made; its return value is not used.
                Tavik::TestServices::get().threadService();

                fileService = Tavik::TestServices::get().add<Tavik::FileServiceInterface>( &Tavik::serviceCreateFileService );
                fileService->initialize();

                Tavik::FactoryPtr memoryGroups = new Tavik::FactorableUnique<Tavik::FactoryDefault<MemoryFileGroup>>();
                fileService->registerFileGroupFactory( s_cs( provider, "memory" ), memoryGroups );

                Tavik::FactoryPtr folderGroups = new Tavik::FactorableUnique<Tavik::FactoryDefault<Tavik::Win32FileGroupDirectory>>();
                fileService->registerFileGroupFactory( s_cs( provider, "dir" ), folderGroups );

                const std::string & folder = s_applicationFolder();

                // With no folder set, the application group is an in-memory group; otherwise the
                // folder is mounted as a directory group.
                if( folder.empty() == true )
                {
                    fileService->mountFileSystem( s_cs( provider, "" ), s_cs( provider, "" ), s_cs( provider, "memory" ) );
                }
                else
                {
                    fileService->mountFileSystem( s_cs( provider, "" ), s_cs( provider, folder.c_str() ), s_cs( provider, "dir" ) );
                }

                Tavik::TestServices::get().cacheService();
                archiveService = Tavik::TestServices::get().add<Tavik::ArchiveServiceInterface>( &Tavik::serviceCreateArchiveService );
                dataService = Tavik::TestServices::get().add<Tavik::DataServiceInterface>( &Tavik::serviceCreateDataService );
                dataService->initialize();
                codecService = Tavik::TestServices::get().add<Tavik::CodecServiceInterface>( &Tavik::serviceCreateCodecService );
                codecService->initialize();

                // The || chain stops at the first failure, so later plug-ins are never made; any
                // failure throws and aborts construction.
                if( Tavik::initPluginZip( &zip ) == false || zip->initialize( provider ) == false
                    || Tavik::initPluginLZ4( &lz4 ) == false || lz4->initialize( provider ) == false )
                {
                    throw std::runtime_error( "plugins" );
                }

                Tavik::TestServices::get().logger().clear();
            }

            // The plug-ins go as the engine lets them go: finalised, then destroyed, which hands
            // back their group factory and archivators.
            void finalizePlugins()
            {
                // lz4 is released before zip, the reverse of the order they were made in. Each
                // pointer is reset to null, so a second call does nothing.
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

            // Kept for the whole program, as cached lookups keep them.
            Tavik::FileServiceInterface * fileService = nullptr;
            Tavik::CodecServiceInterface * codecService = nullptr;
            Tavik::ArchiveServiceInterface * archiveService = nullptr;
            Tavik::DataServiceInterface * dataService = nullptr;

            Tavik::PluginInterface * zip = nullptr;
            Tavik::PluginInterface * lz4 = nullptr;
        };

        // A namespace-level pointer, because the atexit handler is a captureless lambda that
        // cannot reach the local static.
        Services * s_made = nullptr;

        Services * s_make()
        {
            s_made = new Services();
            // Registered only after the constructor returns, so if construction throws, no handler
            // is left pointing at a null s_made.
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

    bool CodecsEnvironment::setApplicationFolder( const std::string & _folder )
    {
        s_applicationFolder() = _folder;

        return true;
    }

    Tavik::ServiceProviderInterface * CodecsEnvironment::provider()
    {
        // Called only to force construction; the provider itself comes from TestServices.
        s_services();

        return Tavik::TestServices::get().provider();
    }

    tessel::const_string CodecsEnvironment::cs( const char * _text )
    {
        return s_cs( CodecsEnvironment::provider(), _text );
    }

    Tavik::ArchivatorInterfacePtr CodecsEnvironment::archivator( const char * _name )
    {
        // The archive service is looked up and the name interned on every call; the result is
        // whatever getArchivator gives for that name.
        return Tavik::Helper::getService<Tavik::ArchiveServiceInterface>( CodecsEnvironment::provider() )->getArchivator( CodecsEnvironment::cs( _name ) );
    }
}
