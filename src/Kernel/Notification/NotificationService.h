#pragma once

#include "Interface/Kernel/NotificationServiceInterface.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // "NotificationService": one observer list per notification id, found through a table kept
    // sorted by id. An id keeps its table entry and list once used, even when the list empties.
    class NotificationService
        : public ServiceBase<NotificationServiceInterface>
    {
    public:
        NotificationService();
        ~NotificationService() override;

    public:
        void addObserver( uint32_t _id, Observer * _observer ) override;
        void removeObserver( uint32_t _id, Observer * _observer ) override;
        void visitObservers( uint32_t _id, VisitorObserver * _visitor ) override;

    public:
        // For tests and reports: the ids in table order.
        uint32_t getIdCount() const;
        uint32_t getId( uint32_t _index ) const;
        uint32_t getObserverCount( uint32_t _id ) const;

    private:
        struct IdEntry
        {
            uint32_t id;
            uint32_t index;
        };

        typedef std::vector<IdEntry, tessel::stl_allocator<IdEntry>> TVectorIdEntries;
        typedef std::vector<Observer *, tessel::stl_allocator<Observer *>> TVectorObservers;
        typedef std::vector<TVectorObservers, tessel::stl_allocator<TVectorObservers>> TVectorObserverLists;

        TVectorIdEntries::iterator lowerBound_( uint32_t _id );
        TVectorObservers * findObservers_( uint32_t _id );
        const TVectorObservers * findObservers_( uint32_t _id ) const;
        bool isRegistered_( const Observer * _observer ) const;

    private:
        TVectorIdEntries m_table;
        TVectorObserverLists m_lists;
    };
}
