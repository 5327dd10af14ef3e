#pragma once

#include "Scene/Affector/Affector.h"
#include "Scene/Affector/EAffectorType.h"

#include "Foundation/Math/vec3f.h"
#include "Foundation/tessel/intrusive_slug_list.h"

#include <cstdint>

namespace Tavik
{
    // Holds running affectors in the order they were added and gives each an id of its own
    // count (from 1, never reused). Affectors and their callbacks may add and remove affectors
    // of the same holder while it walks them: each walk visits every affector once.
    class Affectorable
    {
    public:
        typedef tessel::intrusive_slug_list<Affector> TListAffectors;

    public:
        Affectorable() noexcept
            : m_heldFlag( nullptr )
            , m_angularSpeed( 0.f )
            , m_enumerator( 0 )
        {
        }

        // Affectors still held are unlinked and destroyed without being stopped: the owner's
        // own teardown is the place to stop them while it is whole.
        ~Affectorable()
        {
            // Reads only the list's first word when none is held.
            if( m_affectors.empty() == false )
            {
                // The owner is going too: nobody reads the flag any more.
                m_heldFlag = nullptr;

                this->destroyAffectors_();
            }
        }

        Affectorable( const Affectorable & ) = delete;
        Affectorable & operator = ( const Affectorable & ) = delete;

    public:
        // The new affector's id, or 0 when its prepare refused it (it then stays the caller's)
        // or when it is in a list already.
        std::uint32_t addAffector( Affector * _affector );

        void stopAffector( std::uint32_t _id );
        void stopAffectors( EAffectorType _type );
        void stopAllAffectors();

        // _timing in milliseconds; _current is not used.
        void updateAffectors( float _current, float _timing );

    public:
        void setAngularSpeed( float _speed )
        {
            m_angularSpeed = _speed;
        }

        float getAngularSpeed() const
        {
            return m_angularSpeed;
        }

        void setLinearSpeed( const mt::vec3f & _speed )
        {
            m_linearSpeed = _speed;
        }

        const mt::vec3f & getLinearSpeed() const
        {
            return m_linearSpeed;
        }

        std::uint32_t getAffectorCount() const
        {
            return m_affectors.size();
        }

    protected:
        template<class F>
        void foreachAffectors_( F _f );

        void destroyAffectors_();

        void stopAffector_( Affector * _affector );

        // _flag, kept by the owner where its per-frame walk reads, is true whenever an affector
        // is held, so that the walk need not touch the list to find it empty. An affector
        // destroyed while linked leaves it true until the next update.
        void followAffectorsHeld_( bool * _flag )
        {
            m_heldFlag = _flag;

            this->tellHeld_();
        }

    private:
        void tellHeld_()
        {
            if( m_heldFlag != nullptr )
            {
                *m_heldFlag = m_affectors.empty() == false;
            }
        }

    protected:
        TListAffectors m_affectors;

        bool * m_heldFlag;

        float m_angularSpeed;
        mt::vec3f m_linearSpeed;

        std::uint32_t m_enumerator;
    };
}
