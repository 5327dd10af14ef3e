/*
 * Keeps one area-of-interest actor's circle and two unordered lists. The inside list holds the
 * actors within its circle, and each change to it goes to the provider. The neighbour list holds
 * links that let a removed actor find every actor that may hold it.
 */
#include "Modules/AOIActor/AOIActor.h"
#include "Modules/AOIActor/AOIActorProviderInterface.h"

#include <algorithm>

namespace Tavik
{
    AOIActor::AOIActor()
        : m_provider( nullptr )
        , m_position( 0.f, 0.f )
        , m_radius( 0.f )
        , m_user( nullptr )
        , m_removed( false )
    {
    }

    AOIActor::~AOIActor()
    {
    }

    void AOIActor::setup( AOIActorProviderInterface * _provider, void * _user )
    {
        m_provider = _provider;
        m_user = _user;
    }

    void AOIActor::refresh()
    {
        // Needs setup first: the provider is read unchecked.
        m_position = m_provider->getAOIPosition();
        m_radius = m_provider->getAOIRadius();
    }

    bool AOIActor::s_remove( TVectorActors & _actors, AOIActor * _actor )
    {
        // Linear search; removal by swap with the last element, so order is not kept.
        TVectorActors::iterator it = std::find( _actors.begin(), _actors.end(), _actor );

        if( it == _actors.end() )
        {
            return false;
        }

        // The last element takes the freed place.
        *it = _actors.back();
        _actors.pop_back();

        return true;
    }

    bool AOIActor::s_contains( const TVectorActors & _actors, const AOIActor * _actor )
    {
        return std::find( _actors.begin(), _actors.end(), _actor ) != _actors.end();
    }

    bool AOIActor::hasInside( const AOIActor * _actor ) const
    {
        return s_contains( m_insideActors, _actor );
    }

    void AOIActor::addInside( AOIActor * _actor )
    {
        // A repeat add is ignored, so the enter hook fires once per stay.
        if( s_contains( m_insideActors, _actor ) == true )
        {
            return;
        }

        m_insideActors.push_back( _actor );

        m_provider->onAOIActorEnter( _actor );
    }

    void AOIActor::removeInside( AOIActor * _actor )
    {
        // Removing an actor that was not inside stays silent: no leave hook.
        if( s_remove( m_insideActors, _actor ) == false )
        {
            return;
        }

        m_provider->onAOIActorLeave( _actor );
    }

    void AOIActor::addNeighbour( AOIActor * _actor )
    {
        if( s_contains( m_neighbours, _actor ) == true )
        {
            return;
        }

        m_neighbours.push_back( _actor );
    }

    void AOIActor::removeNeighbour( AOIActor * _actor )
    {
        // Links change without any hook.
        s_remove( m_neighbours, _actor );
    }

    void AOIActor::unlink()
    {
        // The list is taken first: the leave hooks run script code that may unlink more actors.
        TVectorActors neighbours;
        neighbours.swap( m_neighbours );

        for( AOIActor * neighbour : neighbours )
        {
            // Each neighbour drops its link to this actor first, so no later unlink can reach back
            // to it.
            s_remove( neighbour->m_neighbours, this );
        }

        // This actor's own list is cleared without leave hooks.
        m_insideActors.clear();

        for( AOIActor * neighbour : neighbours )
        {
            // Neighbours already marked removed take no part and hear nothing.
            if( neighbour->m_removed == true )
            {
                continue;
            }

            // The neighbour's provider hears the leave only if that neighbour held this actor
            // inside.
            neighbour->removeInside( this );
        }
    }
}
