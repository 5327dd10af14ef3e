#pragma once

#include "Scene/Affector/EAffectorType.h"

#include "Foundation/Factory/Factorable.h"
#include "Foundation/tessel/intrusive_slug_linked.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
    class AffectorCallback;

    // A small time-driven task run by an Affectorable once per update until it finishes
    // (affect returns true, then complete) or is stopped (stop). The holder unlinks it before
    // either runs, and destroys it right after.
    class Affector
        : public tessel::intrusive_slug_linked<Affector>
        , public Factorable
    {
    public:
        Affector();
        ~Affector() override;

    public:
        void initialize( ServiceProviderInterface * _serviceProvider, AffectorCallback * _callback, EAffectorType _type );

        void setId( std::uint32_t _id )
        {
            m_id = _id;
        }

        std::uint32_t getId() const
        {
            return m_id;
        }

        EAffectorType getType() const
        {
            return m_type;
        }

        AffectorCallback * getCallback() const
        {
            return m_callback;
        }

        ServiceProviderInterface * getServiceProvider() const
        {
            return m_serviceProvider;
        }

    public:
        // Called when added; false refuses the affector, which then stays the caller's.
        virtual bool prepare();

        // Advances by _timing milliseconds and applies the change; true once finished.
        virtual bool affect( float _timing ) = 0;

        virtual void complete() = 0;
        virtual void stop() = 0;

    protected:
        // Tells the callback, once: it may hand itself back to its pool from there.
        void end_( bool _isEnd );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        AffectorCallback * m_callback;
        EAffectorType m_type;
        std::uint32_t m_id;
    };
}
