/*
 * Tests how scenes, layers and plain nodes find each other as the tree is built and changed: which
 * layer is a scene's main one, which scene and layer a node reaches, when a layer activates, how a
 * scene under another scene's layer becomes its sub-scene, how application events pass from a
 * scene to its sub-scenes, and how a camera position uses a view matrix. The SceneTest fixture
 * makes named scenes and layers through makeTestNode and remembers the root scenes it destroys
 * after each test. listen hangs a script handler on a scene whose calls are written as lines, and
 * take hands those lines back and empties the journal. Nodes left outside a root scene are
 * destroyed by the test itself.
 */
#include "Support/Scene/ScriptedNodeTest.h"

#include "Scene/Layer/Layer.h"
#include "Scene/RenderCamera/RenderCamera.h"
#include "Scene/Scene/Scene.h"

#include <functional>

namespace Tavik
{
    namespace
    {
        // The handler call journal: one "<scene>.<key>(args)" string per call, in the order the
        // calls happen.
        typedef std::vector<std::string> Lines;

        // Builds on ScriptedNodeTest for makeTestNode, the script helpers and the logger, and adds
        // root tracking and a handler journal.
        class SceneTest
            : public ScriptedNodeTest
        {
        protected:
            // Nodes still under a root scene are left to this loop, so tests destroy only nodes
            // they took out of a scene or never placed in one.
            void TearDown() override
            {
                for( Node * node : m_roots )
                {
                    node->destroy();
                }

                // The roots are destroyed first, and only then does the base fixture's own
                // teardown run.
                ScriptedNodeTest::TearDown();
            }

            // Pass _root as false for a scene that will be placed under another node: that scene
            // goes with its parent's subtree and must not be destroyed a second time here.
            Scene * scene( const char * _name, bool _root = true )
            {
                Scene * scene = makeTestNode<Scene>( _name, "Scene" );

                if( _root == true )
                {
                    m_roots.push_back( scene );
                }

                return scene;
            }

            // Layers are made with the "Layer2D" type and their main flag set before placement, so
            // a main layer that joins a scene can become its main layer at once.
            Layer * layer( const char * _name, bool _main = false )
            {
                Layer * layer = makeTestNode<Layer>( _name, "Layer2D" );
                layer->setMain( _main );

                return layer;
            }

            // Registers on _scene, through its keyword arguments, a handler of _key that writes
            // "<scene>.<key>(args)" and answers _answer (a new reference handed over).
            void listen( Scene * _scene, const char * _key, ScriptObject * _answer )
            {
                // For a scene named "Sub" the prefix is "Sub.", which begins every line its
                // handler writes.
                std::string prefix = std::string( _scene->getName().c_str() ) + ".";

                // The dict holds a single item, _key mapped to a callable; setEventListener reads
                // the scene's events from these keyword arguments.
                ScriptObject * kwds = script.dict();
                script.setItem( kwds, _key, script.callable( _key, [this, prefix, _answer]( TestScriptCall & _call ) -> ScriptObject *
                {
                    // Worked example: a call to "onFocus" on scene "Second" with the one argument
                    // "True" builds "Second.onFocus(True)".
                    std::string line = prefix + _call.callable->name + "(";
                    for( std::size_t index = 0; index != _call.args.size(); ++index )
                    {
                        line += (index == 0 ? "" : ", ") + _call.args[index];
                    }

                    m_lines.push_back( line + ")" );

                    // Every call hands the caller a new reference to the same answer object.
                    script.incref( _answer );

                    return _answer;
                } ) );

                _scene->setEventListener( kwds );

                // setEventListener is expected to take every item it accepts out of the dict; an
                // item left behind fails the test.
                EXPECT_TRUE( kwds->items.empty() );

                // The dict and the reference to _answer passed in by the caller are both released
                // once the listener is set.
                script.decref( kwds );
                script.decref( _answer );
            }

            // Swapping with an empty vector returns every line so far and leaves the journal
            // empty, so each check sees only calls made since the previous take.
            Lines take()
            {
                Lines lines;
                lines.swap( m_lines );

                return lines;
            }

        private:
            // Root scenes destroyed in TearDown, in the order they were made.
            std::vector<Node *> m_roots;
            Lines m_lines;
        };

