// The movie classes from scripts, on real movies made from frame packs written by the writer tool:
// each bound method of Movie and ResourceMovie called once with a check of its result or effect,
// the lists of layers, the layer paths (layers timed past their frames, or ending in the frame
// they begin), and movies without a resource.

#include "NodeScriptApiEnvironment.h"

#include "Support/Nodes/MovieResources.h"

#include "Support/Codecs/MemoryFileGroup.h"

#include "Resources/ResourceMovie/ResourceMovie.h"

#include "Interface/Log/EMessageLevel.h"
#include "Interface/File/FileServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "quillet/function_adapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DovalineTest;

namespace
{
    Tavik::ResourceMovie * movieResource( const Tavik::String & _name )
    {
        return Tavik::MovieResources::find<Tavik::ResourceMovie>( _name.c_str() );
    }

    // Layer 1 walks three frames: 5 units, then 12 more. The others stand still for 100 frames.
    const char * const s_pack =
        "<Layer Index=\"1\" Frames=\"3\"><Key Frame=\"0\" Position=\"0 0 0\"/><Key Frame=\"1\" Position=\"3 4 0\"/><Key Frame=\"2\" Position=\"3 4 12\"/></Layer>"
        "<Layer Index=\"2\" Frames=\"100\"/><Layer Index=\"3\" Frames=\"100\"/><Layer Index=\"4\" Frames=\"100\"/>"
        "<Layer Index=\"5\" Frames=\"100\"/><Layer Index=\"6\" Frames=\"100\"/>";

    class NodeScriptMoviesTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            NodeScriptApiEnvironment::setUp();

            static bool bound = false;

            if( bound == false )
            {
                bound = true;

                PyObject * module = PyImport_AddModule( "MovieTest" );
                quillet::def_function( "resource", &movieResource, module );
                ASSERT_TRUE( ScriptEnvironment::run( "import MovieTest" ) ) << ScriptEnvironment::lastError();

                // The movie resources register a file service of their own after the script
                // service's, which the engine's cached lookups keep finding: that one gets their
                // memory pak too.
                Tavik::MovieResources::service();

                Tavik::ServiceProviderInterface * provider = ScriptEnvironment::provider();
                Tavik::FileServiceInterface * cached = Tavik::Helper::getService<Tavik::FileServiceInterface>( provider );

                if( cached != provider->getService( Tavik::FileServiceInterface::getStaticServiceName() ) )
                {
                    Tavik::FactoryPtr groups = new Tavik::FactorableUnique<Tavik::FactoryDefault<MemoryFileGroup>>();
                    cached->registerFileGroupFactory( ScriptEnvironment::cs( "memory" ), groups );
                    ASSERT_TRUE( cached->mountFileSystem( ScriptEnvironment::cs( "Pak" ), ScriptEnvironment::cs( "Pak/" ), ScriptEnvironment::cs( "memory" ) ) );
                }
            }

            using Tavik::MovieResources;

            MovieResources::putFramePack( "movies/s.aek", s_pack );

            // Walk: frames 0 to 2. Blink: in and out fall on frame 3. Deep (of Inner) is timed for
            // 100 frames over a pack layer of 3.
            ASSERT_TRUE( MovieResources::loadBlock(
                "<ResourceShape Name=\"Zone\" Type=\"ResourceShape\" Polygon=\"0 0, 10 0, 10 10\"/>"
                + MovieResources::movie( "Inner", "movies/s.aek", 4000.f,
                    MovieResources::layer( "Deep", "MovieSlot", 1, 0.f, 4000.f ) )
                + MovieResources::movie( "Apart", "movies/s.aek", 4000.f,
                    MovieResources::layer( "Hidden", "MovieSlot", 1, 0.f, 4000.f ) )
                + MovieResources::movie( "Top", "movies/s.aek", 4000.f,
                    MovieResources::layer( "Walk", "MovieNullObject", 1, 0.f, 120.f )
                    + MovieResources::layer( "Slot", "MovieSlot", 2, 0.f, 4000.f )
                    + MovieResources::sourced( "Inside", "Movie", "Inner", 3, 0.f, 4000.f )
                    + MovieResources::sourced( "Away", "SubMovie", "Apart", 4, 0.f, 4000.f )
                    + MovieResources::layer( "Zone", "MovieSocketShape", 5, 0.f, 4000.f )
                    + MovieResources::layer( "Blink", "MovieNullObject", 6, 100.f, 110.f ),
                    "Width=\"64\" Height=\"48\"" )
                // An event layer's node has no script class: lists of every layer cannot hold it.
                + MovieResources::movie( "Signal", "movies/s.aek", 4000.f,
                    MovieResources::layer( "Bang", "MovieEvent", 1, 40.f, 4000.f )
                    + MovieResources::layer( "Back", "MovieNullObject", 2, 200.f, 80.f ) ) ) ) << ScriptEnvironment::output( Tavik::LM_ERROR );

