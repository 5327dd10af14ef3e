/*
 * Holds a node and a callable from initialize until the affector ends, then calls the callable
 * once with the node's script object. The call is skipped when the callable is null or None, the
 * node is null, or the script service or the node's embed is missing.
 */
#include "Script/NodeAffectorCallback/NodeAffectorCallback.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Script/ScriptServiceInterface.h"

#include "Kernel/Scriptable/Scriptable.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    NodeAffectorCallback::NodeAffectorCallback()
        : m_serviceProvider( nullptr )
        , m_node( nullptr )
    {
    }

    NodeAffectorCallback::~NodeAffectorCallback()
    {
    }

    void NodeAffectorCallback::initialize( ServiceProviderInterface * _serviceProvider, Scriptable * _node, PyObject * _callable )
    {
        m_serviceProvider = _serviceProvider;
        m_node = _node;
        m_callable.set( _callable );
    }

    void NodeAffectorCallback::onAffectorEnd( std::uint32_t _id, bool _isEnd )
    {
        PyObject * callable = m_callable.get();

        if( callable != nullptr && callable != Py_None && m_node != nullptr )
        {
            ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

            ScriptObject * embed = m_node->getEmbed();

            if( scriptService != nullptr && embed != nullptr )
            {
                // The embed goes first as an object, then the id as an int, then the end flag.
                scriptService->invokeCallable( scriptobject( callable ), "(OiO)", embed, (int)_id, _isEnd == true ? Py_True : Py_False );
            }
        }

        // Runs on every path, the skipped call included, so nothing may touch the members
        // afterwards.
        this->destroy();
    }
}
