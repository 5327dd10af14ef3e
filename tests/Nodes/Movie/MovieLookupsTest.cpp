// Finding layers by name through nested movies, slots and what hangs on them, internal objects
// borrowed from scripts, and the gyroscope.

#include "Support/Nodes/MovieEnvironment.h"

#include "Support/TestScript.h"

#include "Nodes/Gyroscope/Gyroscope.h"
#include "Nodes/MovieInternalObject/MovieInternalObject.h"
#include "Nodes/MovieSlot/MovieSlot.h"

#include "Resources/ResourceInternalObject/ResourceInternalObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Four layers with no key frames, enough for every movie below.
        const char * const s_pack = "<Layer Index=\"1\" Frames=\"100\"/><Layer Index=\"2\" Frames=\"100\"/><Layer Index=\"3\" Frames=\"100\"/><Layer Index=\"4\" Frames=\"100\"/>";

        // Fixture: loads the Object internal object and four movies. Nested holds slot Deep and
        // null Shared; Apart holds slot Hidden; Top holds null Walker, movie Inside of Nested,
        // sub-movie Away of Apart and slot Sock; Borrower holds internal object Inner from Object.
        // The log is cleared after loading, so each test sees only its own messages.
        class MovieLookupsTest
            : public MovieTest
        {
        protected:
            void SetUp() override
            {
                MovieTest::SetUp();

                MovieResources::putFramePack( "movies/m.aek", s_pack );

                ASSERT_TRUE( MovieResources::loadBlock(
                    "<ResourceInternalObject Name=\"Object\" Type=\"ResourceInternalObject\" InternalName=\"door\" InternalGroup=\"house\"/>"
                    + MovieResources::movie( "Nested", "movies/m.aek", 4000.f,
                        MovieResources::layer( "Deep", "MovieSlot", 1, 0.f, 4000.f )
                        + MovieResources::layer( "Shared", "MovieNullObject", 2, 0.f, 4000.f ) )
                    + MovieResources::movie( "Apart", "movies/m.aek", 4000.f,
                        MovieResources::layer( "Hidden", "MovieSlot", 1, 0.f, 4000.f ) )
                    + MovieResources::movie( "Top", "movies/m.aek", 4000.f,
                        MovieResources::layer( "Walker", "MovieNullObject", 1, 0.f, 4000.f )
                        + MovieResources::sourced( "Inside", "Movie", "Nested", 2, 0.f, 4000.f )
                        + MovieResources::sourced( "Away", "SubMovie", "Apart", 3, 0.f, 4000.f )
                        + MovieResources::layer( "Sock", "MovieSlot", 4, 0.f, 4000.f ) )
                    + MovieResources::movie( "Borrower", "movies/m.aek", 4000.f,
                        MovieResources::sourced( "Inner", "MovieInternalObject", "Object", 1, 0.f, 4000.f ) ) ) );

                env->logger().clear();
            }

            // Registers the movie's internal-object events, each answering what it is given.
            void listen( Movie * _movie, ScriptObject * _get, ScriptObject * _activate )
            {
                // get and activate reply with the objects given, while deactivate only records its
                // call.
                ScriptObject * listener = script->dict();
                script->setItem( listener, "onMovieGetInternal", script->answer( "get", _get ) );
                script->setItem( listener, "onMovieActivateInternal", script->answer( "activate", _activate ) );
                script->setItem( listener, "onMovieDeactivateInternal", script->handler( "deactivate" ) );
                _movie->setEventListener( listener );
                script->decref( listener );
            }
        };
    }

    TEST_F( MovieLookupsTest, FilterVisitsNestedMoviesButNeverSubMovies )
    {
        Movie * top = this->movie( "Top" );

        struct Visitor
            : VisitorMovieNode
        {
            // Records each visit as the movie name and the node name, with "null" when no node is
            // passed.
            void visit( Movie * _movie, Node * _node ) override
            {
                seen.push_back( std::string( _movie->getName().c_str() ) + ":" + (_node != nullptr ? _node->getName().c_str() : "null") );
            }

            std::vector<std::string> seen;
        };

        Visitor all;
        // The none name matches every type. Top's own four layers come first, then the two of
        // Inside; Away is a sub-movie, so its Hidden is never visited.
        EXPECT_TRUE( top->filterLayer( tessel::const_string::none(), &all ) );
        EXPECT_EQ( (std::vector<std::string>{"Film:Walker", "Film:Inside", "Film:Away", "Film:Sock", "Inside:Deep", "Inside:Shared"}), all.seen );

        Visitor slots;
        // Filtering on MovieSlot leaves Sock and Deep; Hidden is a slot too, but it sits in the
        // sub-movie.
        EXPECT_TRUE( top->filterLayer( env->name( "MovieSlot" ), &slots ) );
        EXPECT_EQ( (std::vector<std::string>{"Film:Sock", "Inside:Deep"}), slots.seen );

        Visitor none;
        // Empty has no compiled layers, so filtering fails and visits nothing.
        EXPECT_FALSE( this->node( "Empty" )->filterLayer( env->name( "MovieSlot" ), &none ) );
        EXPECT_TRUE( logged( "Movie::filterLayer Empty invalid not compile" ) );
        EXPECT_TRUE( none.seen.empty() );
    }

    TEST_F( MovieLookupsTest, NodesAreFoundInNestedMoviesAndMissesAreToldByEachMovie )
    {
        Movie * top = this->movie( "Top" );

        Node * node = nullptr;
        Movie * owner = nullptr;

        ASSERT_TRUE( top->getMovieNode( env->name( "Deep" ), env->name( "MovieSlot" ), &node, &owner ) );
        EXPECT_STREQ( "Deep", node->getName().c_str() );
        // The owner is the movie that holds the layer: here Top's layer 2, the Inside movie node.
        EXPECT_EQ( top->getLayerNode( 2 ), owner );

        ASSERT_TRUE( top->getMovieNode( env->name( "Sock" ), env->name( "MovieSlot" ), &node, &owner ) );
        EXPECT_EQ( top, owner );

        // Only a sub-movie has it: not found, and each movie searched says so.
        EXPECT_FALSE( top->getMovieNode( env->name( "Hidden" ), env->name( "MovieSlot" ), &node, &owner ) );
        // Film and Inside each log the miss; Away, the sub-movie, is not searched and logs
        // nothing.
        EXPECT_TRUE( logged( "Movie::getMovieNode: Film not found slot Hidden:MovieSlot" ) );
        EXPECT_TRUE( logged( "Movie::getMovieNode: Inside not found slot Hidden:MovieSlot" ) );
        EXPECT_FALSE( logged( "Movie::getMovieNode: Away" ) );
        // A miss leaves owner as the previous call set it.
        EXPECT_EQ( top, owner );

        // The same name of another type is another layer.
        env->logger().clear();
        EXPECT_FALSE( top->hasMovieNode( env->name( "Deep" ), env->name( "MovieNullObject" ), &node, &owner ) );
        // hasMovieNode misses without logging.
        EXPECT_TRUE( env->logger().entries().empty() );

        EXPECT_TRUE( top->hasMovieNode( env->name( "Shared" ), env->name( "MovieNullObject" ), &node, &owner ) );
        EXPECT_EQ( top->getLayerNode( 2 ), owner );

        Movie * empty = this->node( "Empty" );
        EXPECT_FALSE( empty->getMovieNode( env->name( "Deep" ), env->name( "MovieSlot" ), &node, &owner ) );
        // An uncompiled movie refuses both calls, each with its own message.
        EXPECT_TRUE( logged( "Movie.getMovieNode Empty invalid not compile Deep:MovieSlot" ) );
        EXPECT_FALSE( empty->hasMovieNode( env->name( "Deep" ), env->name( "MovieSlot" ), &node, &owner ) );
        EXPECT_TRUE( logged( "Movie.hasMovieNode Empty invalid not compile (Deep:MovieSlot)" ) );
    }

    TEST_F( MovieLookupsTest, LayerRecordsNeedACompiledMovie )
    {
        Movie * top = this->movie( "Top" );

        // Layer records need a compiled movie, and the enable below compiles it.
        EXPECT_FALSE( top->hasLayer( env->name( "Walker" ) ) );
        EXPECT_TRUE( logged( "Movie::hasLayer Film invalid get layer Walker not compile" ) );

        const MovieLayer * layer = nullptr;
        Movie * owner = nullptr;
        EXPECT_FALSE( top->getLayer( env->name( "Walker" ), &layer, &owner ) );
        EXPECT_TRUE( logged( "Movie::getLayer Film invalid get layer Walker not compile" ) );

        ASSERT_TRUE( top->enable() );

        EXPECT_TRUE( top->hasLayer( env->name( "Shared" ) ) );
        EXPECT_FALSE( top->hasLayer( env->name( "Hidden" ) ) );

        ASSERT_TRUE( top->getLayer( env->name( "Deep" ), &layer, &owner ) );
        // Deep's record has index 1 within Nested, and its owner is the Inside node.
        EXPECT_EQ( 1u, layer->index );
        EXPECT_EQ( top->getLayerNode( 2 ), owner );

        EXPECT_FALSE( top->getLayer( env->name( "Hidden" ), &layer, &owner ) );
        EXPECT_TRUE( logged( "Movie::getLayer Film not found layer Hidden" ) );
        // The missed lookup leaves the layer pointer from the previous call.
        EXPECT_EQ( 1u, layer->index );
    }

    TEST_F( MovieLookupsTest, NodesLeftOnASlotOutliveTheMovieDetachedAfterAWarningEach )
    {
        Movie * top = this->movie( "Top" );
        MovieSlot * slot = this->layerNode<MovieSlot>( top, 4 );
        ASSERT_TRUE( top->enable() );

        // Counts live nodes after enable and before Hat and Scarf are made.
        const std::uint32_t live = env->liveNodes();

        Node * hat = env->create( "Node", "Hat" );
        Node * scarf = env->create( "Sprite", "Scarf" );
        slot->addChildren( hat );
        slot->addChildren( scarf );
        ASSERT_TRUE( hat->isActivate() );

        // What hangs on the slot hides and fades with it.
        slot->localHide( true );
        EXPECT_TRUE( slot->isHide() );
        slot->setPersonalAlpha( 0.5f );
        EXPECT_FLOAT_EQ( 0.5f, slot->getLocalAlpha() );

        // Destroying Top takes 8 nodes: the movie, its layers Walker, Inside, Away and Sock,
        // Inside's Deep and Shared, and Away's Hidden. With Hat and Scarf made after the count,
        // that leaves live + 2 - 8 = live - 6.
        top->destroy();
        movies.clear();

        // There is one warning per node left on the slot, naming that node and the movie.
        EXPECT_TRUE( logged( "MovieSlot::_destroy slot Sock:MovieSlot has children Hat:Node!! (please remove, before release movie 'Film')" ) );
        EXPECT_TRUE( logged( "MovieSlot::_destroy slot Sock:MovieSlot has children Scarf:Sprite!! (please remove, before release movie 'Film')" ) );

        // The movie is gone; what hung on its slot is left, inactive and on nothing.
        EXPECT_EQ( live - 6, env->liveNodes() );

        for( Node * left : {hat, scarf} )
        {
            EXPECT_EQ( nullptr, left->getParent() );
            EXPECT_EQ( nullptr, left->getRelationTransformation() );
            EXPECT_EQ( nullptr, left->getLayer() );
            EXPECT_FALSE( left->isActivate() );
        }

        // Still whole: it can be placed again.
        Node * shelf = env->create( "Node", "Shelf" );
        // A detached node can be added to a new parent.
        EXPECT_TRUE( shelf->addChildren( hat ) );
        EXPECT_EQ( shelf, hat->getParent() );

        shelf->destroy();
        scarf->destroy();
        // Destroying Shelf takes Hat with it, and Scarf goes on its own: live - 6 + 1 - 3 = live -
        // 8.
        EXPECT_EQ( live - 8, env->liveNodes() );
    }

    TEST_F( MovieLookupsTest, MovingASlotElsewhereIsWarnedButDone )
    {
        Movie * top = this->movie( "Top" );
        MovieSlot * slot = this->layerNode<MovieSlot>( top, 4 );

        Node * other = env->create( "Node", "Other" );
        // Moving a slot out of its movie logs a warning, but the move happens.
        other->addChildren( slot );

        EXPECT_TRUE( logged( "MovieSlot::_changeParent slot Sock:MovieSlot movie Film (please don't change parent it's dange)" ) );
        EXPECT_EQ( other, slot->getParent() );

        // The slot is put back on the movie before Other is destroyed, so Other's destroy does not
        // take the slot with it.
        top->addChildren( slot );
        other->destroy();
    }

    TEST_F( MovieLookupsTest, AnInternalObjectBorrowsAScriptNodeWhileActive )
    {
        Movie * borrower = this->movie( "Borrower" );
        MovieInternalObject * inner = this->layerNode<MovieInternalObject>( borrower, 1 );
        ResourceReference * resource = MovieResources::find<ResourceReference>( "Object" );

        Node * door = env->create( "Node", "Door" );
        // The door's script object, which the activate reply hands out; the test holds its own
        // reference to it.
        ScriptObject * doorObject = door->getEmbed();
        script->incref( doorObject );

        // get answers with a DoorScript instance, and activate answers with the door's object.
        this->listen( borrower, script->instance( "DoorScript" ), doorObject );

        ASSERT_TRUE( borrower->enable() );

        // get is asked with the group first, then the name (InternalGroup "house", InternalName
        // "door"); activate then receives what get answered.
        EXPECT_EQ( "get('house', 'door')", this->journal().at( 0 ) );
        EXPECT_EQ( "activate(<DoorScript object>)", this->journal().at( 1 ) );
        EXPECT_TRUE( inner->isCompile() );
        // The compile holds one reference on Object.
        EXPECT_EQ( 1u, resource->countReference() );
        EXPECT_EQ( door, inner->getInternalNode() );
        // The borrowed node is attached under the layer node and activated.
        EXPECT_EQ( inner, door->getParent() );
        EXPECT_TRUE( door->isActivate() );

        // A local hide of the layer hides the borrowed node with all it holds.
        inner->localHide( true );
        EXPECT_TRUE( door->isHide() );
        inner->localHide( false );
        EXPECT_FALSE( door->isHide() );

        borrower->disable();

        // deactivate receives the same script instance, and the door comes off the layer.
        EXPECT_EQ( "deactivate(<DoorScript object>)", this->journal().back() );
        EXPECT_EQ( nullptr, door->getParent() );
        EXPECT_EQ( nullptr, inner->getInternalNode() );

        borrower->release();
        EXPECT_EQ( 0u, resource->countReference() );
        // Release drops both the reference and the internal object.
        EXPECT_EQ( nullptr, inner->getInternalObject() );

        // The door outlives the borrow and is destroyed by the test.
        door->destroy();
    }

    TEST_F( MovieLookupsTest, AnInternalObjectTheScriptsCannotGiveFailsAndHoldsNothing )
    {
        struct Case
        {
            const char * name;
            bool objectIsNone;
            std::vector<std::string> messages;
        };

        // In NoObject, get answers None, so the compile fails. In NoNode, get answers an instance
        // but activate answers the integer 7, which is not a node, so activation fails.
        const Case cases[] = {
            {"NoObject", true, {"MovieInternalObject::_compile 'Inner' resource 'Object' can't find internal object 'house:door'"}},
            {"NoNode", false, {"MovieInternalObject::_activate 'Inner' resource 'Object' get internal node 'house:door' invalid type <class 'int'>"}},
        };

        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.name );
            env->logger().clear();

            // Each case builds its own Borrower movie, with the node named after the case.
            Movie * borrower = this->movie( "Borrower", c.name );
            MovieInternalObject * inner = this->layerNode<MovieInternalObject>( borrower, 1 );

            this->listen( borrower, c.objectIsNone == true ? script->none() : script->instance( "DoorScript" ), script->integer( 7 ) );

            // The movie still enables; only the layer fails.
            ASSERT_TRUE( borrower->enable() );

            for( const std::string & message : c.messages )
            {
                EXPECT_TRUE( logged( message ) ) << env->logger().text();
            }

            EXPECT_FALSE( inner->isActivate() );
            EXPECT_EQ( nullptr, inner->getInternalNode() );

            // A failed compile gives its reference back at once.
            if( c.objectIsNone == true )
            {
                // The compile failed, so the reference went back.
                EXPECT_FALSE( inner->isCompile() );
                EXPECT_EQ( 0u, MovieResources::find<ResourceReference>( "Object" )->countReference() );
            }

            borrower->disable();
            borrower->release();
            // After disable and release, neither case leaves a reference.
            EXPECT_EQ( 0u, MovieResources::find<ResourceReference>( "Object" )->countReference() );
        }

        // Without a movie or a resource nothing is asked.
        MovieInternalObject * lonely = static_cast<MovieInternalObject *>(env->create( "MovieInternalObject", "Lonely" ));
        EXPECT_FALSE( lonely->compile() );
        EXPECT_TRUE( logged( "MovieInternalObject::_compile 'Lonely' movie not setup" ) );
        // With a movie set but still no resource, the compile fails again with another message.
        lonely->setMovie( this->node( "Owner" ) );
        EXPECT_FALSE( lonely->compile() );
        EXPECT_TRUE( logged( "MovieInternalObject::_compile 'Lonely' resource not setup" ) );
        lonely->destroy();
    }

    TEST_F( MovieLookupsTest, AGyroscopeFollowsItsParentsPlaceButNotItsTurnOrSize )
    {
        Node * parent = env->create( "Node", "Parent" );
        // The parent sits at (10, 20), turned about X by about π/2 and scaled by 2.
        parent->setLocalPosition( mt::vec3f( 10.f, 20.f, 0.f ) );
        parent->setOrientationX( 1.5707964f );
        parent->setScale( mt::vec3f( 2.f, 2.f, 1.f ) );

        Gyroscope * gyroscope = static_cast<Gyroscope *>(env->create( "Gyroscope", "Gyro" ));
        gyroscope->setLocalPosition( mt::vec3f( 3.f, 4.f, 0.f ) );
        gyroscope->setScale( mt::vec3f( 1.5f, 1.5f, 1.f ) );
        parent->addChildren( gyroscope );

        Node * child = env->create( "Node", "Child" );
        child->setLocalPosition( mt::vec3f( 2.f, 0.f, 0.f ) );
        gyroscope->addChildren( child );

        const mt::mat4f & world = gyroscope->getWorldMatrix();
        // The gyroscope's world place is the parent's position plus its own local one, neither
        // scaled nor turned: 10 + 3 = 13 and 20 + 4 = 24.
        EXPECT_FLOAT_EQ( 13.f, world.v3.x );
        EXPECT_FLOAT_EQ( 24.f, world.v3.y );
        // The first axis carries only the gyroscope's own scale of 1.5 and no turn.
        EXPECT_FLOAT_EQ( 1.5f, world.v0.x );
        EXPECT_FLOAT_EQ( 0.f, world.v0.y );

        // Its children see the gyroscope's own scale and no rotation.
        EXPECT_FLOAT_EQ( 16.f, child->getWorldPosition().x );
        // The child at local x 2 lands at 13 + 2 × 1.5 = 16, with y unchanged at 24.
        EXPECT_FLOAT_EQ( 24.f, child->getWorldPosition().y );

        // Moving the parent moves it along.
        parent->setLocalPosition( mt::vec3f( 0.f, 0.f, 0.f ) );
        // With the parent at the origin, the gyroscope is at 0 + 3 = 3 and the child at 3 + 2 ×
        // 1.5 = 6.
        EXPECT_FLOAT_EQ( 3.f, gyroscope->getWorldPosition().x );
        EXPECT_FLOAT_EQ( 6.f, child->getWorldPosition().x );

        // Alone, it is its local matrix.
        gyroscope->removeFromParent();
        EXPECT_FLOAT_EQ( 3.f, gyroscope->getWorldPosition().x );
        // Its matrix still holds its 1.5 scale and its position, so it is not the identity.
        EXPECT_TRUE( gyroscope->isIdentityWorldMatrix() == false );

        // The gyroscope was removed from the parent, so each is destroyed on its own.
        parent->destroy();
        gyroscope->destroy();
    }
}
