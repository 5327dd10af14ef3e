#pragma once

#include "Scene/Node/Node.h"

namespace Tavik
{
    // A named place of a movie that scripts hang their own nodes on. It moves, shows and fades
    // with its layer, and so does everything on it.
    class MovieSlot
        : public Node
    {
    public:
        MovieSlot();
        ~MovieSlot() override;

    public:
        // The movie that made the slot, named in its warnings.
        void setMovieName( const tessel::const_string & _movieName );
        const tessel::const_string & getMovieName() const
        {
            return m_movieName;
        }

    protected:
        void _destroy() override;
        void _changeParent( Node * _oldParent, Node * _newParent ) override;

        void _localHide( bool _value ) override;

        void _setPersonalColor( const ColourValue & _color ) override;
        void _setPersonalAlpha( float _alpha ) override;

    protected:
        tessel::const_string m_movieName;

        // The slot left a parent and has not been placed since.
        bool m_leftParent;
    };
}
