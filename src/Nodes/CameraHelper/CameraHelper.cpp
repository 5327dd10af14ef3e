/*
 * Finiteness checks, and an inversion that refuses non-finite results, which the cameras use to
 * keep their last good matrices.
 */
#include "Nodes/CameraHelper/CameraHelper.h"

#include <cmath>

namespace Tavik
{
    namespace Helper
    {
        bool isFiniteMatrix( const mt::mat4f & _matrix )
        {
            const float * values = _matrix.buff();

            for( int index = 0; index != 16; ++index )
            {
                // NaN and infinity both fail, so one bad entry rejects the whole matrix.
                if( std::isfinite( values[index] ) == false )
                {
                    return false;
                }
            }

            return true;
        }

        bool isFiniteViewport( const Viewport & _viewport )
        {
            return std::isfinite( _viewport.begin.x ) == true
                && std::isfinite( _viewport.begin.y ) == true
                && std::isfinite( _viewport.end.x ) == true
                && std::isfinite( _viewport.end.y ) == true;
        }

        bool invertFiniteMatrix( mt::mat4f & _out, const mt::mat4f & _matrix )
        {
            mt::mat4f inverse;
            // Inverted into a local, so whatever a singular matrix yields never reaches _out.
            mt::inv_m4( inverse, _matrix );

            if( Helper::isFiniteMatrix( inverse ) == false )
            {
                return false;
            }

            _out = inverse;

            return true;
        }
    
        // Each corner is carried on its own, so a rotation or a mirror can leave begin past end.
        void renderportToWorld( Viewport & _out, const Viewport & _renderport, const mt::mat4f & _viewMatrixInv, const mt::mat4f & _worldMatrixInv )
        {
            mt::vec2f begin;
            mt::mul_v2_m4( begin, _renderport.begin, _viewMatrixInv );
            mt::mul_v2_m4( _out.begin, begin, _worldMatrixInv );

            mt::vec2f end;
            mt::mul_v2_m4( end, _renderport.end, _viewMatrixInv );
            mt::mul_v2_m4( _out.end, end, _worldMatrixInv );
        }
    }
}
