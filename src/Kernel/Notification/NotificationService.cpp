/*
 * Keeps observers per notification id. The table holds id and list-index pairs sorted by id, so a
 * lookup is a binary search, while the lists sit in m_lists in the order their ids first appeared.
 * addObserver creates an id's entry on first use, and removeObserver drops one registration and
 * destroys the observer once no list names it. visitObservers passes each observer of an id to a
 * visitor.
 */
#include "Kernel/Notification/NotificationService.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

#include <algorithm>

SERVICE_FACTORY( NotificationService, Tavik::NotificationServiceInterface, Tavik::NotificationService )

namespace Tavik
{
    NotificationService::NotificationService()
    {
    }

    NotificationService::~NotificationService()
    {
        // Observers still registered belong to their owners' shut-down, which has already run or
        // never comes: they are not destroyed here.
    }

    NotificationService::TVectorIdEntries::iterator NotificationService::lowerBound_( uint32_t _id )
    {
        // Returns the first entry whose id is not below _id, which is where that id is or would be
        // inserted.
        return std::lower_bound( m_table.begin(), m_table.end(), _id, []( const IdEntry & _entry, uint32_t _value )
        {
            return _entry.id < _value;
        } );
    }

    NotificationService::TVectorObservers * NotificationService::findObservers_( uint32_t _id )
    {
        TVectorIdEntries::iterator it_found = this->lowerBound_( _id );
        if( it_found == m_table.end() || it_found->id != _id )
        {
            return nullptr;
        }

        // The pointer is into m_lists, and a later addObserver for a new id may grow m_lists and
        // move the list it points to.
        return &m_lists[it_found->index];
    }

    const NotificationService::TVectorObservers * NotificationService::findObservers_( uint32_t _id ) const
    {
        // The non-const lookup changes nothing, so both versions share it.
        return const_cast<NotificationService *>(this)->findObservers_( _id );
    }

    void NotificationService::addObserver( uint32_t _id, Observer * _observer )
    {
        TVectorIdEntries::iterator it_found = this->lowerBound_( _id );
        if( it_found != m_table.end() && it_found->id == _id )
        {
            // The same observer may be pushed twice, and each push is a separate registration.
            m_lists[it_found->index].push_back( _observer );
            return;
        }

        // A new id takes the next list index, and its table entry goes in at the lower bound to
        // keep the table sorted. Adding id 7 and then id 3 gives lists 0 and 1 and the table
        // {3,1},{7,0}.
        uint32_t index = static_cast<uint32_t>(m_lists.size());
        m_lists.emplace_back();
        m_table.insert( it_found, IdEntry{_id, index} );

        m_lists[index].push_back( _observer );
    }

    void NotificationService::removeObserver( uint32_t _id, Observer * _observer )
    {
        TVectorObservers * observers = this->findObservers_( _id );
        if( observers == nullptr )
        {
            return;
        }

        // Only the first matching registration is removed.
        TVectorObservers::iterator it_found = std::find( observers->begin(), observers->end(), _observer );
        if( it_found == observers->end() )
        {
            return;
        }

        observers->erase( it_found );

        // An observer added more than once stays alive while a registration is left: destroying it
        // now would leave that registration pointing at freed memory.
        if( this->isRegistered_( _observer ) == true )
        {
            return;
        }

        _observer->destroy();
    }

    bool NotificationService::isRegistered_( const Observer * _observer ) const
    {
        // Scans every list, since the same observer may also be registered under other ids.
        for( const TVectorObservers & observers : m_lists )
        {
            if( std::find( observers.begin(), observers.end(), _observer ) != observers.end() )
            {
                return true;
            }
        }

        return false;
    }

    void NotificationService::visitObservers( uint32_t _id, VisitorObserver * _visitor )
    {
        TVectorIdEntries::iterator it_found = this->lowerBound_( _id );
        if( it_found == m_table.end() || it_found->id != _id )
        {
            return;
        }

        // Walked by index and re-read each step: an observer that breaks the rule and changes
        // the lists while it is notified cannot make the walk read freed memory.
        uint32_t listIndex = it_found->index;
        for( TVectorObservers::size_type index = 0; index < m_lists[listIndex].size(); ++index )
        {
            Observer * observer = m_lists[listIndex][index];

            if( _visitor->visit( observer ) == false )
            {
                // A failed visit is logged, and the walk goes on to the next observer.
                LOGGER_ERROR( m_serviceProvider )("NotificationService: invalid observer %d", _id);
            }
        }
    }

    uint32_t NotificationService::getIdCount() const
    {
        return static_cast<uint32_t>(m_table.size());
    }

    uint32_t NotificationService::getId( uint32_t _index ) const
    {
        // _index must be below getIdCount().
        return m_table[_index].id;
    }

    uint32_t NotificationService::getObserverCount( uint32_t _id ) const
    {
        const TVectorObservers * observers = this->findObservers_( _id );
        if( observers == nullptr )
        {
            return 0;
        }

        return static_cast<uint32_t>(observers->size());
    }
}
