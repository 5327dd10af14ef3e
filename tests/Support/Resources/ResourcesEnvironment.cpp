/*
 * Builds one set of services on the shared test provider the first time any accessor here is used,
 * and serves test files from the in-memory file map of MemoryFileGroup. Each public function
 * reaches s_services() before touching the provider, so the file, cache, archive and loader
 * services and both plugins exist by then. Files go in as map entries: with a "Pak/" prefix for
 * the pak, with none for the root group that holds zip paks. loadPayload and loadDescription first
 * turn their input into a file, then loadBytes stores it as "load.bin" in the pak and loads it
 * into the caller's metadata.
 */
#include "Support/Resources/ResourcesEnvironment.h"

#include "Support/TestServices.h"

#include "Support/Codecs/MemoryFileGroup.h"

#include "vellum-write/DescriptionCompiler.h"
#include "vellum-write/MetadataFile.h"

#include "Codecs/LZ4Plugin/LZ4Plugin.h"
#include "Codecs/ZipPlugin/ZipPlugin.h"

#include "Kernel/Consts/Consts.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/CacheServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Kernel/StringizeServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace DovalineTest
{
    namespace
    {
        // Stringizes without going through s_services(), so the Services constructor can use it;
        // calling cs() there would re-enter the static that is still being initialised.
        tessel::const_string s_cs( const char * _text )
        {
            return Tavik::Helper::stringizeString( Tavik::TestServices::get().provider(), _text, (std::size_t)-1 );
        }

        struct Services
        {
            Tavik::LoaderServiceInterface * loader = nullptr;
            Tavik::PluginInterface * lz4 = nullptr;
            Tavik::PluginInterface * zip = nullptr;
            Tavik::PrototypeServiceInterface * prototypes = nullptr;
            tessel::const_string pak;

            Services()
            {
                Tavik::TestServices & services = Tavik::TestServices::get();
                Tavik::ServiceProviderInterface * provider = services.provider();

                services.threadService();

                Tavik::FileServiceInterface * fileService = services.add<Tavik::FileServiceInterface>( &Tavik::serviceCreateFileService );
                fileService->initialize();

                Tavik::FactoryPtr memoryGroups = new Tavik::FactorableUnique<Tavik::FactoryDefault<MemoryFileGroup>>();
                // The "memory" factory is registered before the mounts below, which name "memory"
                // as their group type.
                fileService->registerFileGroupFactory( s_cs( "memory" ), memoryGroups );

                // The root group "" is where mountZip stores its ".pak" files, keyed without any
                // prefix.
                fileService->mountFileSystem( s_cs( "" ), s_cs( "" ), s_cs( "memory" ) );

                pak = s_cs( "Pak" );
                // The folder "Pak/" matches the prefix putFile and removeFile add to keys, so
                // "a.xml" is stored as "Pak/a.xml".
                fileService->mountFileSystem( pak, s_cs( "Pak/" ), s_cs( "memory" ) );

                services.cacheService();
                services.add<Tavik::ArchiveServiceInterface>( &Tavik::serviceCreateArchiveService );

                Tavik::initPluginLZ4( &lz4 );
                lz4->initialize( provider );

                // The zip plugin supplies the "zip" group type that mountZip mounts with.
                Tavik::initPluginZip( &zip );
                zip->initialize( provider );

                loader = services.add<Tavik::LoaderServiceInterface>( &Tavik::serviceCreateLoaderService );

                // A loader without its protocol leaves every later test unable to load, so the
                // whole process stops instead.
                if( loader->initialize( s_cs( "protocol.xml" ) ) == false )
                {
                    std::abort();
                }

                // Drops messages from start-up so the first test's log holds only its own.
                services.logger().clear();
            }
        };

        Services & s_services()
        {
            // Lives to the end of the program: cached lookups keep pointing at these services.
            static Services * services = new Services();

            return *services;
        }
    }

    Tavik::ServiceProviderInterface * ResourcesEnvironment::provider()
    {
        s_services();

        return Tavik::TestServices::get().provider();
    }

    Tavik::LoaderServiceInterface * ResourcesEnvironment::loader()
    {
        return s_services().loader;
    }

    Tavik::TestLogger & ResourcesEnvironment::logger()
    {
        s_services();

        return Tavik::TestServices::get().logger();
    }

    tessel::const_string ResourcesEnvironment::cs( const char * _text )
    {
        s_services();

        return s_cs( _text );
    }

    Tavik::PrototypeServiceInterface * ResourcesEnvironment::prototypes()
    {
        Services & services = s_services();

        // The prototype service and "Consts" are added on the first call only; later calls return
        // the cached pointer.
        if( services.prototypes == nullptr )
        {
            services.prototypes = Tavik::TestServices::get().add<Tavik::PrototypeServiceInterface>( &Tavik::serviceCreatePrototypeService );
            Tavik::TestServices::get().add<Tavik::Consts>( &Tavik::serviceCreateConsts )->initialize();
        }

        return services.prototypes;
    }

    bool ResourcesEnvironment::mountZip( const std::string & _name, const std::string & _bytes )
    {
        s_services();

        // Overwrites any earlier pak of the same name. A name "ui" is stored as "ui.pak" in the
        // root group.
        MemoryFileGroup::files()[_name + ".pak"] = _bytes;

        Tavik::FileServiceInterface * fileService = Tavik::Helper::getService<Tavik::FileServiceInterface>( Tavik::TestServices::get().provider() );

        // The result is whatever the file service answers, so a mount it refuses reports false.
        return fileService->mountFileSystem( s_cs( _name.c_str() ), s_cs( (_name + ".pak").c_str() ), s_cs( "zip" ) );
    }

    const tessel::const_string & ResourcesEnvironment::pak()
    {
        return s_services().pak;
    }

    void ResourcesEnvironment::putFile( const std::string & _path, const std::string & _bytes )
    {
        s_services();

        MemoryFileGroup::files()["Pak/" + _path] = _bytes;
    }

    void ResourcesEnvironment::removeFile( const std::string & _path )
    {
        s_services();

        MemoryFileGroup::files().erase( "Pak/" + _path );
    }

    bool ResourcesEnvironment::loadBytes( const std::string & _bytes, Ledgrin::Metadata * _metadata )
    {
        // Every load reuses "load.bin", replacing the previous test's file.
        ResourcesEnvironment::putFile( "load.bin", _bytes );

        bool exist = false;

        return ResourcesEnvironment::loader()->load( ResourcesEnvironment::pak(), ResourcesEnvironment::cs( "load.bin" ), _metadata, exist );
    }

    bool ResourcesEnvironment::loadPayload( const std::string & _payload, Ledgrin::Metadata * _metadata )
    {
        std::string file;
        // A failed conversion is recorded but not fatal: loading goes on with whatever the writer
        // left in file.
        EXPECT_TRUE( VellumWriter::makeMetadataFile( _payload, file ) );

        return ResourcesEnvironment::loadBytes( file, _metadata );
    }

    bool ResourcesEnvironment::loadDescription( const std::string & _xml, Ledgrin::Metadata * _metadata )
    {
        std::string file;

        // A refused description returns here, so the pak is not touched.
        if( ResourcesEnvironment::compileDescription( _xml, file ) == false )
        {
            return false;
        }

        return ResourcesEnvironment::loadBytes( file, _metadata );
    }

    bool ResourcesEnvironment::compileDescription( const std::string & _xml, std::string & _file )
    {
        VellumWriter::DescriptionCompiler compiler;

        bool compiled = compiler.compileFile( _xml, _file );

        // The writer's error text is only fetched and attached when compiled is false.
        EXPECT_TRUE( compiled ) << compiler.getError();

        return compiled;
    }
}
