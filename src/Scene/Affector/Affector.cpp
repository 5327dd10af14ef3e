#include "Scene/Affector/Affector.h"

#include "Scene/AffectorCallback/AffectorCallback.h"

#include "Foundation/tessel/intrusive_slug_list.h"

namespace Tavik
{
    Affector::Affector()
        : m_serviceProvider( nullptr )
        , m_callback( nullptr )
        , m_type( AFFECTOR_POSITION )
        , m_id( 0 )
    {
    }

    Affector::~Affector()
    {
        // Destroyed while still in a holder's list: leave it through the list, so that the
        // holder's count, which its single-affector update relies on, stays right.
        tessel::intrusive_slug_list<Affector>::erase_linked( this );
    }

    void Affector::initialize( ServiceProviderInterface * _serviceProvider, AffectorCallback * _callback, EAffectorType _type )
    {
        m_serviceProvider = _serviceProvider;
        m_callback = _callback;
        m_type = _type;
    }

    bool Affector::prepare()
    {
        return true;
    }

    void Affector::end_( bool _isEnd )
    {
        AffectorCallback * callback = m_callback;

        if( callback == nullptr )
        {
            return;
        }

        m_callback = nullptr;

        callback->onAffectorEnd( m_id, _isEnd );
    }
}