            ScriptEnvironment::logger().clear();
        }

        void TearDown() override
        {
            Tavik::MovieResources::reset();
        }

        static void expectAll( const std::vector<std::string> & _statements )
        {
            NodeScriptApiEnvironment::expectAll( _statements );
        }

        static bool logged( const char * _text )
        {
            return ScriptEnvironment::logger().contains( Tavik::LM_ERROR, _text );
        }
    };
}

TEST_F( NodeScriptMoviesTest, EachMethodOfAMovieAndItsResource )
{
    expectAll( {
        "r = MovieTest.resource('Top')\n"
        "check(isinstance(r, ResourceMovie) and isinstance(r, ResourceReference))\n"
        "m = ApiTest.makeNode('Movie', 'Film')\n"
        "check(isinstance(m, Movie) and isinstance(m, Animatable))",
        "m.setResourceMovie(r)\ncheck(m.getResourceMovie() is r and m.compile())",
        "m.setReverse(True)\ncheck(m.getReverse())\nm.setReverse(False)\ncheck(not m.getReverse())",
        // Layer nodes by name and kind, here and in the nested movie, never in the sub-movie.
        "s = m.getMovieSlot('Slot')\ncheck(isinstance(s, MovieSlot) and s.getName() == 'Slot', s)",
        "check(m.getMovieSlot('Deep').getName() == 'Deep' and m.hasMovieSlot('Deep') and not m.hasMovieSlot('Hidden'))",
        "a = m.getSubMovie('Away')\ncheck(isinstance(a, Movie) and a.getName() == 'Away' and m.hasSubMovie('Away') and not m.hasSubMovie('Inside'))",
        "z = m.getSocket('Zone')\ncheck(isinstance(z, HotSpotShape) and z.getName() == 'Zone' and m.hasSocket('Zone') and not m.hasSocket('Slot'))",
        "check(m.getMovieNode('Walk', 'MovieNullObject').getName() == 'Walk' and m.hasMovieNode('Inside', 'Movie') and not m.hasMovieNode('Walk', 'MovieSlot'))",
        "g = ApiTest.makeNode('Movie', 'Signals')\ng.setResourceMovie(MovieTest.resource('Signal'))\n"
        "check(g.hasMovieEvent('Bang') and not g.hasMovieEvent('Slot') and not m.hasMovieEvent('Slot'))",
        // The event's callable is given the layer's position at its first frame as a vec3f.
        "calls = []\n"
        "check(g.setMovieEvent('Bang', lambda pos: calls.append((type(pos) is vec3f, pos.x, pos.y, pos.z))) and not m.setMovieEvent('Slot', lambda *args: None))",
        "check(g.compile() and g.enable())\ng.play()\nApiTest.updateNode(g, 40)\nApiTest.updateNode(g, 40)\ncheck(calls == [(True, 3.0, 4.0, 0.0)], calls)",
        // A layer that ends before it begins has no frames, and no path.
        "check(g.getLayerPath('Back') == [] and g.getLayerPathLength('Back') == 0)\nApiTest.destroyNode(g)\ndel g, calls",
        // Lists of tuples led by the movie that holds the layer.
        "check([(o.getName(), n, h.getName()) for o, n, h in m.getSockets()] == [('Film', 'Zone', 'Zone')])",
        "check([(o.getName(), n, h.getName()) for o, n, h in m.getSubMovies()] == [('Film', 'Away', 'Away')])\n"
        "check(isinstance(m.getSubMovies()[0][2], Movie))",
        "check([(o.getName(), n.getName()) for o, n in m.filterLayers('MovieSlot')] == [('Film', 'Slot'), ('Inside', 'Deep')])",
        "check([n.getName() for o, n in m.filterLayers('')] == ['Walk', 'Slot', 'Inside', 'Away', 'Zone', 'Blink', 'Deep'])",
        // The resource's timing through the movie.
        "check(near(m.getFrameDuration(), 40) and near(m.getDuration(), 4000) and v2(m.getSize(), 64, 48))\n"
        "check(m.getFrameCount() == r.getFrameCount() and m.getFrameCount() > 0)",
        // The path of a layer through its frames.
        "p = m.getLayerPath('Walk')\ncheck(len(p) == 3 and v3(p[0], 0, 0, 0) and v3(p[1], 3, 4, 0) and v3(p[2], 3, 4, 12), p)",
        "p = m.getLayerPath2('Walk')\ncheck(len(p) == 3 and isinstance(p[2], vec2f) and v2(p[1], 3, 4) and v2(p[2], 3, 4), p)",
        "check(near(m.getLayerPathLength('Walk'), 17))",
        // A layer in and out of one frame has no path; one timed past the pack's frames ends
        // with them.
        "check(m.getLayerPath('Blink') == [] and m.getLayerPath2('Blink') == [] and m.getLayerPathLength('Blink') == 0)",
        "i = m.getMovieNode('Inside', 'Movie')\ncheck(i.compile())\n"
        "check(len(m.getLayerPath('Deep')) == 3 and near(m.getLayerPathLength('Deep'), 17))\ni.release()\ndel i",
        "check(m.getLayerPath('Missing') is None and m.getLayerPath2('Missing') is None and m.getLayerPathLength('Missing') is None)",
        // ResourceMovie
        "check(v2(r.getSize(), 64, 48) and near(r.getFrameDuration(), 40) and near(r.getDuration(), 4000))\n"
        "check(isinstance(r.getLoopSegment(), vec2f) and not r.hasAnchorPoint() and v3(r.getAnchorPoint(), 0, 0, 0))",
        "check(isinstance(r.getSocketShape('Zone'), ResourceShape) and r.getSocketShape('Nowhere') is None)",
        "check(r.hasLayer('Walk') and r.hasLayer('Inside') and not r.hasLayer('Deep'))",
        "ApiTest.destroyNode(m)\ndel m, r, s, a, z, p",
        } );

    EXPECT_TRUE( logged( "Movie::getLayerPath: 'Film' not found layer 'Missing'" ) );
    EXPECT_TRUE( logged( "Movie::getLayerPath2: 'Film' not found layer 'Missing'" ) );
    EXPECT_TRUE( logged( "Movie::getLayerPathLength: 'Film' not found layer 'Missing'" ) );
}

