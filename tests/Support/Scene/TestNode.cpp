/*
 * Journaling test nodes: each hook override writes "name.hook" to a shared journal, then may run a
 * callback a test set, and some forward to Node. The constructor and destructor keep a live count,
 * so a test can see whether nodes were destroyed. make builds through one program-long factory;
 * testNodeService builds the node service once, on first call, and finalises it at program exit;
 * testName stringizes through the test provider.
 */
#include "Support/Scene/TestNode.h"

#include "Support/TestServices.h"

#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cstring>


namespace Tavik
{
    TestNode::TestNode()
    {
        // alive() is made minus destroyed, across every TestNode, including those from
        // makeTestNode<TestNode>.
        ++alive();
    }

    TestNode::~TestNode()
    {
        --alive();
    }

    std::vector<std::string> & TestNode::journal()
    {
        static std::vector<std::string> s_journal;
        return s_journal;
    }

    int & TestNode::alive()
    {
        static int s_alive = 0;
        return s_alive;
    }

    TestNode * TestNode::make( const char * _name )
    {
        // Each node holds a reference on the factory; this one holds it for the program.
        static FactoryPtr s_factory = new FactorableUnique<FactoryDefault<TestNode>>();

        TestNode * node = static_cast<TestNode *>(s_factory->createObject());
        node->setName( testName( _name ) );
        node->setServiceProvider( TestServices::get().provider() );

        return node;
    }

    void TestNode::write_( const char * _hook )
    {
        journal().push_back( std::string( m_name.c_str() ) + "." + _hook );
    }

    bool TestNode::_activate()
    {
        this->write_( "activate" );

        // Runs after the journal line, so a callback that touches other nodes journals after
        // "activate".
        if( onActivate )
        {
            onActivate( this );
        }

        // When activateResult is set its value is returned and Node::_activate is not called at
        // all.
        if( activateResult )
        {
            return activateResult();
        }

        return Node::_activate();
    }

    void TestNode::_afterActivate()
    {
        // Node's own _afterActivate is not called here.
        this->write_( "afterActivate" );

        if( onAfterActivate )
        {
            onAfterActivate( this );
        }
    }

    void TestNode::_deactivate()
    {
        this->write_( "deactivate" );

        Node::_deactivate();
    }

    void TestNode::_afterDeactivate()
    {
        this->write_( "afterDeactivate" );
    }

    void TestNode::_update( float _current, float _timing )
    {
        (void)_current;
        (void)_timing;

        this->write_( "update" );

        if( onUpdate )
        {
            onUpdate( this );
        }
    }

    void TestNode::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        (void)_viewport;
        (void)_camera;

        this->write_( "render" );

        if( onRender )
        {
            onRender( this );
        }
    }

    void TestNode::_changeParent( Node * _oldParent, Node * _newParent )
    {
        // Parent changes are kept as (old, new) pairs in order, and write no journal line.
        changes.emplace_back( _oldParent, _newParent );
    }

    void TestNode::_addChildren( Node * _child )
    {
        (void)_child;

        this->write_( "addChildren" );
    }

    void TestNode::_freeze( bool _value )
    {
        // One hook, two journal words, chosen by the new value.
        this->write_( _value == true ? "freeze" : "unfreeze" );

        Node::_freeze( _value );
    }

    void TestNode::_invalidateWorldMatrix()
    {
        this->write_( "invalidateWorldMatrix" );
    }

    void TestNode::_release()
    {
        this->write_( "release" );
    }

    NodeServiceInterface * testNodeService()
    {
        // Finalised before the provider goes, so that parked nodes are not leaked.
        struct Holder
        {
            Holder()
            {
                TestServices & services = TestServices::get();
                // The prototype service is added before the node service is made and initialised.
                services.add<PrototypeServiceInterface>( &serviceCreatePrototypeService );

                service = services.add<NodeServiceInterface>( &serviceCreateNodeService );
                service->setServiceProvider( services.provider() );
                service->initialize();
            }

            ~Holder()
            {
                service->finalize();
            }

            NodeServiceInterface * service;
        };

        // Built on the first call only; later calls return the same service.
        static Holder s_holder;

        return s_holder.service;
    }

    tessel::const_string testName( const char * _text )
    {
        TestServices::get().stringizeService();

        return Helper::stringizeString( TestServices::get().provider(), _text, std::strlen( _text ) );
    }
}