        TEST_F( SceneTest, AMainLayerPlacedInASceneIsItsMainLayer )
        {
            Scene * scene = this->scene( "Scene" );
            Layer * main = this->layer( "Main", true );
            Layer * other = this->layer( "Other" );

            // A layer without the main flag joins the scene and reaches it, yet the scene still
            // has no main layer.
            scene->addChildren( other );
            EXPECT_EQ( nullptr, scene->getMainLayer() );
            EXPECT_EQ( scene, other->getScene() );

            // Placing a layer whose main flag is already set makes it the scene's main layer.
            scene->addChildren( main );
            EXPECT_EQ( main, scene->getMainLayer() );

            // Clearing the flag leaves the main layer; setting it on a layer of the scene moves it.
            main->setMain( false );
            EXPECT_EQ( main, scene->getMainLayer() );

            other->setMain( true );
            EXPECT_EQ( other, scene->getMainLayer() );

            // A main layer that is no longer the main one leaves the main one alone.
            main->setMain( true );
            other->setMain( false );
            EXPECT_EQ( main, scene->getMainLayer() );
            other->setMain( true );
            // setMainLayer picks the main layer directly; afterwards removing the other layer
            // leaves it alone and clears that layer's scene.
            scene->setMainLayer( main );
            scene->removeChildren( other );
            EXPECT_EQ( main, scene->getMainLayer() );
            EXPECT_EQ( nullptr, other->getScene() );

            // Removing the main layer itself leaves the scene with none.
            scene->removeChildren( main );
            EXPECT_EQ( nullptr, scene->getMainLayer() );

            // Both layers were taken out of the scene, so the fixture's TearDown no longer reaches
            // them and the test destroys them.
            other->destroy();
            main->destroy();
        }

        TEST_F( SceneTest, NodesReachTheSceneThroughTheirLayer )
        {
            Scene * scene = this->scene( "Scene" );
            Layer * layer = this->layer( "Layer" );
            TestNode * direct = TestNode::make( "direct" );
            TestNode * group = TestNode::make( "group" );
            TestNode * deep = TestNode::make( "deep" );

            scene->addChildren( direct );
            group->addChildren( deep );
            layer->addChildren( group );

            // A layer reports itself as its layer, and deep reaches the layer through group; with
            // no scene above the layer, deep reaches no scene.
            EXPECT_EQ( layer, layer->getLayer() );
            EXPECT_EQ( layer, deep->getLayer() );
            EXPECT_EQ( nullptr, deep->getScene() );

            // Once the layer joins the scene, every node below the layer reaches that scene at
            // once.
            scene->addChildren( layer );

            EXPECT_EQ( scene, deep->getScene() );
            EXPECT_EQ( scene, scene->getScene() );
            // Directly under the scene, with no layer between, there is no scene to reach.
            EXPECT_EQ( nullptr, direct->getScene() );

            // A layer anywhere below a node that reaches the scene finds it; below one that
            // reaches none it finds none.
            Layer * nested = this->layer( "Nested", true );
            group->addChildren( nested );
            EXPECT_EQ( scene, nested->getScene() );
            EXPECT_EQ( nested, scene->getMainLayer() );

            // The orphan's main flag has no effect: it reaches no scene, so the scene keeps the
            // nested layer as its main one.
            Layer * orphan = this->layer( "Orphan", true );
            direct->addChildren( orphan );
            EXPECT_EQ( nullptr, orphan->getScene() );
            EXPECT_EQ( nested, scene->getMainLayer() );
        }

