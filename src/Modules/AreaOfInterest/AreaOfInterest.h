#pragma once

#include "Modules/AOIActor/AOIActor.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Foundation/tessel/intrusive_ptr.h"
#include "Foundation/tessel/intrusive_ptr_base.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class AOIActorProviderInterface;

    // A set of actors that learn, once per update, which other actors have entered or left their
    // circles. Counted: the module and the triggers that use it hold it, so it stays whole while
    // any of them may still reach it. Removed, it lets go of all its actors and takes no new ones.
    class AreaOfInterest
        : public tessel::intrusive_ptr_base<AreaOfInterest>
    {
    public:
        AreaOfInterest();
        ~AreaOfInterest();

        AreaOfInterest( const AreaOfInterest & ) = delete;
        AreaOfInterest & operator = ( const AreaOfInterest & ) = delete;

    public:
        // Joins the update after the next merge; null once the area is removed.
        AOIActor * createActor( AOIActorProviderInterface * _provider, void * _user );

        // Unlinks the actor at once (the actors that held it hear it leave); it is destroyed at
        // the start of the next update.
        void removeActor( AOIActor * _actor );

        void update();

        // Destroys every actor without a word to anyone; safe from inside the area's own hooks,
        // where the actors go once the hooks are done.
        void remove();

        bool isRemoved() const
        {
            return m_removed;
        }

    public:
        std::uint32_t getActorCount() const
        {
            return static_cast<std::uint32_t>( m_actors.size() );
        }

    protected:
        void destroyActors_();
        void leave_();

    protected:
        typedef std::vector<AOIActor *, tessel::stl_allocator<AOIActor *>> TVectorActors;

        TVectorActors m_actors;
        TVectorActors m_pendingActors;
        TVectorActors m_removedActors;

        FactoryPoolStore<AOIActor, 32> m_actorPool;

        // Updates and removals under way; the actors are not destroyed until none is.
        std::uint32_t m_busy;
        bool m_removed;
    };

    typedef tessel::intrusive_ptr<AreaOfInterest> AreaOfInterestPtr;
}
