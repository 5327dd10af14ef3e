#pragma once

#include "Foundation/Factory/Factorable.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/tessel/stl_allocator.h"

#include <vector>

namespace Tavik
{
    class AOIActorProviderInterface;

    // One member of an area of interest: a circle taken from its provider, the actors inside it
    // (each told to the provider once as it enters and once as it leaves), and the links to the
    // actors that may hold this one inside.
    class AOIActor
        : public Factorable
    {
    public:
        AOIActor();
        ~AOIActor() override;

    public:
        void setup( AOIActorProviderInterface * _provider, void * _user );

        AOIActorProviderInterface * getProvider() const
        {
            return m_provider;
        }

        const mt::vec2f & getPosition() const
        {
            return m_position;
        }

        float getRadius() const
        {
            return m_radius;
        }

        void * getUser() const
        {
            return m_user;
        }

        // Set once the area let go of the actor; it takes no more part in updates.
        bool isRemoved() const
        {
            return m_removed;
        }

    public:
        void refresh();

        void addInside( AOIActor * _actor );
        void removeInside( AOIActor * _actor );

        void addNeighbour( AOIActor * _actor );
        void removeNeighbour( AOIActor * _actor );

        // Leaves every actor that holds this one inside (each hears it leave) and drops every
        // link; this actor's own provider hears nothing.
        void unlink();

        void markRemoved()
        {
            m_removed = true;
        }

        bool hasInside( const AOIActor * _actor ) const;

    protected:
        typedef std::vector<AOIActor *, tessel::stl_allocator<AOIActor *>> TVectorActors;

        static bool s_remove( TVectorActors & _actors, AOIActor * _actor );
        static bool s_contains( const TVectorActors & _actors, const AOIActor * _actor );

    protected:
        AOIActorProviderInterface * m_provider;
        mt::vec2f m_position;
        float m_radius;
        void * m_user;

        TVectorActors m_insideActors;
        TVectorActors m_neighbours;

        bool m_removed;
    };
}
