/*
 * Maps (category, prototype) pairs to generators. m_entries stays sorted by category and then
 * prototype for binary search, and each entry holds an index into m_generators, which only grows.
 * addPrototype inserts a new pair or replaces the generator of an existing one, hasPrototype and
 * generatePrototype look pairs up, and visitGenerators walks them in sorted order.
 */
#include "Kernel/Prototype/PrototypeManager.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

#include <algorithm>

SERVICE_FACTORY( PrototypeService, Tavik::PrototypeServiceInterface, Tavik::PrototypeManager )

namespace Tavik
{
    PrototypeManager::PrototypeManager()
    {
    }

    PrototypeManager::~PrototypeManager()
    {
    }

    PrototypeManager::TVectorEntries::const_iterator PrototypeManager::lowerBound_( const tessel::const_string & _category, const tessel::const_string & _prototype ) const
    {
        // The searched value is a placeholder: the lambda captures the key, so the comparison
        // needs only the entry.
        return std::lower_bound( m_entries.begin(), m_entries.end(), nullptr, [&_category, &_prototype]( const Entry & _entry, std::nullptr_t )
        {
            // Orders by category first, then by prototype. With (Node,A), (Node,C) and
            // (Resource,B) stored, a search for (Node,B) stops at (Node,C).
            if( _entry.category < _category )
            {
                return true;
            }

            if( _category < _entry.category )
            {
                return false;
            }

            return _entry.prototype < _prototype;
        } );
    }

    const PrototypeManager::Entry * PrototypeManager::findEntry_( const tessel::const_string & _category, const tessel::const_string & _prototype ) const
    {
        TVectorEntries::const_iterator it_found = this->lowerBound_( _category, _prototype );
        // The lower bound is a match only when both names are equal; in the example above it is
        // (Node,C), so nothing is found.
        if( it_found == m_entries.end() || it_found->category != _category || it_found->prototype != _prototype )
        {
            return nullptr;
        }

        return &*it_found;
    }

    bool PrototypeManager::addPrototype( const tessel::const_string & _category, const tessel::const_string & _prototype, const PrototypeGeneratorInterfacePtr & _generator )
    {
        TVectorEntries::const_iterator it_found = this->lowerBound_( _category, _prototype );

        if( it_found != m_entries.end() && it_found->category == _category && it_found->prototype == _prototype )
        {
            PrototypeGeneratorInterfacePtr & current = m_generators[it_found->index];

            // A replacement is refused only while the current generator still has live objects. A
            // null generator, or one with a count of zero, is overwritten in place and keeps its
            // index.
            if( current != nullptr && current->count() != 0 )
            {
                LOGGER_ERROR( m_serviceProvider )("PrototypeManager::addPrototype add %s:%s alredy exist and use!"
                    , _category.c_str()
                    , _prototype.c_str()
                    );

                return false;
            }

            current = _generator;
        }
        else
        {
            uint32_t index = static_cast<uint32_t>(m_generators.size());
            m_generators.push_back( _generator );
            // Inserting at the lower bound keeps m_entries sorted, and the new generator's index
            // is its position at the end of m_generators.
            m_entries.insert( it_found, Entry{_category, _prototype, index} );
        }

        LOGGER_INFO( m_serviceProvider )("PrototypeManager::addPrototype add %s:%s"
            , _category.c_str()
            , _prototype.c_str()
            );

        return true;
    }

    bool PrototypeManager::hasPrototype( const tessel::const_string & _category, const tessel::const_string & _prototype, PrototypeGeneratorInterfacePtr & _generator ) const
    {
        const Entry * entry = this->findEntry_( _category, _prototype );
        if( entry == nullptr )
        {
            return false;
        }

        // An entry may hold a null generator, and hasPrototype still answers true for it.
        _generator = m_generators[entry->index];

        return true;
    }

    Factorable * PrototypeManager::generatePrototype( const tessel::const_string & _category, const tessel::const_string & _prototype )
    {
        PrototypeGeneratorInterfacePtr generator;
        // A pair that exists with a null generator is also reported as not found.
        if( this->hasPrototype( _category, _prototype, generator ) == false || generator == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("PrototypeManager::generatePrototype prototype %s:%s not found"
                , _category.c_str()
                , _prototype.c_str()
                );

            return nullptr;
        }

        Factorable * object = generator->generate( _category, _prototype );

        return object;
    }

    void PrototypeManager::visitGenerators( VisitorPrototypeGenerator * _visitor ) const
    {
        for( const Entry & entry : m_entries )
        {
            _visitor->visit( entry.category, entry.prototype, m_generators[entry.index] );
        }
    }
}
