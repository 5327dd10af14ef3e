/*
 * Tests how an Entity raises its script lifecycle events. The fixture makes a script class, and
 * define() puts a handler on it and registers the handler in one Eventable table shared by every
 * entity the fixture builds. Each handler appends "<entity>.<event>" to the node journal and may
 * run an action, such as destroying the entity. take() reads and clears that journal after leaving
 * out child bookkeeping lines. The tests check where the events fall around the children's own
 * hooks, what happens with no table or a missing handler, that a script error does not stop a
 * step, and how an entity that destroys itself from its own handler is deferred.
 */
#include "Support/Scene/ScriptedNodeTest.h"

#include "Scene/Entity/Entity.h"

namespace Tavik
{
    namespace
    {
        typedef std::vector<std::string> Lines;

        // An entity class whose handlers write "<entity>.<event>" to the node journal, and run
        // an optional action first.
        class EntityTest
            : public ScriptedNodeTest
        {
        protected:
            void SetUp() override
            {
                ScriptedNodeTest::SetUp();

                // The class object every handler from define() is set on, and whose name each
                // entity from entity() takes as its prototype.
                klass = script.instance( "MyEntity" );
            }

            void TearDown() override
            {
                // Parked entities hear onDestroy while their class is still there.
                testNodeService()->clearHomeless();

                // Empties the shared table before the fixture drops its reference to the class.
                events.removeEvents();
                script.decref( klass );

                ScriptedNodeTest::TearDown();
            }

            // Defines the handler _name on the class and registers it in the shared table.
            void define( EventId _event, std::function<void( Entity * )> _action = nullptr, bool _fail = false )
            {
                // The handler's script name, which is also the event part of the journal line:
                // EVENT_ACTIVATE is written "onActivate".
                const char * name = getEventScriptName( _event );

                script.setItem( klass, name, script.callable( name, [this, name, _action, _fail]( TestScriptCall & _call ) -> ScriptObject *
                {
                    // The entity comes from the first call argument; when it is absent the line is
                    // written with "?" for the name.
                    Entity * entity = dynamic_cast<Entity *>(this->objectEntity_( _call ));

                    // Written before the action runs, so a handler that destroys its entity still
                    // records its own event first.
                    TestNode::journal().push_back( std::string( entity != nullptr ? entity->getName().c_str() : "?" ) + "." + name );

                    if( _action )
                    {
                        _action( entity );
                    }

                    // A null return counts as a failed call; the script error test expects it to
                    // show up as "error in onPreparation".
                    return _fail == true ? nullptr : script.none();
                } ) );

                // ASSERT_TRUE in a helper returns only from define, not from the test that called
                // it.
                ASSERT_TRUE( events.registerEventMethod( _event, name, klass, nullptr ) );
            }

            Node * objectEntity_( TestScriptCall & _call )
            {
                if( _call.objects.empty() == true || _call.objects[0]->scriptable == nullptr )
                {
                    return nullptr;
                }

                return dynamic_cast<Node *>(_call.objects[0]->scriptable);
            }

            Entity * entity( const char * _name )
            {
                Entity * entity = makeTestNode<Entity>( _name, "Entity" );
                // Links the entity to the class that define() fills; setScriptEventable then gives
                // it the shared handler table.
                entity->setPrototype( testName( "MyEntity" ) );
                entity->setScriptEventable( &events );

                return entity;
            }

            static Lines take()
            {
                Lines lines;
                for( const std::string & line : TestNode::journal() )
                {
                    // Leaves out the lines children write when they are attached or their matrices
                    // change, so the expectations list only lifecycle events and activation hooks.
                    if( line.find( ".invalidateWorldMatrix" ) == std::string::npos && line.find( ".addChildren" ) == std::string::npos )
                    {
                        lines.push_back( line );
                    }
                }

                TestNode::journal().clear();

                return lines;
            }

            Eventable events;
            ScriptObject * klass = nullptr;
        };

        // The events in the order the lifecycle test expects them.
        const EventId s_lifeCycle[] = {
            EVENT_CREATE, EVENT_COMPILE, EVENT_PREPARATION, EVENT_ACTIVATE,
            EVENT_PREPARATION_DEACTIVATE, EVENT_DEACTIVATE, EVENT_RELEASE, EVENT_DESTROY
        };

