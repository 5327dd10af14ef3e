/*
 * A single, program-long script environment for tests, built on the first call that needs it.
 * Setup mounts a fresh temporary folder as the root "dir" file group, adds file, archive, zip,
 * prototype, consts, node, platform and script services, registers the script APIs and defines a
 * check helper in the interpreter. Most static members call s_services() first so that setup has
 * run, then delegate to the services or to QuilletTest. The mount helpers write given files into
 * the folder, either as a plain directory pak or as a zip pak, and mount them under a name. stop
 * finalises once; the folder is removed at exit.
 */
#include "Support/Script/ScriptEnvironment.h"
#include "Support/Script/TestPlatform.h"

#include "pyz-compile/PyzCompiler.h"
#include "Support/quillet/QuilletFixture.h"
#include "Support/Codecs/ZipPakWriter.h"

#include "Support/TestServices.h"

#include "Script/ConstsScriptApi/ConstsScriptApi.h"
#include "Script/EntityScriptApi/EntityScriptApi.h"
#include "Script/HelperScriptApi/HelperScriptApi.h"
#include "Script/SoundScriptApi/SoundScriptApi.h"
#include "Script/MathScriptApi/MathScriptApi.h"
#include "Script/NodeScriptApi/NodeScriptApi.h"

#include "Codecs/ZipPlugin/ZipPlugin.h"

#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"

