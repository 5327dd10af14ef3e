#pragma once

#include "Scene/Node/Node.h"

#include "Interface/Scene/NodeServiceInterface.h"

#include "Foundation/Factory/FactoryDefault.h"
#include "Foundation/Factory/FactorableUnique.h"

#include "Support/TestServices.h"

#include <functional>
#include <string>
#include <vector>

namespace Tavik
{
    // A node that writes every hook it hears into a shared journal, and runs an optional
    // action from a chosen hook.
    class TestNode
        : public Node
    {
    public:
        TestNode();
        ~TestNode() override;

    public:
        static std::vector<std::string> & journal();
        static int & alive();

        // Makes a node named _name through the test factory, with the test provider.
        static TestNode * make( const char * _name );

    public:
        std::function<void( TestNode * )> onActivate;
        std::function<void( TestNode * )> onAfterActivate;
        std::function<void( TestNode * )> onUpdate;
        std::function<void( TestNode * )> onRender;
        std::function<bool()> activateResult;

        std::vector<std::pair<Node *, Node *>> changes;

    protected:
        void write_( const char * _hook );

        bool _activate() override;
        void _afterActivate() override;
        void _deactivate() override;
        void _afterDeactivate() override;
        void _update( float _current, float _timing ) override;
        void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override;
        void _changeParent( Node * _oldParent, Node * _newParent ) override;
        void _addChildren( Node * _child ) override;
        void _freeze( bool _value ) override;
        void _invalidateWorldMatrix() override;
        void _release() override;
    };

    // "NodeService" registered and initialised in the test provider, on first use.
    NodeServiceInterface * testNodeService();

    tessel::const_string testName( const char * _text );

    // A node of type T named _name, of type _type, made through a factory of its own with the
    // test provider.
    template<class T>
    T * makeTestNode( const char * _name, const char * _type )
    {
        static FactoryPtr s_factory = new FactorableUnique<FactoryDefault<T>>();

        T * node = static_cast<T *>(s_factory->createObject());
        node->setName( testName( _name ) );
        node->setType( testName( _type ) );
        node->setServiceProvider( TestServices::get().provider() );

        return node;
    }
}
