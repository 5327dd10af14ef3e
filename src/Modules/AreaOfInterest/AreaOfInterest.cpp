#include "Modules/AreaOfInterest/AreaOfInterest.h"

#include "Modules/AOIActor/AOIActorProviderInterface.h"

#include <algorithm>

namespace Tavik
{
    namespace
    {
        void s_removeFirst( std::vector<AOIActor *, tessel::stl_allocator<AOIActor *>> & _actors, AOIActor * _actor )
        {
            auto it = std::find( _actors.begin(), _actors.end(), _actor );

            if( it == _actors.end() )
            {
                return;
            }

            *it = _actors.back();
            _actors.pop_back();
        }
    }

    AreaOfInterest::AreaOfInterest()
        : m_busy( 0 )
        , m_removed( false )
    {
    }

    AreaOfInterest::~AreaOfInterest()
    {
        this->destroyActors_();
    }

    AOIActor * AreaOfInterest::createActor( AOIActorProviderInterface * _provider, void * _user )
    {
        if( m_removed == true )
        {
            return nullptr;
        }

        AOIActor * actor = m_actorPool.createObject();

        actor->setup( _provider, _user );

        m_pendingActors.push_back( actor );

        return actor;
    }

    void AreaOfInterest::removeActor( AOIActor * _actor )
    {
        if( m_removed == true || _actor == nullptr || _actor->isRemoved() == true )
        {
            return;
        }

        ++m_busy;

        _actor->markRemoved();
        _actor->unlink();

        // Its provider may go now: nothing reads it or its user any more.
        _actor->setup( nullptr, nullptr );

        m_removedActors.push_back( _actor );

        s_removeFirst( m_pendingActors, _actor );

        this->leave_();
    }

    void AreaOfInterest::update()
    {
        if( m_removed == true )
        {
            return;
        }

        for( AOIActor * actor : m_removedActors )
        {
            s_removeFirst( m_actors, actor );

            actor->destroy();
        }

        m_removedActors.clear();

        m_actors.insert( m_actors.end(), m_pendingActors.begin(), m_pendingActors.end() );
        m_pendingActors.clear();

        ++m_busy;

        // The hooks run script code: actors removed meanwhile only get marked (and stay in the
        // list until the next update), actors created meanwhile wait in the pending list.
        for( std::size_t i = 0; i != m_actors.size() && m_removed == false; ++i )
        {
            AOIActor * a = m_actors[i];

            if( a->isRemoved() == true )
            {
                continue;
            }

            a->refresh();

            const float radius2 = a->getRadius() * a->getRadius();

            for( std::size_t j = 0; j != m_actors.size(); ++j )
            {
                AOIActor * b = m_actors[j];

                if( b == a || b->isRemoved() == true )
                {
                    continue;
                }

                float dx = a->getPosition().x - b->getPosition().x;
                float dy = a->getPosition().y - b->getPosition().y;
                float distance2 = dx * dx + dy * dy;

                if( distance2 < radius2 )
                {
                    a->addInside( b );

                    if( m_removed == true || a->isRemoved() == true )
                    {
                        break;
                    }

                    // Removed by the hook before the link was made: its unlink missed a, so a
                    // lets go of it here.
                    if( b->isRemoved() == true )
                    {
                        a->removeInside( b );

                        continue;
                    }

                    a->addNeighbour( b );
                    b->addNeighbour( a );
                }
                else
                {
                    a->removeInside( b );

                    if( m_removed == true || a->isRemoved() == true )
                    {
                        break;
                    }

                    // The link stays while b still holds a: b's unlink must reach a, and a's
                    // unlink must reach b.
                    if( b->isRemoved() == true || b->hasInside( a ) == true )
                    {
                        continue;
                    }

                    a->removeNeighbour( b );
                    b->removeNeighbour( a );
                }
            }
        }

        this->leave_();
    }

    void AreaOfInterest::remove()
    {
        m_removed = true;

        if( m_busy != 0 )
        {
            return;
        }

        this->destroyActors_();
    }

    void AreaOfInterest::leave_()
    {
        --m_busy;

        if( m_busy == 0 && m_removed == true )
        {
            this->destroyActors_();
        }
    }

    void AreaOfInterest::destroyActors_()
    {
        TVectorActors actors;
        actors.swap( m_actors );

        // A removed actor stays in the main list until the next update: it goes only once.
        for( AOIActor * actor : m_pendingActors )
        {
            actors.push_back( actor );
        }

        for( AOIActor * actor : m_removedActors )
        {
            if( std::find( actors.begin(), actors.end(), actor ) == actors.end() )
            {
                actors.push_back( actor );
            }
        }

        m_pendingActors.clear();
        m_removedActors.clear();

        for( AOIActor * actor : actors )
        {
            actor->destroy();
        }
    }
}
