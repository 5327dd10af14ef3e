// The resource functions of the script module that read movie resources and make images,
// over movie resources read from data blocks and frame
// packs written by the writer tool, with the real script service.

#include "Support/Nodes/MovieResources.h"
#include "Support/TestApplication.h"
#include "Support/TestServices.h"

#include "Support/Script/TestPlatform.h"

#include "Support/Resources/ResourcesEnvironment.h"

#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"

#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Platform/PlatformInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"

#include "Resources/ResourceFile/ResourceFile.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceMovie/ResourceMovie.h"

#include "Script/ConstsScriptApi/ConstsScriptApi.h"
#include "Script/MathScriptApi/MathScriptApi.h"
#include "Script/NodeScriptApi/NodeScriptApi.h"

#include "quillet/python.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Tavik
{
    namespace
    {
        // The platform is allocated on the heap inside a function-local static, so it is made on
        // first use and never destroyed at exit. The same instance is registered as the platform,
        // and its copies list is read by the tests.
        DovalineTest::TestPlatform & s_platform()
        {
            static DovalineTest::TestPlatform * platform = new DovalineTest::TestPlatform();

            return *platform;
        }

        // The resource side of the movie tests, the node types, the test application and
        // platform, and the script service with the module's functions, once for the program.
        void s_world()
        {
            // The lambda runs once, when the static is first initialized, so the whole world is
            // built once for the program. The order matters: the resources, prototypes and
            // application come before the node service. The node service and its prototypes are
            // ready before the script service. The script APIs are registered only after the
            // script service has initialized.
            static const bool ready = []()
            {
                TestServices & services = TestServices::get();
                ServiceProviderInterface * provider = services.provider();

                DovalineTest::ResourcesEnvironment::provider();
                DovalineTest::ResourcesEnvironment::prototypes();
                MovieResources::service();

                TestApplication::get();
                provider->registerService( PlatformInterface::getStaticServiceName(), &s_platform() );

                NodeServiceInterface * nodes = services.add<NodeServiceInterface>( &serviceCreateNodeService );

                // A failure aborts the program, because every later test would run against a
                // half-built world.
                if( nodes->initialize() == false || registerApplicationNodePrototypes( provider ) == false )
                {
                    std::abort();
                }

                ScriptServiceInterface * script = services.add<ScriptServiceInterface>( &serviceCreateScriptService );

                if( script->initialize() == false )
                {
                    std::abort();
                }

                // The consts, math and node APIs are registered into the provider only after the
                // script service has initialized above.
                registerConstsScriptApi( provider );
                registerMathScriptApi( provider );
                registerNodeScriptApi( provider );

                return true;
            }();

            (void)ready;
        }

        // Runs the code in "__main__" after "from Tavik import *"; false when it raised.
        bool s_run( const std::string & _code )
        {
            // PyImport_AddModule and PyModule_GetDict both return borrowed references, so globals
            // is not released.
            PyObject * globals = PyModule_GetDict( PyImport_AddModule( "__main__" ) );

            // The import is put in front of every run, so the module's names are present whatever
            // has already run in __main__.
            PyObject * result = PyRun_String( ("from Tavik import *\n" + _code).c_str(), Py_file_input, globals, globals );

            if( result == nullptr )
            {
                PyObject * type = nullptr;
                PyObject * value = nullptr;
                PyObject * traceback = nullptr;
                // PyErr_Fetch takes ownership of the error and clears it, so the next run starts
                // with no pending exception. The four objects are released below.
                PyErr_Fetch( &type, &value, &traceback );

                PyObject * text = value != nullptr ? PyObject_Str( value ) : nullptr;
                // The test fails with the code and the exception's text, or "?" when no text can
                // be made.
                ADD_FAILURE() << _code << " raised " << (text != nullptr ? PyUnicode_AsUTF8( text ) : "?");

                Py_XDECREF( text );
                Py_XDECREF( type );
                Py_XDECREF( value );
                Py_XDECREF( traceback );

                return false;
            }

            Py_DECREF( result );

            return true;
        }

        // Whether the expression is True in "__main__".
        bool s_true( const std::string & _expression )
        {
            // The expression is assigned to __result in __main__. If it raises, the failure is
            // already reported by s_run and the answer is false.
            if( s_run( "__result = (" + _expression + ")\n" ) == false )
            {
                return false;
            }

            // The answer is an identity test against Py_True, so truthy values such as 1 do not
            // pass. PyDict_GetItemString returns a borrowed reference or null, and neither needs
            // releasing.
            return PyDict_GetItemString( PyModule_GetDict( PyImport_AddModule( "__main__" ) ), "__result" ) == Py_True;
        }

        // A frame pack with four layers, indices 1 to 4, of 100 frames each. It covers the layer
        // indices 1 to 4 used by the movies below.
        const char * const s_pack = "<Layer Index=\"1\" Frames=\"100\"/><Layer Index=\"2\" Frames=\"100\"/><Layer Index=\"3\" Frames=\"100\"/><Layer Index=\"4\" Frames=\"100\"/>";

        class MovieFunctionsTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                s_world();

                // The frame pack is written before the block that loads the movies referring to
                // movies/m.aek.
                MovieResources::putFramePack( "movies/m.aek", s_pack );

                // Top contains slot Sock, includes Nested as a "Movie" layer and Apart as a
                // "SubMovie" layer, and has event Ring. Mirror includes itself, Ping and Pong
                // include each other, and Notes is a plain file resource.
                ASSERT_TRUE( MovieResources::loadBlock(
                    MovieResources::movie( "Nested", "movies/m.aek", 4000.f,
                        MovieResources::layer( "Deep", "MovieSlot", 1, 0.f, 4000.f )
                        + MovieResources::layer( "Plug", "MovieSocketShape", 2, 0.f, 4000.f ) )
                    + MovieResources::movie( "Apart", "movies/m.aek", 4000.f,
                        MovieResources::layer( "Hidden", "MovieSlot", 1, 0.f, 4000.f ) )
                    + MovieResources::movie( "Top", "movies/m.aek", 2400.f,
                        MovieResources::layer( "Sock", "MovieSlot", 1, 0.f, 2400.f )
                        + MovieResources::sourced( "Inside", "Movie", "Nested", 2, 0.f, 2400.f )
                        + MovieResources::sourced( "Away", "SubMovie", "Apart", 3, 0.f, 2400.f )
                        + MovieResources::layer( "Ring", "MovieEvent", 4, 0.f, 2400.f ) )
                    + MovieResources::movie( "Mirror", "movies/m.aek", 4000.f,
                        MovieResources::sourced( "Inside", "Movie", "Mirror", 1, 0.f, 4000.f ) )
                    + MovieResources::movie( "Ping", "movies/m.aek", 4000.f,
                        MovieResources::sourced( "ToPong", "Movie", "Pong", 1, 0.f, 4000.f ) )
                    + MovieResources::movie( "Pong", "movies/m.aek", 4000.f,
                        MovieResources::sourced( "ToPing", "Movie", "Ping", 1, 0.f, 4000.f ) )
                    + "<ResourceFile Name=\"Notes\" Type=\"ResourceFile\" Path=\"notes.txt\"/>" ) );

                // notes.txt is the file behind Notes; its text "la la" is what the copy test
                // expects.
                MovieResources::putFile( "notes.txt", "la la" );
                // The copy records are emptied so each test sees only its own copies.
                s_platform().copies.clear();

                TestServices::get().logger().clear();
            }

            // Each named resource must still exist, with a reference count of 0, after the test.
            // Any reference a script function took and kept would fail here.
            void TearDown() override
            {
                // Every reference a function took was given back.
                for( const char * name : {"Nested", "Apart", "Top", "Mirror", "Ping", "Pong", "Notes"} )
                {
                    ResourceReference * resource = MovieResources::find<ResourceReference>( name );
                    ASSERT_NE( nullptr, resource ) << name;
                    EXPECT_EQ( 0U, resource->countReference() ) << name;
                }

                // Clears the loaded resources so the next SetUp can load the block again.
                MovieResources::reset();
            }

            bool logged( const std::string & _text ) const
            {
                // Looks only at error-level messages.
                return TestServices::get().logger().contains( LM_ERROR, _text );
            }
        };
    }

    TEST_F( MovieFunctionsTest, LayersAreFoundInTheMovieAndInTheMoviesItIncludes )
    {
        struct Case
        {
            const char * expression;
        };

        // Top finds Sock directly and Deep through its "Movie" layer Nested. The kind also has to
        // match, so Sock is not a sub-movie and Deep is not a socket.
        const Case cases[] = {
            {"hasMovieSlot('Top', 'Sock') is True"},
            {"hasMovieSlot('Top', 'Deep') is True"},
            // A sub-movie's own layers are not searched, only the "Movie" layers' movies.
            {"hasMovieSlot('Top', 'Hidden') is False"},
            {"hasMovieSlot('Top', 'Ring') is False"},
            {"hasMovieSubMovie('Top', 'Away') is True"},
            {"hasMovieSubMovie('Top', 'Sock') is False"},
            {"hasMovieSocket('Top', 'Plug') is True"},
            {"hasMovieSocket('Nested', 'Deep') is False"},
            {"hasMovieEvent('Top', 'Ring') is True"},
            {"hasMovieEvent('Nested', 'Ring') is False"},
            {"hasMovieSlot('Nope', 'Sock') is False"},
        };

        for( const Case & c : cases )
        {
            EXPECT_TRUE( s_true( c.expression ) ) << c.expression;
        }
    }

    TEST_F( MovieFunctionsTest, AMovieThatIncludesItselfAnswersFalseInsteadOfSearchingWithoutEnd )
    {
        // Mirror lists itself as a "Movie" layer, so the search stops, answers False and logs the
        // self-inclusion.
        EXPECT_TRUE( s_true( "hasMovieSlot('Mirror', 'Deep') is False" ) );
        EXPECT_TRUE( logged( "Tavik.hasMovieLayer movie 'Mirror' includes itself" ) );

        // Ping reaches Pong, which leads back to Ping. The two-step cycle is caught too and logged
        // under Ping's name.
        EXPECT_TRUE( s_true( "hasMovieEvent('Ping', 'Ring') is False" ) );
        EXPECT_TRUE( logged( "Tavik.hasMovieLayer movie 'Ping' includes itself" ) );
    }

    TEST_F( MovieFunctionsTest, TheDurationIsTheResourcesOrZeroWithItsMessage )
    {
        // 2400 is Top's duration as declared in SetUp.
        EXPECT_TRUE( s_true( "getMovieDuration('Top') == 2400.0" ) );

        // An unknown name answers 0.0 and logs an error naming the resource.
        EXPECT_TRUE( s_true( "getMovieDuration('Nope') == 0.0" ) );
        EXPECT_TRUE( logged( "Tavikon.getMovieDuration invalid movie resource 'Nope'" ) );
    }

    TEST_F( MovieFunctionsTest, AnImageResourceIsMadeOnlyUnderANewName )
    {
        EXPECT_TRUE( s_true( "createImageResource('Made', 'Pak', 'images/made.png') is True" ) );

        ResourceImageDefault * made = MovieResources::find<ResourceImageDefault>( "Made" );
        ASSERT_NE( nullptr, made );
        EXPECT_STREQ( "images/made.png", made->getFilePath().c_str() );

        // A second call under the same name answers False and leaves the first resource's path
        // unchanged.
        EXPECT_TRUE( s_true( "createImageResource('Made', 'Pak', 'images/other.png') is False" ) );
        EXPECT_STREQ( "images/made.png", made->getFilePath().c_str() );

        // The name of an existing resource of another type is refused too, and the movie stays in
        // place.
        EXPECT_TRUE( s_true( "createImageResource('Top', 'Pak', 'images/top.png') is False" ) );
        EXPECT_NE( nullptr, MovieResources::find<ResourceMovie>( "Top" ) );
    }

    TEST_F( MovieFunctionsTest, AnEmitterQueryOfWhatIsNoEmitterContainerIsNone )
    {
        EXPECT_TRUE( s_true( "visitResourceEmitterContainer('Nope') is None" ) );
        // A resource that exists but is not an emitter container also answers None.
        EXPECT_TRUE( s_true( "visitResourceEmitterContainer('Top') is None" ) );
    }

    TEST_F( MovieFunctionsTest, AFileResourceIsCopiedToTheSharedFoldersUnderABareNameOnly )
    {
        EXPECT_TRUE( s_true( "copyUserPicture('Notes', 'song.txt') is True" ) );
        EXPECT_TRUE( s_true( "copyUserMusic('Notes', 'song.txt') is True" ) );
        // The platform records each copy as folder, file name and content, in call order: Pictures
        // first, then Music.
        EXPECT_EQ( (std::vector<std::string>{"Pictures//song.txt: la la", "Music//song.txt: la la"}), s_platform().copies );

        // A name that would leave the folder is refused before anything is read or written; a
        // NUL may already be refused by the conversion of the text.
        ASSERT_TRUE( s_run( "def refused(f, *args):\n    try:\n        return f(*args) in (False, None)\n    except ValueError:\n        return True\n" ) );

        // The names cover parent and dot names, an empty name, either separator, a drive prefix,
        // an absolute path and an embedded NUL.
        const char * const names[] = {"'../up.txt'", "'..'", "'.'", "''", "'a/b.txt'", "'a\\\\b.txt'", "'c:b.txt'", "'/etc/b.txt'", "'b\\x00.txt'"};

        for( const char * name : names )
        {
            TestServices::get().logger().clear();
            EXPECT_TRUE( s_true( std::string( "refused(copyUserPicture, 'Notes', " ) + name + ")" ) ) << name;
            EXPECT_TRUE( s_true( std::string( "refused(copyUserMusic, 'Notes', " ) + name + ")" ) ) << name;
            EXPECT_TRUE( s_true( std::string( "refused(writeImageToFile, 'Nope', " ) + name + ")" ) ) << name;

            // The NUL name may raise before the function logs, so the log checks are skipped for
            // it.
            if( std::string( name ).find( "x00" ) == std::string::npos )
            {
                EXPECT_TRUE( logged( "Tavik.copyUserPicture refused file name" ) ) << name;
                EXPECT_TRUE( logged( "Tavik.copyUserMusic refused file name" ) ) << name;
                EXPECT_TRUE( logged( "Tavik.writeImageToFile refused file name" ) ) << name;
                // The name is refused before the image is looked up, so no missing-image error
                // appears for 'Nope'.
                EXPECT_FALSE( logged( "Error: Image resource not getting" ) ) << name;
            }
        }

        // Still the two earlier copies: no refused name produced a copy.
        EXPECT_EQ( 2U, s_platform().copies.size() );

        // No such resource, or one that is no file: nothing copied, no reference kept.
        EXPECT_TRUE( s_true( "copyUserPicture('Nope', 'a.txt') is False and copyUserMusic('Top', 'a.txt') is False" ) );
        // The failed lookups of 'Nope' and 'Top' added no copy.
        EXPECT_EQ( 2U, s_platform().copies.size() );
    }

    TEST_F( MovieFunctionsTest, AnImageThatIsNoResourceIsSaid )
    {
        // An unknown image name answers None and logs an error naming it.
        EXPECT_TRUE( s_true( "writeImageToFile('Nope', 'shot.png') is None" ) );
        EXPECT_TRUE( logged( "Error: Image resource not getting 'Nope'" ) );

        // A resource that is no image is given back.
        EXPECT_TRUE( s_true( "writeImageToFile('Top', 'shot.png') is None" ) );
        // The resource must also be an image; for the movie Top, the same error is logged.
        EXPECT_TRUE( logged( "Error: Image resource not getting 'Top'" ) );
    }
}
