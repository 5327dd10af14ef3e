#pragma once

#include "Modules/tracelane/graph.h"

#include "Kernel/Scriptable/Scriptable.h"

#include "quillet/python.h"

#include <cstdint>

namespace Tavik
{
    // A graph node made by a script ("PathGraphNode()"). Its script object owns it: the node
    // goes with that object, and graphs that list the node hold the object.
    class PathGraphNode
        : public Scriptable
        , public tracelane::graph_node
    {
    public:
        explicit PathGraphNode( PyObject * _object );
        ~PathGraphNode() override;

    public:
        std::uint32_t getWeight() const
        {
            return weight;
        }

        // The script object that made the node; not counted (it owns the node).
        PyObject * getScriptObject() const
        {
            return m_object;
        }

    protected:
        ScriptObject * _embedded() override;

    protected:
        PyObject * m_object;
    };
}