        // Every node of a subtree follows it: the layer it joins, the one it moves to, none once
        // it leaves.
        TEST_F( SceneTest, ASubtreeTakesTheLayerOfWhereItJoinsAtEveryDepth )
        {
            Scene * scene = this->scene( "Scene" );
            Layer * first = this->layer( "First" );
            Layer * second = this->layer( "Second" );
            scene->addChildren( first );
            scene->addChildren( second );

            TestNode * group = TestNode::make( "group" );
            TestNode * leaf = TestNode::make( "leaf" );
            TestNode * branch = TestNode::make( "branch" );
            TestNode * deep = TestNode::make( "deep" );
            branch->addChildren( deep );
            group->addChildren( leaf );
            group->addChildren( branch );

            // The four nodes checked after each step: the subtree root, its leaf, the branch, and
            // the node two levels down.
            const Node * subtree[] = {group, leaf, branch, deep};

            // Each step moves the whole subtree once and names the layer every node of it should
            // report afterwards; the steps run in order on the same subtree.
            const struct
            {
                const char * name;
                std::function<void()> move;
                Layer * layer;
            } steps[] = {
                {"join", [&]() { first->addChildren( group ); }, first},
                {"move", [&]() { second->addChildrenFront( group ); }, second},
                {"leave", [&]() { group->removeFromParent(); }, nullptr}
            };

            for( const auto & step : steps )
            {
                // Tags any failure with the step's name, so a failing node shows both the step and
                // its own name.
                SCOPED_TRACE( step.name );

                step.move();

                for( const Node * node : subtree )
                {
                    EXPECT_EQ( step.layer, node->getLayer() ) << node->getName().c_str();
                }
            }

            // The last step took group out of every layer, so the test destroys it and its three
            // descendants with it.
            group->destroy();
        }

        TEST_F( SceneTest, ALayerWithoutSceneIsNotActivated )
        {
            Layer * lonely = this->layer( "Lonely" );
            TestNode * child = TestNode::make( "child" );
            lonely->addChildren( child );

            TestNode * root = TestNode::make( "root" );
            root->addChildren( lonely );

            // root is a plain node, not a scene, so the layer below it has no scene to set up.
            root->enable();

            EXPECT_TRUE( root->isActivate() );
            // Neither the layer without a scene nor its child is activated, and the layer logs the
            // error checked below.
            EXPECT_FALSE( lonely->isActivate() );
            EXPECT_FALSE( child->isActivate() );
            EXPECT_TRUE( logger.contains( LM_ERROR, "Layer::_activate Lonely not setup scene!" ) );

            // root was never a fixture root scene, so the test destroys it along with the layer
            // and child.
            root->destroy();
        }

        TEST_F( SceneTest, ASceneUnderALayerOfAnotherSceneIsItsSubScene )
        {
            Scene * parent = this->scene( "Parent" );
            Layer * layer = this->layer( "Layer" );
            parent->addChildren( layer );

            // Made with _root false because it will sit under the parent's layer and go with the
            // parent's subtree.
            Scene * sub = this->scene( "Sub", false );
            this->listen( sub, "onSubScene", script.none() );

            // The parent's embed is taken before the move so the check below can see it still
            // wraps the parent after the handler has run.
            ScriptObject * parentEmbed = parent->getEmbed();

            layer->addChildren( sub );

            EXPECT_EQ( parent, sub->getParentScene() );
            EXPECT_TRUE( sub->isSubScene() );
            // onSubScene is called once, and its one argument is the parent scene, written as
            // "<Scene object>".
            EXPECT_EQ( Lines( {"Sub.onSubScene(<Scene object>)"} ), this->take() );
            EXPECT_EQ( static_cast<Scriptable *>(parent), parentEmbed->scriptable );

            // Taken out, it keeps its parent scene; placed under a node that reaches none, it loses it.
            layer->removeChildren( sub );
            EXPECT_EQ( parent, sub->getParentScene() );

            TestNode * plain = TestNode::make( "plain" );
            // A plain node reaches no scene, so sub loses its parent scene, and no handler is
            // called for the move.
            plain->addChildren( sub );
            EXPECT_EQ( nullptr, sub->getParentScene() );
            EXPECT_TRUE( this->take().empty() );

            // sub now hangs under plain and was not a fixture root, so destroying plain takes it
            // down too.
            plain->destroy();
        }

