// The resource functions of the script module that read movie resources and make images,
// over movie resources read from data blocks and frame
// packs written by the writer tool, with the real script service.

#include "Support/Nodes/MovieResources.h"
#include "Support/TestApplication.h"
#include "Support/TestServices.h"

#include "Support/Script/MainModule.h"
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

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Tavik
{
    namespace
    {
        using DovalineTest::runInMain;
        using DovalineTest::trueInMain;

        DovalineTest::TestPlatform & s_platform()
        {
            static DovalineTest::TestPlatform * platform = new DovalineTest::TestPlatform();

            return *platform;
        }

        // The resource side of the movie tests, the node types, the test application and
        // platform, and the script service with the module's functions, once for the program;
        // the interpreter and the nodes are finalised when the program ends, before the services
        // they use go.
        class World
        {
        public:
            World()
            {
                TestServices & services = TestServices::get();
                ServiceProviderInterface * provider = services.provider();

                DovalineTest::ResourcesEnvironment::provider();
                DovalineTest::ResourcesEnvironment::prototypes();
                MovieResources::service();

                TestApplication::get();
                provider->registerService( PlatformInterface::getStaticServiceName(), &s_platform() );

                m_nodes = services.add<NodeServiceInterface>( &serviceCreateNodeService );

                if( m_nodes->initialize() == false || registerApplicationNodePrototypes( provider ) == false )
                {
                    std::abort();
                }

                m_script = services.add<ScriptServiceInterface>( &serviceCreateScriptService );

                if( m_script->initialize() == false )
                {
                    std::abort();
                }

                registerConstsScriptApi( provider );
                registerMathScriptApi( provider );
                registerNodeScriptApi( provider );
            }

            ~World()
            {
                m_nodes->finalize();

                unregisterConstsScriptApi();
                m_script->finalize();
            }

        private:
            NodeServiceInterface * m_nodes = nullptr;
            ScriptServiceInterface * m_script = nullptr;
        };

        void s_world()
        {
            static World world;
        }

        const char * const s_pack = "<Layer Index=\"1\" Frames=\"100\"/><Layer Index=\"2\" Frames=\"100\"/><Layer Index=\"3\" Frames=\"100\"/><Layer Index=\"4\" Frames=\"100\"/>";

        class MovieFunctionsTest
            : public ::testing::Test
        {
        protected:
            void SetUp() override
            {
                s_world();

                MovieResources::putFramePack( "movies/m.aek", s_pack );
                MovieResources::putFramePack( "movies/n.aek",
                    "<Layer Index=\"1\" Frames=\"3\"><Key Frame=\"0\" Position=\"1 2 0\"/><Key Frame=\"1\" Position=\"3 4 0\"/><Key Frame=\"2\" Position=\"5 6 1\"/></Layer>"
                    "<Layer Index=\"2\" Frames=\"2\" Immutable=\"true\" Position=\"7 8 0\"/>"
                    "<Layer Index=\"3\" Frames=\"3\"/>" );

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
                    + MovieResources::movie( "Nulls", "movies/n.aek", 120.f,
                        MovieResources::sourced( "Null", "MovieSlot", "MovieSlot", 1, 100.f, 220.f )
                        + MovieResources::sourced( "Spot", "MovieSocketShape", "MovieSlot", 2, 0.f, 120.f )
                        + MovieResources::layer( "Plain", "MovieSlot", 3, 0.f, 120.f ) )
                    + "<ResourceFile Name=\"Notes\" Type=\"ResourceFile\" Path=\"notes.txt\"/>" ) );

                MovieResources::putFile( "notes.txt", "la la" );
                s_platform().copies.clear();

                TestServices::get().logger().clear();
            }

            void TearDown() override
            {
                // Every reference a function took was given back.
                for( const char * name : {"Nested", "Apart", "Top", "Mirror", "Ping", "Pong", "Nulls", "Notes"} )
                {
                    ResourceReference * resource = MovieResources::find<ResourceReference>( name );
                    ASSERT_NE( nullptr, resource ) << name;
                    EXPECT_EQ( 0U, resource->countReference() ) << name;
                }

                MovieResources::reset();
            }

            bool logged( const std::string & _text ) const
            {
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
            EXPECT_TRUE( trueInMain( c.expression ) ) << c.expression;
        }
    }

    TEST_F( MovieFunctionsTest, AMovieThatIncludesItselfAnswersFalseInsteadOfSearchingWithoutEnd )
    {
        EXPECT_TRUE( trueInMain( "hasMovieSlot('Mirror', 'Deep') is False" ) );
        EXPECT_TRUE( logged( "Tavik.hasMovieLayer movie 'Mirror' includes itself" ) );

        EXPECT_TRUE( trueInMain( "hasMovieEvent('Ping', 'Ring') is False" ) );
        EXPECT_TRUE( logged( "Tavik.hasMovieLayer movie 'Ping' includes itself" ) );
    }

    TEST_F( MovieFunctionsTest, TheDurationIsTheResourcesOrZeroWithItsMessage )
    {
        EXPECT_TRUE( trueInMain( "getMovieDuration('Top') == 2400.0" ) );

        EXPECT_TRUE( trueInMain( "getMovieDuration('Nope') == 0.0" ) );
        EXPECT_TRUE( logged( "Tavikon.getMovieDuration invalid movie resource 'Nope'" ) );
    }

    TEST_F( MovieFunctionsTest, TheSlotLayersKeyFramesAreListedFromTheCompiledFramePack )
    {
        ASSERT_TRUE( runInMain(
            "def frames(d):\n"
            "    return {name: [((f['position'].x, f['position'].y, f['position'].z), f['time']) for f in records] for name, records in d.items()}\n" ) );

        EXPECT_TRUE( trueInMain( "getNullObjectsFromResourceVideo(None) is None" ) );

        // Without a frame pack every layer is skipped.
        EXPECT_TRUE( trueInMain( "getNullObjectsFromResourceVideo(getResourceReference('Nulls')) == {}" ) );

        ASSERT_TRUE( trueInMain( "directResourceCompile('Nulls') and directResourceCompile('Top')" ) );

        // Layers whose source is "MovieSlot" and that the pack holds, whatever their type: the
        // time of key frame i is i frame durations after the layer's start.
        EXPECT_TRUE( trueInMain( "frames(getNullObjectsFromResourceVideo(getResourceReference('Nulls'))) == {"
            "'Null': [((1.0, 2.0, 0.0), 100.0), ((3.0, 4.0, 0.0), 140.0), ((5.0, 6.0, 1.0), 180.0)], "
            "'Spot': [((7.0, 8.0, 0.0), 0.0), ((7.0, 8.0, 0.0), 40.0)]}" ) );

        // A slot layer whose source is its own name is no null object.
        EXPECT_TRUE( trueInMain( "getNullObjectsFromResourceVideo(getResourceReference('Top')) == {}" ) );

        EXPECT_TRUE( trueInMain( "directResourceRelease('Nulls') and directResourceRelease('Top')" ) );

        // Anything but a movie resource or None is refused before the engine sees it.
        ASSERT_TRUE( runInMain( "def raises(f, *args):\n    try:\n        f(*args)\n    except Exception:\n        return True\n    return False\n" ) );
        EXPECT_TRUE( trueInMain( "raises(getNullObjectsFromResourceVideo, 'Nulls')" ) );
        EXPECT_TRUE( trueInMain( "raises(getNullObjectsFromResourceVideo, object())" ) );
    }

    TEST_F( MovieFunctionsTest, DirectCompilesAreCountedAndAReleaseAtZeroIsRefused )
    {
        ResourceMovie * top = MovieResources::find<ResourceMovie>( "Top" );
        ASSERT_NE( nullptr, top );

        EXPECT_TRUE( trueInMain( "directResourceCompile('Top') and directResourceCompile('Top') and directResourceRelease('Top')" ) );
        EXPECT_TRUE( trueInMain( "getResourceReference('Top').countReference() == 1" ) );
        EXPECT_TRUE( top->isCompile() );

        EXPECT_TRUE( trueInMain( "directResourceRelease('Top') is True" ) );
        EXPECT_FALSE( top->isCompile() );

        EXPECT_TRUE( trueInMain( "directResourceRelease('Top') is False" ) );
        EXPECT_TRUE( logged( "directResourceCompile: resource 'Top' type 'ResourceMovie' invalid release" ) );
        EXPECT_EQ( 0U, top->countReference() );
    }

    TEST_F( MovieFunctionsTest, AnImageResourceIsMadeOnlyUnderANewName )
    {
        EXPECT_TRUE( trueInMain( "createImageResource('Made', 'Pak', 'images/made.png') is True" ) );

        ResourceImageDefault * made = MovieResources::find<ResourceImageDefault>( "Made" );
        ASSERT_NE( nullptr, made );
        EXPECT_STREQ( "images/made.png", made->getFilePath().c_str() );

        EXPECT_TRUE( trueInMain( "createImageResource('Made', 'Pak', 'images/other.png') is False" ) );
        EXPECT_STREQ( "images/made.png", made->getFilePath().c_str() );

        EXPECT_TRUE( trueInMain( "createImageResource('Top', 'Pak', 'images/top.png') is False" ) );
        EXPECT_NE( nullptr, MovieResources::find<ResourceMovie>( "Top" ) );
    }

    TEST_F( MovieFunctionsTest, AnEmitterQueryOfWhatIsNoEmitterContainerIsNone )
    {
        EXPECT_TRUE( trueInMain( "visitResourceEmitterContainer('Nope') is None" ) );
        EXPECT_TRUE( trueInMain( "visitResourceEmitterContainer('Top') is None" ) );
    }

    TEST_F( MovieFunctionsTest, AFileResourceIsCopiedToTheSharedFoldersUnderABareNameOnly )
    {
        EXPECT_TRUE( trueInMain( "copyUserPicture('Notes', 'song.txt') is True" ) );
        EXPECT_TRUE( trueInMain( "copyUserMusic('Notes', 'song.txt') is True" ) );
        EXPECT_EQ( (std::vector<std::string>{"Pictures//song.txt: la la", "Music//song.txt: la la"}), s_platform().copies );

        // A name that would leave the folder is refused before anything is read or written; a
        // NUL may already be refused by the conversion of the text.
        ASSERT_TRUE( runInMain( "def refused(f, *args):\n    try:\n        return f(*args) in (False, None)\n    except ValueError:\n        return True\n" ) );

        const char * const names[] = {"'../up.txt'", "'..'", "'.'", "''", "'a/b.txt'", "'a\\\\b.txt'", "'c:b.txt'", "'/etc/b.txt'", "'b\\x00.txt'"};

        for( const char * name : names )
        {
            TestServices::get().logger().clear();
            EXPECT_TRUE( trueInMain( std::string( "refused(copyUserPicture, 'Notes', " ) + name + ")" ) ) << name;
            EXPECT_TRUE( trueInMain( std::string( "refused(copyUserMusic, 'Notes', " ) + name + ")" ) ) << name;
            EXPECT_TRUE( trueInMain( std::string( "refused(writeImageToFile, 'Nope', " ) + name + ")" ) ) << name;

            if( std::string( name ).find( "x00" ) == std::string::npos )
            {
                EXPECT_TRUE( logged( "Tavik.copyUserPicture refused file name" ) ) << name;
                EXPECT_TRUE( logged( "Tavik.copyUserMusic refused file name" ) ) << name;
                EXPECT_TRUE( logged( "Tavik.writeImageToFile refused file name" ) ) << name;
                EXPECT_FALSE( logged( "Error: Image resource not getting" ) ) << name;
            }
        }

        EXPECT_EQ( 2U, s_platform().copies.size() );

        // No such resource, or one that is no file: nothing copied, no reference kept.
        EXPECT_TRUE( trueInMain( "copyUserPicture('Nope', 'a.txt') is False and copyUserMusic('Top', 'a.txt') is False" ) );
        EXPECT_EQ( 2U, s_platform().copies.size() );
    }

    TEST_F( MovieFunctionsTest, AnImageThatIsNoResourceIsSaid )
    {
        EXPECT_TRUE( trueInMain( "writeImageToFile('Nope', 'shot.png') is None" ) );
        EXPECT_TRUE( logged( "Error: Image resource not getting 'Nope'" ) );

        // A resource that is no image is given back.
        EXPECT_TRUE( trueInMain( "writeImageToFile('Top', 'shot.png') is None" ) );
        EXPECT_TRUE( logged( "Error: Image resource not getting 'Top'" ) );
    }
}
