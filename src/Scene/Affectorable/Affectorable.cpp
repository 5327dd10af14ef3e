/*
 * Keeps an owner's running affectors in an intrusive list. addAffector numbers, prepares and
 * appends each one. updateAffectors advances every affector, while the stop methods end matching
 * ones early. Walks go through an intrusive_slug walker so that an affector may leave the list in
 * the middle of a walk. Each insertion or removal refreshes the owner's held flag through
 * tellHeld_.
 */
#include "Scene/Affectorable/Affectorable.h"

#include "Foundation/tessel/intrusive_slug.h"

namespace Tavik
{
    void Affectorable::destroyAffectors_()
    {
        while( m_affectors.empty() == false )
        {
            Affector * affector = m_affectors.front();

            // Unlinked before destroy, so the affector's destructor finds nothing to erase. These
            // affectors are never stopped.
            m_affectors.erase( affector );

            affector->destroy();
        }
    }

    std::uint32_t Affectorable::addAffector( Affector * _affector )
    {
        // Linking it again would tie two lists into one.
        if( _affector == nullptr || _affector->is_linked() == true )
        {
            return 0;
        }

        // For example, when the count is 0xFFFFFFFF it wraps to 0 and is then bumped to 1.
        ++m_enumerator;

        // 0 means refused: a wrapped count skips it.
        if( m_enumerator == 0 )
        {
            ++m_enumerator;
        }

        std::uint32_t id = m_enumerator;

        _affector->setId( id );

        // The id is used up even when prepare refuses: if id 5 is refused, the next affector gets
        // 6.
        if( _affector->prepare() == false )
        {
            return 0;
        }

        m_affectors.push_back( _affector );

        this->tellHeld_();

        return id;
    }

    template<class F>
    void Affectorable::foreachAffectors_( F _f )
    {
        // The callback may erase the current affector, and the walker continues past it.
        for( tessel::intrusive_slug<Affector> it( m_affectors ); it.eof() == false; it.advance() )
        {
            _f( *it );
        }
    }

    void Affectorable::stopAffector_( Affector * _affector )
    {
        // Unlinked and the flag updated before stop runs, so any affectors that stop's callback
        // adds or stops see a list without this one.
        m_affectors.erase( _affector );

        this->tellHeld_();

        _affector->stop();
        _affector->destroy();
    }

    void Affectorable::stopAffector( std::uint32_t _id )
    {
        if( m_affectors.empty() == true )
        {
            return;
        }

        // The whole list is walked even after a match. Ids are never reused, so at most one
        // affector matches.
        this->foreachAffectors_( [this, _id]( Affector * _affector )
        {
            if( _affector->getId() == _id )
            {
                this->stopAffector_( _affector );
            }
        } );
    }

    void Affectorable::stopAffectors( EAffectorType _type )
    {
        if( m_affectors.empty() == true )
        {
            return;
        }

        this->foreachAffectors_( [this, _type]( Affector * _affector )
        {
            // Every affector of this type is stopped, not just the first one found.
            if( _affector->getType() == _type )
            {
                this->stopAffector_( _affector );
            }
        } );
    }

    void Affectorable::stopAllAffectors()
    {
        if( m_affectors.empty() == true )
        {
            return;
        }

        this->foreachAffectors_( [this]( Affector * _affector )
        {
            this->stopAffector_( _affector );
        } );
    }

    void Affectorable::updateAffectors( float _current, float _timing )
    {
        (void)_current;

        if( m_affectors.empty() == true )
        {
            // The last one may have left on its own, destroyed while linked.
            this->tellHeld_();

            return;
        }

        auto step = [this, _timing]( Affector * _affector )
        {
            // An affector that has not finished stays in the list for the next update.
            if( _affector->affect( _timing ) == false )
            {
                return;
            }

            // The same order as stopping: unlink, refresh the flag, then complete and destroy.
            m_affectors.erase( _affector );

            this->tellHeld_();

            _affector->complete();
            _affector->destroy();
        };

        // One affector and no other walk: nothing can be skipped or met twice, so no walker.
        if( m_affectors.size() == 1 && m_affectors.slugs() == 0 )
        {
            // slugs() counts walks in progress. When it is zero, nothing else is iterating, so the
            // lone affector is stepped directly.
            step( m_affectors.front() );

            return;
        }

        this->foreachAffectors_( step );
    }
}