        TEST_F( SceneTest, ApplicationEventsGoToDirectSubScenesUntilOneIsHandled )
        {
            Scene * root = this->scene( "Root" );
            Scene * first = this->scene( "First", false );
            Scene * second = this->scene( "Second", false );
            Scene * deep = this->scene( "Deep", false );
            Layer * layer = this->layer( "Layer" );

            // first and second are direct children of the root scene; deep sits under the root's
            // layer, one level further down.
            root->addChildren( first );
            root->addChildren( layer );
            root->addChildren( second );
            layer->addChildren( deep );

            this->listen( root, "onAppMouseLeave", script.boolean( false ) );
            this->listen( first, "onAppMouseLeave", script.boolean( true ) );
            this->listen( second, "onAppMouseLeave", script.none() );
            this->listen( deep, "onAppMouseLeave", script.boolean( false ) );

            // Root answers False, so the event goes to first and then second, in child order;
            // first answering True does not keep second from being called, and deep, reached only
            // through a layer, hears nothing.
            root->onAppMouseLeave();
            EXPECT_EQ( Lines( {"Root.onAppMouseLeave()", "First.onAppMouseLeave()", "Second.onAppMouseLeave()"} ), this->take() );
            // second answers None where a boolean is required, and the mismatch is logged as an
            // error.
            EXPECT_TRUE( logger.contains( LM_ERROR, "Eventable: 'EVENT_APP_MOUSE_LEAVE' '<function onAppMouseLeave>' must return 'b', but return 'None'" ) );

            // Handled at the top: nobody below hears it.
            this->listen( root, "onAppMouseEnter", script.boolean( true ) );
            this->listen( first, "onAppMouseEnter", script.boolean( false ) );
            root->onAppMouseEnter();
            EXPECT_EQ( Lines( {"Root.onAppMouseEnter()"} ), this->take() );

            // Root has no onFocus handler and first none either; only second writes, once for each
            // call, with the flag as its argument.
            this->listen( second, "onFocus", script.boolean( false ) );
            root->onFocus( true );
            root->onFocus( false );
            EXPECT_EQ( Lines( {"Second.onFocus(True)", "Second.onFocus(False)"} ), this->take() );

            // removeEventListener takes the scene's events back.
            root->removeEventListener();
            root->onAppMouseEnter();
            EXPECT_EQ( Lines( {"First.onAppMouseEnter()"} ), this->take() );
        }

        TEST_F( SceneTest, ScreenPositionsUseTheViewTranslationRow )
        {
            Scene * scene = this->scene( "Scene" );
            Layer * layer = this->layer( "Layer" );
            TestNode * node = TestNode::make( "node" );
            TestNode * loose = TestNode::make( "loose" );

            // Only node sits under a layer in the scene; loose stays outside any layer.
            scene->addChildren( layer );
            layer->addChildren( node );
            node->setLocalPosition( mt::vec3f( 2.f, 3.f, 0.f ) );
            loose->setLocalPosition( mt::vec3f( 2.f, 3.f, 0.f ) );

            // A quarter turn (x goes to y, y to -x) and then a shift by (100, 50), applied to row
            // vectors: p' = p * V, the shift in the last row.
            const float elements[16] = {
                0.f, 1.f, 0.f, 0.f,
                -1.f, 0.f, 0.f, 0.f,
                0.f, 0.f, 1.f, 0.f,
                100.f, 50.f, 0.f, 1.f
            };

            // The sixteen elements are copied in the order laid out above, so the last four give
            // the shift row.
            mt::mat4f view;
            std::copy( elements, elements + 16, view.buff() );

            mt::mat4f identity;
            mt::ident_m4( identity );

            RenderCamera camera;
            // Only the third matrix given to the camera differs from the identity.
            camera.initialize( identity, identity, view, Viewport(), tessel::const_string(), true );

            // (2, 3) turns to (-3, 2), then moves to (97, 52).
            mt::vec2f screen = node->getCameraPosition( &camera );
            EXPECT_FLOAT_EQ( 97.f, screen.x );
            EXPECT_FLOAT_EQ( 52.f, screen.y );

            // Without a layer: the world position.
            mt::vec2f world = loose->getCameraPosition( &camera );
            EXPECT_FLOAT_EQ( 2.f, world.x );
            EXPECT_FLOAT_EQ( 3.f, world.y );

            loose->destroy();
        }
    }
}