TEST_F( NodeScriptMoviesTest, ANodeLeftOnASlotOutlivesItsMovieDetached )
{
    expectAll( {
        "m = ApiTest.makeNode('Movie', 'Film')\nm.setResourceMovie(MovieTest.resource('Top'))\ncheck(m.enable())",
        "hat = ApiTest.makeNode('Node', 'Hat')\ncheck(m.getMovieSlot('Slot').addChildren(hat) and hat.isActivate())",
        "ApiTest.destroyNode(m)\ndel m",
        "check(hat.getName() == 'Hat' and hat.getParent() is None and not hat.isActivate())",
        "ApiTest.destroyNode(hat)\ndel hat",
        } );

    EXPECT_TRUE( logged( "MovieSlot::_destroy slot Slot:MovieSlot has children Hat:Node!! (please remove, before release movie 'Film')" ) );
}

TEST_F( NodeScriptMoviesTest, ASocketIsFoundAsAShapeWithoutALogAndAMissingOneIsLogged )
{
    expectAll( {
        "m = ApiTest.makeNode('Movie', 'Film')\nm.setResourceMovie(MovieTest.resource('Top'))",
        "check(m.getSocket('Zone').getName() == 'Zone')",
        } );

    EXPECT_TRUE( ScriptEnvironment::logger().entries().empty() );

    expectAll( { "check(m.getSocket('Nowhere') is None)\nApiTest.destroyNode(m)\ndel m" } );

    EXPECT_TRUE( logged( "Movie::getSocket: Film not found Nowhere" ) );
}

TEST_F( NodeScriptMoviesTest, AMovieWithoutAResourceAnswersNeutrally )
{
    expectAll( {
        "e = ApiTest.makeNode('Movie', 'Empty')\ncheck(e.getResourceMovie() is None)",
        "check(e.getFrameDuration() == 0 and e.getDuration() == 0 and e.getFrameCount() == 0 and v2(e.getSize(), 0, 0))",
        "check(e.getMovieSlot('x') is None and not e.hasMovieSlot('x') and not e.hasSocket('x') and not e.setMovieEvent('x', None))",
        "check(e.getSockets() == [] and e.getSubMovies() == [] and e.filterLayers('') == [])",
        "check(e.getLayerPath('x') is None and e.getLayerPathLength('x') is None)",
        } );

    for( const char * text : {"Movie.getFrameDuration: 'Empty' not activate", "Movie.getDuration: 'Empty' not activate",
        "Movie.getFrameCount: 'Empty' not activate", "Movie.getSize: 'Empty' not activate", "Movie::filterLayer Empty invalid not compile",
        "Movie.getMovieNode Empty invalid not compile x:MovieSlot", "Movie::getLayer Empty invalid get layer x not compile"} )
    {
        EXPECT_TRUE( logged( text ) ) << text;
    }

    // Wrong types raise and leave the movie as it was; so does a destroyed movie.
    for( const char * call : {"e.getMovieSlot(1)", "e.setResourceMovie(e)", "e.filterLayers(1)", "e.getLayerPath()"} )
    {
        EXPECT_NE( "", ScriptEnvironment::errorOf( call ) ) << call;
    }

    expectAll( { "check(e.getResourceMovie() is None)\nApiTest.destroyNode(e)" } );

    EXPECT_NE( std::string::npos, ScriptEnvironment::errorOf( "e.getSockets()" ).find( "unbind object" ) );

    expectAll( { "del e" } );
}