#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace DovalineTest
{
    namespace
    {
        // Holds the services for the program; the construction order below is the order they are
        // added to the provider.
        struct Services
        {
            Tavik::ServiceProviderInterface * provider = nullptr;
            Tavik::ScriptServiceInterface * script = nullptr;
            Tavik::NodeServiceInterface * nodes = nullptr;
            Tavik::PluginInterface * zip = nullptr;
            TestPlatform platform;
            std::filesystem::path folder;
            bool stopped = false;

            Services()
            {
                Tavik::TestServices & services = Tavik::TestServices::get();
                provider = services.provider();

                // A name built from the steady clock count, so each run gets a folder of its own.
                folder = std::filesystem::temp_directory_path() / ("dovaline-script-" + std::to_string( std::chrono::steady_clock::now().time_since_epoch().count() ));
                std::filesystem::create_directories( folder );

                services.threadService();

                Tavik::FileServiceInterface * fileService = services.add<Tavik::FileServiceInterface>( &Tavik::serviceCreateFileService );
                fileService->initialize();

                // The "dir" group factory is registered before the root mount, which names it; the
                // trailing slash marks the folder path.
                Tavik::FactoryPtr folders = new Tavik::FactorableUnique<Tavik::FactoryDefault<Tavik::Win32FileGroupDirectory>>();
                fileService->registerFileGroupFactory( cs( "dir" ), folders );
                fileService->mountFileSystem( cs( "" ), cs( (folder.string() + "/").c_str() ), cs( "dir" ) );

                services.cacheService();
                services.add<Tavik::ArchiveServiceInterface>( &Tavik::serviceCreateArchiveService );

                // mountZipPak mounts with the "zip" group type; the plugin is initialised with the
                // provider here.
                Tavik::initPluginZip( &zip );
                zip->initialize( provider );

                services.add<Tavik::PrototypeServiceInterface>( &Tavik::serviceCreatePrototypeService );
                services.add<Tavik::Consts>( &Tavik::serviceCreateConsts )->initialize();

                nodes = services.add<Tavik::NodeServiceInterface>( &Tavik::serviceCreateNodeService );
                nodes->initialize();

                // A failed step aborts the whole program rather than run tests on half an
                // environment.
                if( Tavik::registerApplicationNodePrototypes( provider ) == false )
                {
                    std::abort();
                }

                // Registered by address: the platform is a member of the program-long Services.
                provider->registerService( Tavik::PlatformInterface::getStaticServiceName(), &platform );

                script = services.add<Tavik::ScriptServiceInterface>( &Tavik::serviceCreateScriptService );

                if( script->initialize() == false )
                {
                    std::abort();
                }

                Tavik::registerConstsScriptApi( provider );
                Tavik::registerMathScriptApi( provider );
                Tavik::registerNodeScriptApi( provider );
                Tavik::registerHelperScriptApi( provider );
                Tavik::registerSoundScriptApi( provider );
                Tavik::registerEntityScriptApi( provider );

                // The interpreter runs optimised, without asserts: scripts of the tests check with this.
                PyRun_SimpleString( "def check(value, what=''):\n    if not value:\n        raise AssertionError(what)\n" );

                // Cleared so that setup messages never show up in output().
                services.logger().clear();
            }

            ~Services()
            {
                // stop is guarded, so a stop() already made by a test is not repeated; folder
                // removal reports errors into ignored instead of throwing.
                this->stop();

                std::error_code ignored;
                std::filesystem::remove_all( folder, ignored );
            }

            void stop()
            {
                // Lets both ScriptEnvironment::stop and the destructor call this, finalising once.
                if( stopped == true )
                {
                    return;
                }

                stopped = true;

                // Nodes are finalised first, then the consts API is unregistered before the script
                // service is finalised.
                nodes->finalize();

                Tavik::unregisterConstsScriptApi();
                script->finalize();
            }

            tessel::const_string cs( const char * _text ) const
            {
                return Tavik::Helper::stringizeString( Tavik::TestServices::get().provider(), _text, (std::size_t)-1 );
            }
        };

        Services & s_services()
        {
            // Lives to the end of the program: cached lookups keep pointing at these services.
            static Services services;

            return services;
        }

        bool writeFile( const std::filesystem::path & _path, const std::string & _bytes )
        {
            std::filesystem::create_directories( _path.parent_path() );

            // trunc overwrites an existing file; a failed open also shows up as good() being
            // false.
            std::ofstream file( _path, std::ios::binary | std::ios::trunc );
            file.write( _bytes.data(), (std::streamsize)_bytes.size() );

            return file.good();
        }
    }

    Tavik::ServiceProviderInterface * ScriptEnvironment::provider()
    {
        return s_services().provider;
    }

    Tavik::ScriptServiceInterface * ScriptEnvironment::script()
    {
        return s_services().script;
    }

    Tavik::TestLogger & ScriptEnvironment::logger()
    {
        // Forces setup first, which also clears the logger once.
        s_services();

        return Tavik::TestServices::get().logger();
    }

    tessel::const_string ScriptEnvironment::cs( const char * _text )
    {
        return s_services().cs( _text );
    }

    std::string ScriptEnvironment::output( Tavik::EMessageLevel _level )
    {
        std::string text;

        // Texts of entries at exactly that level, joined with no separator.
        for( const Tavik::TestLogger::Entry & entry : logger().entries() )
        {
            if( entry.level == _level )
            {
                text += entry.text;
            }
        }

        return text;
    }

    bool ScriptEnvironment::mountFolderPak( const std::string & _name, const Files & _files )
    {
        // Each file goes under the folder named _name, keeping the subfolders in its key.
        std::filesystem::path folder = s_services().folder / _name;
        std::filesystem::create_directories( folder );

        for( const Files::value_type & file : _files )
        {
            // Stops at the first failed write; files written before it stay on disk and nothing is
            // mounted.
            if( writeFile( folder / file.first, file.second ) == false )
            {
                return false;
            }
        }

        Tavik::FileServiceInterface * fileService = Tavik::Helper::getService<Tavik::FileServiceInterface>( provider() );

        return fileService->mountFileSystem( cs( _name.c_str() ), cs( (folder.string() + "/").c_str() ), cs( "dir" ) );
    }

    bool ScriptEnvironment::mountZipPak( const std::string & _name, const Files & _files )
    {
        ZipPakWriter writer;

        for( const Files::value_type & file : _files )
        {
            writer.add( file.first, file.second, 8 );
        }

        // The pak is written as "<name>.pak" in the root folder, and that bare file name is what
        // is mounted.
        std::string zip = _name + ".pak";

        if( writeFile( s_services().folder / zip, writer.build() ) == false )
        {
            return false;
        }

        Tavik::FileServiceInterface * fileService = Tavik::Helper::getService<Tavik::FileServiceInterface>( provider() );

        return fileService->mountFileSystem( cs( _name.c_str() ), cs( zip.c_str() ), cs( "zip" ) );
    }

    void ScriptEnvironment::addScripts( const std::string & _pak, const std::string & _prefix )
    {
        Tavik::TVectorScriptModulePack packs;
        // One pack with the prefix and two empty strings.
        packs.push_back( Tavik::ScriptModulePack{cs( _prefix.c_str() ), tessel::const_string(), tessel::const_string()} );

        script()->addModulePath( cs( _pak.c_str() ), packs );
    }

    std::string ScriptEnvironment::module( const std::string & _source, const std::string & _filename )
    {
        s_services();

        std::string pyz;
        std::string error;

        // A failed compile fails the test but still returns, with pyz empty or partial.
        EXPECT_TRUE( PyzCompiler::compileSource( _source, _filename, pyz, error ) ) << error;

        return pyz;
    }

    bool ScriptEnvironment::run( const std::string & _code )
    {
        s_services();

        // QuilletTest runs the code only after setup has run.
        return QuilletTest::run( _code.c_str() );
    }

    PyObject * ScriptEnvironment::eval( const std::string & _expression )
    {
        s_services();

        return QuilletTest::eval( _expression.c_str() );
    }

    const std::string & ScriptEnvironment::lastError()
    {
        // Does not force setup; it reports whatever QuilletTest last kept.
        return QuilletTest::lastError();
    }

    std::string ScriptEnvironment::errorOf( const std::string & _code )
    {
        s_services();

        return QuilletTest::errorOf( _code.c_str() );
    }

    mt::vec2f ScriptEnvironment::platformCursor()
    {
        // Fields of the platform the script service was given, for checks of what scripts asked of
        // it.
        return s_services().platform.cursor;
    }

    int ScriptEnvironment::platformStops()
    {
        return s_services().platform.stops;
    }

    void ScriptEnvironment::unregisterConsts()
    {
        s_services();

        Tavik::unregisterConstsScriptApi();
    }

    void ScriptEnvironment::stop()
    {
        // Finalises the node and script services now; later calls to stop do nothing.
        s_services().stop();
    }
}