        TEST_F( EntityTest, TheScriptSeesTheLifeCycleAroundTheChildren )
        {
            for( EventId event : s_lifeCycle )
            {
                this->define( event );
            }

            Entity * hero = this->entity( "Hero" );
            hero->addChildren( TestNode::make( "a" ) );
            hero->addChildren( TestNode::make( "b" ) );

            hero->onCreate();
            EXPECT_EQ( Lines( {"Hero.onCreate"} ), take() );

            ASSERT_TRUE( hero->enable() );
            // The children are activated between onPreparation and onActivate, each fully before
            // the next. Destruction goes the other way: onDestroy first, then the children's
            // release, then onRelease.
            EXPECT_EQ( Lines( {"Hero.onCompile", "Hero.onPreparation", "a.activate", "a.afterActivate", "b.activate", "b.afterActivate", "Hero.onActivate"} ), take() );

            hero->disable();
            EXPECT_EQ( Lines( {"Hero.onPreparationDeactivate", "a.deactivate", "a.afterDeactivate", "b.deactivate", "b.afterDeactivate", "Hero.onDeactivate"} ), take() );

            hero->destroy();
            EXPECT_EQ( Lines( {"Hero.onDestroy", "a.release", "b.release", "Hero.onRelease"} ), take() );

            // Every event went out with the entity's own script object, which is cut loose now.
            EXPECT_TRUE( script.errors().empty() );
        }

        TEST_F( EntityTest, WithoutATableOrAHandlerNothingIsRaised )
        {
            this->define( EVENT_ACTIVATE );

            Entity * bare = this->entity( "Bare" );
            // Bare has no table, so it raises nothing. Partial has the table, but only onActivate
            // is defined, so that is the only line. Neither case is logged.
            bare->setScriptEventable( nullptr );

            Entity * partial = this->entity( "Partial" );

            for( Entity * entity : {bare, partial} )
            {
                entity->onCreate();
                entity->enable();
                entity->destroy();
            }

            EXPECT_EQ( Lines( {"Partial.onActivate"} ), take() );
            EXPECT_TRUE( logger.take().empty() );
        }

        TEST_F( EntityTest, AScriptErrorDoesNotStopTheStep )
        {
            this->define( EVENT_PREPARATION, nullptr, true );
            this->define( EVENT_ACTIVATE );

            Entity * hero = this->entity( "Hero" );
            // The failing onPreparation handler is recorded as a script error, yet enabling still
            // succeeds and onActivate is still raised.
            EXPECT_TRUE( hero->enable() );
            EXPECT_TRUE( hero->isActivate() );
            EXPECT_EQ( Lines( {"Hero.onPreparation", "Hero.onActivate"} ), take() );
            EXPECT_EQ( Lines( {"error in onPreparation"} ), script.errors() );

            hero->destroy();
        }

        // An entity destroyed by its own handler during a step is parked, released and left
        // inactive; onDestroy comes when the node service destroys it.
        TEST_F( EntityTest, DestroyFromItsOwnHandlerIsDeferred )
        {
            struct Case
            {
                EventId event;
                Lines lines;
            };

            // Each case destroys the entity from one handler. Enabling then fails, and the steps
            // still run show how far the entity had got: after onActivate it is deactivated and
            // released, after onPreparation or onCompile it is only released.
            const Case cases[] = {
                {EVENT_ACTIVATE, {"Hero.onCompile", "Hero.onPreparation", "Hero.onActivate", "Hero.onPreparationDeactivate", "Hero.onDeactivate", "Hero.onRelease"}},
                {EVENT_PREPARATION, {"Hero.onCompile", "Hero.onPreparation", "Hero.onRelease"}},
                {EVENT_COMPILE, {"Hero.onCompile", "Hero.onRelease"}},
            };

            for( const Case & c : cases )
            {
                // Clears the previous case's registrations before defining them again for this
                // case.
                events.removeEvents();

                for( EventId event : s_lifeCycle )
                {
                    // Only the handler for the case's event gets the destroying action; every
                    // other event keeps a handler that just journals.
                    this->define( event, event == c.event ? []( Entity * _entity ) { _entity->destroy(); } : std::function<void( Entity * )>() );
                }

                Entity * hero = this->entity( "Hero" );

                EXPECT_FALSE( hero->enable() ) << getEventName( c.event );
                EXPECT_EQ( c.lines, take() ) << getEventName( c.event );
                EXPECT_TRUE( testNodeService()->isHomeless( hero ) ) << getEventName( c.event );
                EXPECT_FALSE( hero->isActivate() ) << getEventName( c.event );
                EXPECT_FALSE( hero->isCompile() ) << getEventName( c.event );

                // The parked entity hears onDestroy only now, when the node service destroys it.
                testNodeService()->clearHomeless();
                EXPECT_EQ( Lines( {"Hero.onDestroy"} ), take() ) << getEventName( c.event );
            }
        }
    }
}
