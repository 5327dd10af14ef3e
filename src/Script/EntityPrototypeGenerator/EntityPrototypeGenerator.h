#pragma once

#include "Script/ScriptCallable/ScriptCallable.h"
#include "Script/ScriptKeeper/ScriptKeeper.h"

#include "Interface/Kernel/PrototypeGeneratorInterface.h"

#include "Kernel/Eventable/Eventable.h"
#include "Foundation/tessel/const_string.h"

#include "quillet/python.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // Makes the entities of one prototype ("Entity", "Scene" or "Arrow" category). The script's
    // finder names the prototype's script class the first time it is needed; the class's event
    // methods fill the event table that every entity of the prototype shares.
    class EntityPrototypeGenerator
        : public PrototypeGeneratorInterface
        , public Eventable
        , public ScriptKeeper
    {
    public:
        EntityPrototypeGenerator();
        ~EntityPrototypeGenerator() override;

    public:
        // Keeps a reference to _finder.
        void initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _category, const tessel::const_string & _prototype, PyObject * _finder );

        // The prototype's script class (borrowed; the generator keeps it), or null after a
        // logged failure. Nothing is kept after a failure: the next call asks the finder again.
        PyObject * getScriptType();

    public:
        Factorable * generate( const tessel::const_string & _category, const tessel::const_string & _prototype ) override;
        std::uint32_t count() const override;

    public:
        // Not pooled.
        void destroy() override;

    protected:
        // The event table's callables; the finder and the class go by themselves.
        void releaseScript() override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        tessel::const_string m_category;
        tessel::const_string m_prototype;
        ScriptCallable m_finder;
        ScriptCallable m_scriptType;
        std::uint32_t m_count;
    };
}
