// The movie node and its layer nodes: the node table, the creators, compile and release, the
// 3D camera, and the faults of building layers (half-made lists, references, self-inclusion).

#include "Support/Nodes/MovieEnvironment.h"

#include "Support/TestScript.h"

#include "Nodes/Camera3D/Camera3D.h"
#include "Nodes/Layer2D/Layer2D.h"
#include "Nodes/Mesh2D/Mesh2D.h"
#include "Nodes/MovieEvent/MovieEvent.h"
#include "Nodes/MovieInternalObject/MovieInternalObject.h"
#include "Nodes/MovieSceneEffect/MovieSceneEffect.h"
#include "Nodes/MovieSlot/MovieSlot.h"
#include "Nodes/RenderViewport/RenderViewport.h"
#include "Nodes/Sprite/Sprite.h"

#include "Resources/ResourceImageSolid/ResourceImageSolid.h"
#include "Resources/ResourceInternalObject/ResourceInternalObject.h"

#include "Text/TextField/TextField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Layer 1 moves x from 0 to 99 over its 100 frames, one unit a frame. Layer 2 sits at (5,
        // 7), and layer 5 sits at (1, 2) with opacity 0.5. The pack has no entry for indices 3 and
        // 4.
        const char * const s_pack = "<Layer Index=\"1\" Frames=\"100\"><Key Frame=\"0\" Position=\"0 0 0\"/><Key Frame=\"99\" Position=\"99 0 0\"/></Layer>"
            "<Layer Index=\"2\" Frames=\"100\" Position=\"5 7 0\"/>"
            "<Layer Index=\"5\" Frames=\"100\" Position=\"1 2 0\" Opacity=\"0.5\"/>";

        // Fixture that only writes the shared frame pack; each test loads its own movie block
        // against it.
        class MovieLayersTest
            : public MovieTest
        {
        protected:
            void SetUp() override
            {
                MovieTest::SetUp();

                MovieResources::putFramePack( "movies/m.aek", s_pack );
            }

            // Gathers a node's direct children in the order foreachChildren visits them, so a test
            // can compare child order as a vector.
            std::vector<Node *> children( Node * _node ) const
            {
                std::vector<Node *> nodes;

                _node->foreachChildren( [&nodes]( Node * _child )
                {
                    nodes.push_back( _child );
                } );

                return nodes;
            }
        };
    }

    // The table has one entry per index from 1 up to the highest index used, with entry i - 1 for
    // index i. Indices 1, 2, 3 and 5 give five entries, and entry 3 (index 4) is left empty.
    TEST_F( MovieLayersTest, TheNodeTableHasASlotPerIndexAndTheHighestIndexIsTheFirstChild )
    {
        ASSERT_TRUE( MovieResources::loadBlock( MovieResources::movie( "M", "movies/m.aek", 4000.f,
            MovieResources::layer( "One", "MovieNullObject", 1, 0.f, 4000.f )
            + MovieResources::layer( "Two", "MovieSlot", 2, 0.f, 4000.f )
            + MovieResources::layer( "Five", "MovieNullObject", 5, 0.f, 4000.f )
            + MovieResources::layer( "Effect", "MovieSceneEffect", 3, 0.f, 4000.f ) ) ) );

        Movie * movie = this->movie( "M" );

        const Movie::TVectorMovieNodes & nodes = movie->getLayerNodes();
        ASSERT_EQ( 5u, nodes.size() );
        EXPECT_EQ( nullptr, nodes[3].node );

        // A null object layer is built as a plain Node named after the layer.
        EXPECT_STREQ( "Node", nodes[0].node->getType().c_str() );
        EXPECT_STREQ( "One", nodes[0].node->getName().c_str() );
        EXPECT_STREQ( "MovieSlot", nodes[1].node->getType().c_str() );
        // The slot takes the name of the movie node, here "Film", not the name of the resource.
        EXPECT_STREQ( "Film", static_cast<MovieSlot *>(nodes[1].node)->getMovieName().c_str() );
        // The ordinal is the layer's place, counted from zero, in the order the resource lists its
        // layers: One, Two, Five, Effect puts Five at 2.
        EXPECT_EQ( 2u, nodes[4].ordinal );
        EXPECT_TRUE( nodes[4].child );

        // The scene effect is in the table, but no child of the movie.
        EXPECT_STREQ( "MovieSceneEffect", nodes[2].node->getType().c_str() );
        EXPECT_FALSE( nodes[2].child );
        EXPECT_EQ( nullptr, nodes[2].node->getParent() );

        // Children run from the highest index down: 5, 2, 1. Index 3 is the scene effect, which is
        // not a child, and index 4 has no node.
        EXPECT_EQ( (std::vector<Node *>{nodes[4].node, nodes[1].node, nodes[0].node}), this->children( movie ) );

        // The same resource again builds nothing new.
        Node * one = nodes[0].node;
        // Setting the same resource again keeps the node already built for index 1.
        movie->setResourceMovie( MovieResources::find<ResourceMovie>( "M" ) );
        EXPECT_EQ( one, movie->getLayerNode( 1 ) );
    }

    // The layer's In decides whether it starts hidden: an In of 0.00005 still counts as the start
    // of the movie, while 0.0001 already counts as later.
    TEST_F( MovieLayersTest, ALayerIsHiddenFromTheStartOnlyWhenItBeginsLater )
    {
        ASSERT_TRUE( MovieResources::loadBlock( MovieResources::movie( "M", "movies/m.aek", 4000.f,
            MovieResources::layer( "Now", "MovieNullObject", 1, 0.00005f, 4000.f )
            + MovieResources::layer( "Later", "MovieNullObject", 2, 0.0001f, 4000.f ) ) ) );

        Movie * movie = this->movie( "M" );

        EXPECT_FALSE( movie->getLayerNode( 1 )->isLocalHide() );
        EXPECT_TRUE( movie->getLayerNode( 2 )->isLocalHide() );
    }

    TEST_F( MovieLayersTest, CompilingHoldsTheResourceAndPlacesEveryLayerOnItsFirstFrame )
    {
        ASSERT_TRUE( MovieResources::loadBlock( MovieResources::movie( "M", "movies/m.aek", 4000.f,
            MovieResources::layer( "One", "MovieNullObject", 1, 0.f, 4000.f )
            + MovieResources::layer( "Two", "MovieNullObject", 2, 0.f, 4000.f, "Parent=\"5\"" )
            + MovieResources::layer( "Five", "MovieNullObject", 5, 0.f, 4000.f ),
            "AnchorPoint=\"10 20 0\"" ) ) );

        ResourceMovie * resource = MovieResources::find<ResourceMovie>( "M" );
        Movie * movie = this->movie( "M" );

        // The origin is the AnchorPoint given to the movie, here (10, 20).
        EXPECT_EQ( 10.f, movie->getOrigin().x );
        // Loading the movie and building its layers take no reference on the resource; compiling
        // takes one.
        EXPECT_EQ( 0u, resource->countReference() );

        // Not compiled: the layers have seen no key frame.
        EXPECT_EQ( 0.f, movie->getLayerNode( 5 )->getLocalPosition().x );

        ASSERT_TRUE( movie->compile() );
        EXPECT_EQ( 1u, resource->countReference() );
        EXPECT_TRUE( resource->getFramePack() != nullptr );

        Node * five = movie->getLayerNode( 5 );
        // Layer 5 now holds its pack values: x = 1 and opacity 0.5.
        EXPECT_EQ( 1.f, five->getLocalPosition().x );
        EXPECT_FLOAT_EQ( 0.5f, five->getPersonalAlpha() );

        // Layer 2 moves with layer 5, though both are children of the movie.
        Node * two = movie->getLayerNode( 2 );
        EXPECT_EQ( movie, two->getParent() );
        // Layer 2's transform follows layer 5 through the relation, while its parent in the tree
        // stays the movie.
        EXPECT_EQ( five, two->getRelationTransformation() );
        // Layer 2 at (5, 7) plus layer 5 at (1, 2) gives (6, 9). Taking off the movie's origin
        // (10, 20) leaves (-4, -11).
        EXPECT_FLOAT_EQ( 6.f - 10.f, two->getWorldPosition().x );
        EXPECT_FLOAT_EQ( 9.f - 20.f, two->getWorldPosition().y );

        movie->release();
        EXPECT_EQ( 0u, resource->countReference() );
        // Release drops the reference and returns layer 2's relation to the movie.
        EXPECT_EQ( movie, two->getRelationTransformation() );
    }

    TEST_F( MovieLayersTest, AParentWithoutANodeFailsTheCompileAndHoldsNothing )
    {
        // Layer 1 names index 4 as its parent, and no layer has index 4.
        ASSERT_TRUE( MovieResources::loadBlock( MovieResources::movie( "M", "movies/m.aek", 4000.f,
            MovieResources::layer( "One", "MovieNullObject", 1, 0.f, 4000.f, "Parent=\"4\"" )
            + MovieResources::layer( "Effect", "MovieSceneEffect", 2, 0.f, 4000.f ) ) ) );

        ResourceMovie * resource = MovieResources::find<ResourceMovie>( "M" );
        Movie * movie = this->movie( "M" );

        // The failure logs two messages: first the bad parent index, then that the compile could
        // not set up layer parents.
        EXPECT_FALSE( movie->compile() );
        EXPECT_TRUE( logged( "Movie::updateParent_ Film invalid parent node 4" ) );
        EXPECT_TRUE( logged( "Movie::_compile: 'Film' can't setup layer parents" ) );

        // A failed compile gives its reference back: no release follows it.
        EXPECT_EQ( 0u, resource->countReference() );
        // The layer's relation stays on the movie, as it was before the compile.
        EXPECT_EQ( movie, movie->getLayerNode( 1 )->getRelationTransformation() );
    }

    // Each case is a movie whose failing layer at index 3 is listed between layers 1 and 2, which
    // build fine, and layer 5.
    TEST_F( MovieLayersTest, ALayerThatCannotBeMadeLeavesTheMovieWithoutResourceAndWithoutNodes )
    {
        struct Case
        {
            const char * name;
            std::string layer;
            std::vector<std::string> messages;
        };

        // Blend uses a blending mode the movie refuses. NoImage names no resource. NotImage names
        // the internal object and gets the same message as a missing image. NoSolid and
        // MissingSolid give a solid sprite a non-solid or missing resource. NoSprite is a movie
        // sprite whose name matches no image.
        const Case cases[] = {
            {"Blend", MovieResources::sourced( "Picture", "Image", "Pixel", 3, 0.f, 4000.f, "BlendingMode=\"BlendingModeMultiply\"" ),
                {"Movie: 'Film' layer 'Picture' blending mode not supported 'BlendingModeMultiply'"}},
            {"NoImage", MovieResources::sourced( "Picture", "Image", "Nowhere", 3, 0.f, 4000.f ),
                {"Movie: 'Film' layer 'Picture' type 'Image' can't find resource 'Nowhere'"}},
            {"NotImage", MovieResources::sourced( "Picture", "Image", "Object", 3, 0.f, 4000.f ),
                {"Movie: 'Film' layer 'Picture' type 'Image' can't find resource 'Object'"}},
            {"NoSolid", MovieResources::sourced( "Block", "SolidSprite", "Object", 3, 0.f, 4000.f ),
                {"Movie: 'Film' can't compile sprite 'Block' imageSolid resource = NULL"}},
            {"MissingSolid", MovieResources::sourced( "Block", "SolidSprite", "Nowhere", 3, 0.f, 4000.f ),
                {"ResourceManager::getResource: resource 'Nowhere' does not exist", "Movie: 'Film' can't compile sprite 'Block' imageSolid resource = NULL"}},
            {"NoSprite", MovieResources::layer( "Ghost", "MovieSprite", 3, 0.f, 4000.f ),
                {"Movie::createMovieSprite_ layer Ghost invalid get resource for image Ghost"}},
        };

        // Pixel is a solid image and Object is an internal object; the failing layers point at
        // these so the test can check that their references go back.
        std::string resources = "<ResourceImageSolid Name=\"Pixel\" Type=\"ResourceImageSolid\" Size=\"1 1\" Color=\"255 255 255 255\"/>"
            "<ResourceInternalObject Name=\"Object\" Type=\"ResourceInternalObject\" InternalName=\"a\" InternalGroup=\"b\"/>";

        // All the case movies go into one block and are loaded together.
        for( const Case & c : cases )
        {
            resources += MovieResources::movie( c.name, "movies/m.aek", 4000.f,
                MovieResources::layer( "One", "MovieNullObject", 1, 0.f, 4000.f )
                + MovieResources::layer( "Two", "MovieSlot", 2, 0.f, 4000.f )
                + c.layer
                + MovieResources::layer( "Five", "MovieNullObject", 5, 0.f, 4000.f ) );
        }

        ASSERT_TRUE( MovieResources::loadBlock( resources ) );

        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.name );
            env->logger().clear();

            // Counts live nodes before the movie node is made; after the failed build only the
            // movie node itself remains, one more than this count.
            const std::uint32_t live = env->liveNodes();

            Movie * movie = this->movie( c.name );

            // A failed build leaves the movie with no resource, an empty node table and no
            // children.
            EXPECT_EQ( nullptr, movie->getResourceMovie() );
            EXPECT_TRUE( movie->getLayerNodes().empty() );
            EXPECT_TRUE( movie->emptyChild() );

            // The layers made before the failure are gone with it.
            EXPECT_EQ( live + 1, env->liveNodes() );

            for( const std::string & message : c.messages )
            {
                EXPECT_TRUE( logged( message ) ) << env->logger().text();
            }

            // The last message names the movie resource, c.name, as the layer that could not be
            // made.
            EXPECT_TRUE( logged( std::string( "Movie.setResourceMovie: 'Film' can't create layer '" ) + c.name + "'" ) );

            // A solid image that was found for the failed layer was given back.
            EXPECT_EQ( 0u, MovieResources::find<ResourceReference>( "Pixel" )->countReference() );
            // Object, which the NotImage and NoSolid layers look up, also holds no reference
            // afterwards.
            EXPECT_EQ( 0u, MovieResources::find<ResourceReference>( "Object" )->countReference() );
        }
    }

    TEST_F( MovieLayersTest, ImageLayersShowTheirImagesAndGiveEveryReferenceBack )
    {
        // Four plain layers, plus a shape for layer 3: one triangle of three points with its UVs
        // and indices.
        MovieResources::putFramePack( "movies/i.aek",
            "<Layer Index=\"1\" Frames=\"100\"/><Layer Index=\"2\" Frames=\"100\"/><Layer Index=\"3\" Frames=\"100\"/>"
            "<Layer Index=\"4\" Frames=\"100\"/>"
            "<Shape Layer=\"3\"><Frame Positions=\"0 0, 8 0, 0 8\" UVs=\"0 0, 1 0, 0 1\" Indices=\"0 1 2\"/></Shape>" );

        // Red is a 12 by 6 red solid, Picture is a 4 by 4 blue solid, and WhitePixel is the image
        // the solid sprite ends up showing. Plain and Cut show Picture directly, Block is a solid
        // sprite of Red, and the movie sprite at index 4 is named Picture but sourced from
        // "Anything".
        ASSERT_TRUE( MovieResources::loadBlock(
            "<ResourceImageSolid Name=\"WhitePixel\" Type=\"ResourceImageSolid\" Size=\"1 1\" Color=\"255 255 255 255\"/>"
            "<ResourceImageSolid Name=\"Red\" Type=\"ResourceImageSolid\" Size=\"12 6\" Color=\"255 0 0 255\"/>"
            "<ResourceImageSolid Name=\"Picture\" Type=\"ResourceImageSolid\" Size=\"4 4\" Color=\"0 0 255 255\"/>"
            + MovieResources::movie( "Images", "movies/i.aek", 4000.f,
                MovieResources::sourced( "Plain", "Image", "Picture", 1, 0.f, 4000.f, "BlendingMode=\"BlendingModeAdd\"" )
                + MovieResources::sourced( "Block", "SolidSprite", "Red", 2, 0.f, 4000.f )
                + MovieResources::sourced( "Cut", "Image", "Picture", 3, 0.f, 4000.f, "Shape=\"1\" BlendingMode=\"BlendingModeNormal\"" )
                + MovieResources::sourced( "Picture", "MovieSprite", "Anything", 4, 0.f, 4000.f ) ) ) );

        ResourceReference * picture = MovieResources::find<ResourceReference>( "Picture" );
        ResourceReference * red = MovieResources::find<ResourceReference>( "Red" );
        ResourceReference * white = MovieResources::find<ResourceReference>( "WhitePixel" );

        Movie * movie = this->movie( "Images" );

        Sprite * plain = this->layerNode<Sprite>( movie, 1 );
        ASSERT_NE( nullptr, plain );
        EXPECT_EQ( picture, plain->getResourceImage() );
        // BlendingModeAdd gives the sprite additive blending.
        EXPECT_TRUE( plain->isBlendAdd() );

        // A solid sprite is the white pixel in the solid image's colour and size; the solid image
        // itself is not held.
        Sprite * block = this->layerNode<Sprite>( movie, 2 );
        ASSERT_NE( nullptr, block );
        EXPECT_EQ( white, block->getResourceImage() );
        // 0xFFFF0000 is opaque red in ARGB, from Red's colour 255 0 0 255, and the custom width 12
        // is Red's width.
        EXPECT_EQ( 0xFFFF0000u, block->getLocalColor().getAsARGB() );
        EXPECT_EQ( 12.f, block->getCustomSize().x );
        EXPECT_EQ( 0u, red->countReference() );

        // The Shape reference makes this image layer a Mesh2D rather than a Sprite, and Normal
        // blending leaves additive blending off.
        Mesh2D * cut = this->layerNode<Mesh2D>( movie, 3 );
        ASSERT_NE( nullptr, cut );
        EXPECT_FALSE( cut->getBlendAdd() );

        // A movie sprite shows the image of the layer's name.
        EXPECT_EQ( picture, this->layerNode<Sprite>( movie, 4 )->getResourceImage() );

        ASSERT_TRUE( movie->enable() );
        // Enabling takes the image references. Plain, Cut and the movie sprite each show Picture,
        // giving 3, and Block takes one reference on the white pixel.
        EXPECT_EQ( 3u, picture->countReference() );
        EXPECT_EQ( 1u, white->countReference() );
        // Once enabled, the mesh has the shape's three points.
        EXPECT_EQ( 3u, cut->getVertexCount() );

        movie->disable();
        // Disabling and then releasing brings all three images back to zero, Red included, though
        // Red was never held.
        movie->release();
        EXPECT_EQ( 0u, picture->countReference() );
        EXPECT_EQ( 0u, white->countReference() );
        EXPECT_EQ( 0u, red->countReference() );
    }

    TEST_F( MovieLayersTest, AMovieThatIncludesItselfFailsInsteadOfBuildingWithoutEnd )
    {
        // Two plain layers, shared by all the movies below.
        MovieResources::putFramePack( "movies/n.aek", "<Layer Index=\"1\" Frames=\"100\"/><Layer Index=\"2\" Frames=\"100\"/>" );

        // Mirror includes itself directly. Ping reaches itself through Pong, which holds a null
        // object and then Ping again. Twice uses Leafy both as a movie and as a sub-movie.
        ASSERT_TRUE( MovieResources::loadBlock(
            MovieResources::movie( "Mirror", "movies/n.aek", 4000.f, MovieResources::sourced( "Inside", "Movie", "Mirror", 1, 0.f, 4000.f ) )
            + MovieResources::movie( "Ping", "movies/n.aek", 4000.f, MovieResources::sourced( "ToPong", "SubMovie", "Pong", 1, 0.f, 4000.f ) )
            + MovieResources::movie( "Pong", "movies/n.aek", 4000.f, MovieResources::sourced( "Leaf", "MovieNullObject", "Leaf", 2, 0.f, 4000.f ) + MovieResources::sourced( "ToPing", "Movie", "Ping", 1, 0.f, 4000.f ) )
            + MovieResources::movie( "Twice", "movies/n.aek", 4000.f, MovieResources::sourced( "A", "Movie", "Leafy", 1, 0.f, 4000.f ) + MovieResources::sourced( "B", "SubMovie", "Leafy", 2, 0.f, 4000.f ) )
            + MovieResources::movie( "Leafy", "movies/n.aek", 4000.f, MovieResources::layer( "Leaf", "MovieNullObject", 1, 0.f, 4000.f ) ) ) );

        const std::uint32_t live = env->liveNodes();

        // The second argument names the movie node, so the messages quote Mirror and Ping rather
        // than Film.
        Movie * mirror = this->movie( "Mirror", "Mirror" );
        EXPECT_EQ( nullptr, mirror->getResourceMovie() );
        EXPECT_TRUE( logged( "Movie: 'Mirror' layer 'Inside' movie 'Mirror' includes itself" ) );

        Movie * ping = this->movie( "Ping", "Ping" );
        EXPECT_EQ( nullptr, ping->getResourceMovie() );
        // The message comes from the nested movie ToPong, built for Ping's layer, when its own
        // layer ToPing leads back to Ping. Each level then logs that it could not create its
        // layer.
        EXPECT_TRUE( logged( "Movie: 'ToPong' layer 'ToPing' movie 'Ping' includes itself" ) );
        EXPECT_TRUE( logged( "Movie.setResourceMovie: 'ToPong' can't create layer 'Pong'" ) );
        EXPECT_TRUE( logged( "Movie.setResourceMovie: 'Ping' can't create layer 'Ping'" ) );

        // Only the Mirror and Ping nodes remain; every node built inside the failed cycles was
        // destroyed.
        EXPECT_EQ( live + 2, env->liveNodes() );

        // One movie twice in another is no self-inclusion.
        Movie * twice = this->movie( "Twice", "Twice" );
        ASSERT_NE( nullptr, twice->getResourceMovie() );
        // The layer at index 2 is the sub-movie, and its node is a Movie holding Leafy.
        EXPECT_EQ( MovieResources::find<ResourceMovie>( "Leafy" ), this->layerNode<Movie>( twice, 2 )->getResourceMovie() );
    }

    TEST_F( MovieLayersTest, AThreeDMovieDrawsItsThreeDLayersThroughItsOwnCamera )
    {
        // Layer 5 is declared with the 3D tag and layer 2 hangs on it; the camera block sets a 64
        // by 48 view.
        ASSERT_TRUE( MovieResources::loadBlock( MovieResources::movie( "Space", "movies/m.aek", 4000.f,
            MovieResources::layer( "Flat", "MovieNullObject", 1, 0.f, 4000.f )
            + MovieResources::layer( "Child", "MovieNullObject", 2, 0.f, 4000.f, "Parent=\"5\"" )
            + "<MovieLayer3D Name=\"Deep\" Source=\"Deep\" Type=\"MovieNullObject\" Index=\"5\" In=\"0\" Out=\"4000\"/>"
            + "<MovieCamera3D CameraPosition=\"0 0 -100\" CameraInterest=\"0 0 0\" CameraFOV=\"0.5\" CameraAspect=\"1.5\" Width=\"64\" Height=\"48\"/>" ) ) );

        Movie * movie = this->movie( "Space" );

        Camera3D * camera = movie->getMovieCamera3D();
        RenderViewport * viewport = movie->getMovieRenderViewport();
        ASSERT_NE( nullptr, camera );
        ASSERT_NE( nullptr, viewport );
        // The camera is named after the movie node and is a child of the movie; the viewport and
        // the camera renderport both end at the height 48.
        EXPECT_STREQ( "Film", camera->getName().c_str() );
        EXPECT_EQ( movie, camera->getParent() );
        EXPECT_EQ( 48.f, viewport->getViewport().end.y );
        EXPECT_EQ( 48.f, camera->getCameraRenderport().end.y );

        ASSERT_TRUE( movie->enable() );

        // Once enabled, the 3D layer renders through the movie's camera and layer 2, parented to
        // it, through the movie's viewport, while the flat layer 1 has no camera.
        EXPECT_EQ( camera, movie->getLayerNode( 5 )->getRenderCamera() );
        EXPECT_EQ( viewport, movie->getLayerNode( 2 )->getRenderViewport() );
        EXPECT_EQ( nullptr, movie->getLayerNode( 1 )->getRenderCamera() );

        // A new resource takes the camera with the layers.
        movie->setResourceMovie( nullptr );
        EXPECT_EQ( nullptr, movie->getMovieCamera3D() );
        EXPECT_TRUE( movie->emptyChild() );
        // Clearing the resource also leaves the movie uncompiled.
        EXPECT_FALSE( movie->isCompile() );
    }

    TEST_F( MovieLayersTest, EventsInternalObjectsAndSceneEffectsKnowTheirMovie )
    {
        // The movie holds an event from 400 to 800 ms at index 1, an internal object sourced from
        // Object at index 2, and a scene effect at index 5.
        ASSERT_TRUE( MovieResources::loadBlock(
            "<ResourceInternalObject Name=\"Object\" Type=\"ResourceInternalObject\" InternalName=\"door\" InternalGroup=\"house\"/>"
            + MovieResources::movie( "M", "movies/m.aek", 4000.f,
                MovieResources::layer( "Bang", "MovieEvent", 1, 400.f, 800.f )
                + MovieResources::sourced( "Inner", "MovieInternalObject", "Object", 2, 0.f, 4000.f )
                + MovieResources::layer( "Shake", "MovieSceneEffect", 5, 0.f, 4000.f ) ) ) );

        Node * layer = env->create( "Layer2D", "Scene layer" );

        Movie * movie = this->movie( "M" );
        layer->addChildren( movie );

        MovieEvent * event = this->layerNode<MovieEvent>( movie, 1 );
        ASSERT_NE( nullptr, event );
        EXPECT_EQ( MovieResources::find<ResourceMovie>( "M" ), event->getResourceMovie() );
        // An In of 400 makes the event hidden from the start.
        EXPECT_TRUE( event->isLocalHide() );

        MovieInternalObject * inner = this->layerNode<MovieInternalObject>( movie, 2 );
        ASSERT_NE( nullptr, inner );
        EXPECT_EQ( movie, inner->getMovie() );
        EXPECT_EQ( MovieResources::find<ResourceInternalObject>( "Object" ), inner->getResourceInternalObject() );
        // The creator's reference went back; the node holds none until it compiles.
        EXPECT_EQ( 0u, inner->getResourceInternalObject()->countReference() );

        MovieSceneEffect * shake = this->layerNode<MovieSceneEffect>( movie, 5 );
        ASSERT_NE( nullptr, shake );
        // The effect has no node to act on until the compile binds it to the scene layer holding
        // the movie; release unbinds it again.
        EXPECT_EQ( nullptr, shake->getPropagateNode() );

        ASSERT_TRUE( movie->compile() );
        EXPECT_EQ( layer, shake->getPropagateNode() );

        movie->release();
        EXPECT_EQ( nullptr, shake->getPropagateNode() );

        layer->removeChildren( movie );
        layer->destroy();
    }

    TEST_F( MovieLayersTest, AMovieHidesAndFadesAsAWhole )
    {
        ASSERT_TRUE( MovieResources::loadBlock( MovieResources::movie( "M", "movies/m.aek", 4000.f,
            MovieResources::layer( "One", "MovieNullObject", 1, 0.f, 4000.f ) ) ) );

        Movie * movie = this->movie( "M" );

        // Hide and alpha set on the movie apply to the movie node itself.
        movie->localHide( true );
        EXPECT_TRUE( movie->isHide() );

        movie->setPersonalAlpha( 0.25f );
        EXPECT_FLOAT_EQ( 0.25f, movie->getLocalAlpha() );

        movie->setPersonalColor( ColourValue( 1.f, 0.f, 0.f, 0.5f ) );
        // The personal colour comes out unchanged as the local colour.
        EXPECT_EQ( movie->getPersonalColor().getAsARGB(), movie->getLocalColor().getAsARGB() );
    }

    // Layer types whose node types come from other parts of the engine: each is made through
    // the node service by its type name, and refused cleanly while that type is not there.
    class MovieForeignLayersTest
        : public MovieLayersTest
        , public ::testing::WithParamInterface<std::pair<const char *, const char *>>
    {
    };

    // Each parameter pairs a layer type with the node type expected for it. The layer is named
    // "Thing", or "Named" for SoundId, and is sourced from the resource of its kind: Mask, Zone,
    // Boom, Walk, Spark or Smoke, with Boom for the rest.
    TEST_P( MovieForeignLayersTest, ALayerOfAnotherNodeTypeIsMadeByItsName )
    {
        const char * layerType = GetParam().first;
        const char * nodeType = GetParam().second;

        // Both sound resources read this file.
        MovieResources::putFile( "sounds/s.ogg", "SOUND" );

        ASSERT_TRUE( MovieResources::loadBlock(
            "<ResourceHIT Name=\"Mask\" Type=\"ResourceHIT\" Path=\"masks/m.hit\"/>"
            "<ResourceShape Name=\"Zone\" Type=\"ResourceShape\" Polygon=\"0 0, 10 0, 10 10\"/>"
            "<ResourceSound Name=\"Boom\" Type=\"ResourceSound\" Path=\"sounds/s.ogg\"/>"
            "<ResourceSound Name=\"Named\" Type=\"ResourceSound\" Path=\"sounds/s.ogg\"/>"
            "<ResourceAnimation Name=\"Walk\" Type=\"ResourceAnimation\"/>"
            "<ResourceEmitterContainer Name=\"Sparks\" Type=\"ResourceEmitterContainer\" Path=\"fx/sparks.ptc\" Folder=\"fx\"/>"
            "<ResourceEmitter Name=\"Spark\" Type=\"ResourceEmitter\" Container=\"Sparks\" Emitter=\"spark\" EmitterTranslateWithParticle=\"1\" Position=\"3 4\"/>"
            "<ResourceParticle Name=\"Smoke\" Type=\"ResourceParticle\" Path=\"fx/smoke.ptc\" AtlasCount=\"0\"/>"
            + MovieResources::movie( "Foreign", "movies/m.aek", 4000.f,
                MovieResources::layer( "One", "MovieNullObject", 1, 0.f, 4000.f )
                + MovieResources::sourced( std::strcmp( layerType, "SoundId" ) == 0 ? "Named" : "Thing", layerType,
                    std::strcmp( layerType, "MovieSocketImage" ) == 0 ? "Mask" : std::strcmp( layerType, "MovieSocketShape" ) == 0 ? "Zone"
                    : std::strcmp( layerType, "Sound" ) == 0 ? "Boom" : std::strcmp( layerType, "Animation" ) == 0 ? "Walk"
                    : std::strcmp( layerType, "ParticleEmitter" ) == 0 ? "Spark" : std::strcmp( layerType, "ParticleEmitter2" ) == 0 ? "Smoke" : "Boom",
                    2, 0.f, 4000.f ) ) ) );

        // Counts live nodes before the movie is made; a refused layer leaves just the movie node,
        // one more than this count.
        const std::uint32_t live = env->liveNodes();

        Movie * movie = this->movie( "Foreign" );

        // Without the node type, building fails: the movie has no resource, and the log names both
        // the layer and the node type, plus the movie that could not be made.
        if( env->hasNodeType( nodeType ) == false )
        {
            EXPECT_EQ( nullptr, movie->getResourceMovie() );
            EXPECT_TRUE( logged( std::string( "Movie: 'Film' layer '" ) + (std::strcmp( layerType, "SoundId" ) == 0 ? "Named" : "Thing") + "' can't create node '" + nodeType + "'" ) ) << env->logger().text();
            EXPECT_TRUE( logged( "Movie.setResourceMovie: 'Film' can't create layer 'Foreign'" ) );
            EXPECT_EQ( live + 1, env->liveNodes() );

            // The refusal has been checked, and the rest of the test needs the node type.
            GTEST_SKIP() << "node type \"" << nodeType << "\" is not registered yet: the layer is refused cleanly";
        }

        // With the type present, the movie keeps its resource; on failure the log is printed.
        ASSERT_EQ( MovieResources::find<ResourceMovie>( "Foreign" ), movie->getResourceMovie() ) << env->logger().text();

        Node * node = movie->getLayerNode( 2 );
        ASSERT_NE( nullptr, node );
        // The layer node has the paired type and is a child of the movie.
        EXPECT_STREQ( nodeType, node->getType().c_str() );
        EXPECT_EQ( movie, node->getParent() );

        // A text layer shows the text its name keys, centred for the centred type.
        if( TextField * textField = dynamic_cast<TextField *>(node) )
        {
            // No text is loaded for the ID "Thing", so the text field logs that it cannot find it.
            EXPECT_TRUE( logged( "TextField::setTextID 'Thing' can't find text ID 'Thing'" ) ) << env->logger().text();
            // Centre alignment is on only for MovieTextCenter.
            EXPECT_EQ( std::strcmp( layerType, "MovieTextCenter" ) == 0, textField->isCenterAlign() );
        }
    }

    // A text layer with a polygon breaks its lines at the length of the polygon's two points; one
    // whose pack holds no such line fails the compile and holds nothing.
    TEST_F( MovieLayersTest, ATextLayerBreaksItsLinesWhereItsPolygonEnds )
    {
        // The test is skipped when TextField is not registered.
        if( env->hasNodeType( "TextField" ) == false )
        {
            GTEST_SKIP() << "node type \"TextField\" is not registered";
        }

        // Polygon 1 belongs to layer 1 only; layer 2 has none.
        MovieResources::putFramePack( "movies/t.aek", "<Layer Index=\"1\" Frames=\"100\"/><Layer Index=\"2\" Frames=\"100\"/>"
            "<Polygon Layer=\"1\" Points=\"10 10, 40 50\"/>" );

        ASSERT_TRUE( MovieResources::loadBlock(
            MovieResources::movie( "Lined", "movies/t.aek", 4000.f, MovieResources::layer( "Line", "MovieTextCenter", 1, 0.f, 4000.f, "Polygon=\"1\"" ) )
            + MovieResources::movie( "Unlined", "movies/t.aek", 4000.f, MovieResources::layer( "Line", "MovieText", 2, 0.f, 4000.f, "Polygon=\"1\"" ) ) ) );

        Movie * lined = this->movie( "Lined" );
        ASSERT_TRUE( lined->compile() ) << env->logger().text();
        // The polygon runs from (10, 10) to (40, 50), so dx = 30 and dy = 40. Its length, which
        // becomes the maximum line length, is therefore 50.
        EXPECT_FLOAT_EQ( 50.f, this->layerNode<TextField>( lined, 1 )->getMaxLen() );

        ResourceMovie * unlinedResource = MovieResources::find<ResourceMovie>( "Unlined" );
        // The node is named "Other", and the message quotes the node name and the resource name
        // side by side.
        Movie * unlined = this->movie( "Unlined", "Other" );
        // Unlined's layer at index 2 refers to polygon 1, which the pack holds only for layer 1,
        // so compiling its layers fails.
        EXPECT_FALSE( unlined->compile() );
        EXPECT_TRUE( logged( "Movie::_compile: 'Other''Unlined' can't compile layers" ) ) << env->logger().text();
        // The failed compile gives its reference back.
        EXPECT_EQ( 0u, unlinedResource->countReference() );
    }

    // MovieText and MovieTextCenter both expect TextField, and Sound and SoundId both expect
    // SoundEmitter.
    INSTANTIATE_TEST_SUITE_P( NodeTypes, MovieForeignLayersTest, ::testing::Values(
        std::make_pair( "MovieText", "TextField" ),
        std::make_pair( "MovieTextCenter", "TextField" ),
        std::make_pair( "MovieSocketImage", "HotSpotImage" ),
        std::make_pair( "MovieSocketShape", "HotSpotShape" ),
        std::make_pair( "Animation", "Animation" ),
        std::make_pair( "Sound", "SoundEmitter" ),
        std::make_pair( "SoundId", "SoundEmitter" ),
        std::make_pair( "ParticleEmitter", "ParticleEmitter" ),
        std::make_pair( "ParticleEmitter2", "ParticleEmitter2" ) ) );
}
