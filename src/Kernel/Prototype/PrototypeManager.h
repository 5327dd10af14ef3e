/*
 * Declares the prototype service: sorted entries of category and prototype names, each pointing by
 * index into a separate vector of generators. Replacing a generator therefore leaves the entry and
 * its place in the sort alone.
 */
#pragma once

#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // "PrototypeService": (category, prototype) entries kept sorted for binary search, each
    // pointing at its generator. Entries are never removed; a generator whose objects are all
    // gone may be replaced.
    class PrototypeManager
        : public ServiceBase<PrototypeServiceInterface>
    {
    public:
        PrototypeManager();
        ~PrototypeManager() override;

    public:
        bool addPrototype( const tessel::const_string & _category, const tessel::const_string & _prototype, const PrototypeGeneratorInterfacePtr & _generator ) override;
        bool hasPrototype( const tessel::const_string & _category, const tessel::const_string & _prototype, PrototypeGeneratorInterfacePtr & _generator ) const override;
        Factorable * generatePrototype( const tessel::const_string & _category, const tessel::const_string & _prototype ) override;
        void visitGenerators( VisitorPrototypeGenerator * _visitor ) const override;

    private:
        // One stored pair; the same pair never appears twice, because addPrototype reuses an
        // existing entry.
        struct Entry
        {
            tessel::const_string category;
            tessel::const_string prototype;
            // The position of this pair's generator in m_generators, fixed once set because
            // m_generators only grows.
            uint32_t index;
        };

        typedef std::vector<Entry, tessel::stl_allocator<Entry>> TVectorEntries;
        typedef std::vector<PrototypeGeneratorInterfacePtr, tessel::stl_allocator<PrototypeGeneratorInterfacePtr>> TVectorGenerators;

        // Where the pair is, or would be inserted, in m_entries.
        TVectorEntries::const_iterator lowerBound_( const tessel::const_string & _category, const tessel::const_string & _prototype ) const;
        // Null when the pair is not stored.
        const Entry * findEntry_( const tessel::const_string & _category, const tessel::const_string & _prototype ) const;

    private:
        TVectorEntries m_entries;
        // Indexed by Entry::index, not in entry order.
        TVectorGenerators m_generators;
    };
}
