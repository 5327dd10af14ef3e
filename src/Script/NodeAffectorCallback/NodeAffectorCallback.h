#pragma once

#include "Script/ScriptCallable/ScriptCallable.h"

#include "Scene/AffectorCallback/AffectorCallback.h"

#include "quillet/python.h"

namespace Tavik
{
    class ServiceProviderInterface;
    class Scriptable;

    // Tells a script callable that the affector a node method started has ended: callable(node,
    // id, isEnd), True when it reached its end, False when it was stopped. Goes back to its pool
    // after its one call, letting go of the callable.
    class NodeAffectorCallback
        : public AffectorCallback
    {
    public:
        NodeAffectorCallback();
        ~NodeAffectorCallback() override;

    public:
        // Takes a reference to _callable; None calls nothing.
        void initialize( ServiceProviderInterface * _serviceProvider, Scriptable * _node, PyObject * _callable );

    public:
        void onAffectorEnd( std::uint32_t _id, bool _isEnd ) override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        Scriptable * m_node;
        ScriptCallable m_callable;
    };
}
