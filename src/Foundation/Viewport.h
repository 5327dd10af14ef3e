#pragma once

#include "Foundation/Math/vec2f.h"

namespace Tavik
{
    // A rectangle given by its corner with the smaller coordinates and the opposite corner.
    class Viewport
    {
    public:
        Viewport();
        Viewport( const mt::vec2f & _begin, const mt::vec2f & _end );
        Viewport( float _beginX, float _beginY, float _endX, float _endY );
        Viewport( const Viewport & _other ) = default;
        Viewport & operator = ( const Viewport & _other ) = default;

    public:
        float getWidth() const;
        float getHeight() const;

        void calcSize( mt::vec2f & _size ) const;
        void getCenter( mt::vec2f & _center ) const;

        // Moves both corners by minus the delta.
        void translate( const mt::vec2f & _delta );

        // Scales the first corner per axis and moves the second by the same amount: the size stays.
        void scale( const mt::vec2f & _factor );

        // True when the width or the height is not greater than 0.
        bool empty() const;

    public:
        mt::vec2f begin;
        mt::vec2f end;
    };
}
