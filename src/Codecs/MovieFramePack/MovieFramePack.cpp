/*
 * Holds a movie's per-layer animation tracks and answers per-frame queries on them. Each layer has
 * one MovieLayerFrame of single values plus per-frame arrays. A set bit in singleMask makes that
 * property take its single value on every frame, and an immutable layer answers every frame with
 * its single frame. Layers are numbered from 1. Time remaps, shapes and polygons are separate
 * lists searched by stored layer index. The pack owns the per-layer arrays and deletes them in its
 * destructor; loading code fills every list through the mutable accessors.
 */
#include "Codecs/MovieFramePack/MovieFramePack.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        // Single precision on purpose: the exported angles were wrapped with these constants.
        const float s_twoPi = 6.2831855f;
        // 1 / 2π in single precision, used to count the whole turns to subtract.
        const float s_invTwoPi = 0.15915494f;

        // Returned for an index out of range, so getLayer always has a reference to give.
        const MovieLayerFrames s_noLayer;

        // Takes the single value when the property's bit is set in singleMask, otherwise that
        // frame's array entry. The array is read only when the bit is clear.
        template<class T>
        const T & s_value( const MovieLayerFrames & _layer, std::uint32_t _bit, const T & _single, const T * _values, std::uint32_t _frameIndex )
        {
            return (_layer.singleMask & _bit) != 0 ? _single : _values[_frameIndex];
        }

        float s_lerp( float _a, float _b, float _t )
        {
            return _a + _t * (_b - _a);
        }

        mt::vec3f s_lerp( const mt::vec3f & _a, const mt::vec3f & _b, float _t )
        {
            return mt::vec3f( s_lerp( _a.x, _b.x, _t ), s_lerp( _a.y, _b.y, _t ), s_lerp( _a.z, _b.z, _t ) );
        }

        // Moves angles outside [0, 2π] into that range: -1 becomes -1 - floor(-0.159) x 2π = -1 +
        // 6.283 = 5.283. Angles already inside, 2π itself included, stay as they are.
        float s_wrapAngle( float _angle )
        {
            if( _angle < 0.f || _angle > s_twoPi )
            {
                _angle -= std::floor( _angle * s_invTwoPi ) * s_twoPi;
            }

            return _angle;
        }

        // Turns the short way round the circle; a tie keeps the plain difference.
        float s_lerpAngle( float _a, float _b, float _t )
        {
            const float a = s_wrapAngle( _a );
            const float b = s_wrapAngle( _b );

            float d = b - a;

            // Example: a = 0.5 and b = 6.0 give a plain difference of 5.5, more than the way
            // round, 0.5 + 6.283 - 6.0 = 0.783. So d = 6.0 - 6.283 - 0.5 = -0.783, and the angle
            // turns backwards through 0. At t = 1 the result is -0.283, outside [0, 2π].
            if( a < b )
            {
                if( b - a > a + s_twoPi - b )
                {
                    d = b - s_twoPi - a;
                }
            }
            else if( a - b > b + s_twoPi - a )
            {
                // Mirror case: a = 6.0 and b = 0.5 give d = 0.5 + 6.283 - 6.0 = 0.783, turning
                // forwards past 2π.
                d = b + s_twoPi - a;
            }

            return a + _t * d;
        }

        // Blends this frame linearly toward the next, so _frameIndex + 1 must lie inside the
        // array.
        template<class T>
        T s_interpolate( const MovieLayerFrames & _layer, std::uint32_t _bit, const T & _single, const T * _values, std::uint32_t _frameIndex, float _t )
        {
            if( (_layer.singleMask & _bit) != 0 )
            {
                return _single;
            }

            return s_lerp( _values[_frameIndex], _values[_frameIndex + 1], _t );
        }

        float s_interpolateAngle( const MovieLayerFrames & _layer, std::uint32_t _bit, float _single, const float * _values, std::uint32_t _frameIndex, float _t )
        {
            if( (_layer.singleMask & _bit) != 0 )
            {
                return _single;
            }

            return s_lerpAngle( _values[_frameIndex], _values[_frameIndex + 1], _t );
        }
    }

    MovieFramePack::MovieFramePack()
    {
    }

    MovieFramePack::~MovieFramePack()
    {
        // delete [] on a null pointer does nothing, so a track left null costs nothing here.
        for( MovieLayerFrames & layer : m_layers )
        {
            delete [] layer.anchorPoints;
            delete [] layer.positions;
            delete [] layer.scales;
            delete [] layer.rotationsX;
            delete [] layer.rotationsY;
            delete [] layer.rotationsZ;
            delete [] layer.opacities;
            delete [] layer.volumes;
        }
    }

    MovieFramePack::TVectorLayers & MovieFramePack::mutableLayers()
    {
        return m_layers;
    }

    MovieFramePack::TVectorTimeRemaps & MovieFramePack::mutableTimeRemaps()
    {
        return m_timeRemaps;
    }

    MovieFramePack::TVectorShapes & MovieFramePack::mutableShapes()
    {
        return m_shapes;
    }

    MovieFramePack::TVectorPolygons & MovieFramePack::mutablePolygons()
    {
        return m_polygons;
    }

    bool MovieFramePack::hasLayer( std::uint32_t _layerIndex ) const
    {
        // Layer indices start at 1: with 3 layers, indices 1 to 3 pass, while 0 and 4 fail.
        return _layerIndex != 0 && _layerIndex <= m_layers.size();
    }

    const MovieLayerFrames & MovieFramePack::getLayer( std::uint32_t _layerIndex ) const
    {
        if( this->hasLayer( _layerIndex ) == false )
        {
            return s_noLayer;
        }

        return m_layers[_layerIndex - 1];
    }

    bool MovieFramePack::getLayerFrame( std::uint32_t _layerIndex, std::uint32_t _frameIndex, MovieLayerFrame & _frame ) const
    {
        if( this->hasLayer( _layerIndex ) == false )
        {
            return false;
        }

        const MovieLayerFrames & layer = m_layers[_layerIndex - 1];

        if( _frameIndex >= layer.count )
        {
            return false;
        }

        // An immutable layer ignores the arrays and singleMask and gives its single frame for
        // every index below count.
        if( layer.immutable == true )
        {
            _frame = layer.frame;

            return true;
        }

        const MovieLayerFrame & single = layer.frame;

        _frame.anchorPoint = s_value( layer, MOVIE_SINGLE_ANCHOR_POINT, single.anchorPoint, layer.anchorPoints, _frameIndex );
        _frame.position = s_value( layer, MOVIE_SINGLE_POSITION, single.position, layer.positions, _frameIndex );
        _frame.rotation.x = s_value( layer, MOVIE_SINGLE_ROTATION_X, single.rotation.x, layer.rotationsX, _frameIndex );
        _frame.rotation.y = s_value( layer, MOVIE_SINGLE_ROTATION_Y, single.rotation.y, layer.rotationsY, _frameIndex );
        _frame.rotation.z = s_value( layer, MOVIE_SINGLE_ROTATION_Z, single.rotation.z, layer.rotationsZ, _frameIndex );
        _frame.scale = s_value( layer, MOVIE_SINGLE_SCALE, single.scale, layer.scales, _frameIndex );
        _frame.opacity = s_value( layer, MOVIE_SINGLE_OPACITY, single.opacity, layer.opacities, _frameIndex );
        _frame.volume = s_value( layer, MOVIE_SINGLE_VOLUME, single.volume, layer.volumes, _frameIndex );

        return true;
    }

    bool MovieFramePack::getLayerFrameInterpolate( std::uint32_t _layerIndex, std::uint32_t _frameIndex, float _t, MovieLayerFrame & _frame ) const
    {
        if( this->hasLayer( _layerIndex ) == false )
        {
            return false;
        }

        const MovieLayerFrames & layer = m_layers[_layerIndex - 1];

        // Written so that a frame index of 0xFFFFFFFF cannot wrap round to frame 0.
        if( layer.count == 0 || _frameIndex >= layer.count - 1 )
        {
            // Needs a next frame to blend with: with count 5, only indices 0 to 3 succeed.
            return false;
        }

        if( layer.immutable == true )
        {
            _frame = layer.frame;

            return true;
        }

        const MovieLayerFrame & single = layer.frame;

        _frame.anchorPoint = s_interpolate( layer, MOVIE_SINGLE_ANCHOR_POINT, single.anchorPoint, layer.anchorPoints, _frameIndex, _t );
        _frame.position = s_interpolate( layer, MOVIE_SINGLE_POSITION, single.position, layer.positions, _frameIndex, _t );
        // Rotations blend the short way round through s_lerpAngle; every other property blends
        // linearly.
        _frame.rotation.x = s_interpolateAngle( layer, MOVIE_SINGLE_ROTATION_X, single.rotation.x, layer.rotationsX, _frameIndex, _t );
        _frame.rotation.y = s_interpolateAngle( layer, MOVIE_SINGLE_ROTATION_Y, single.rotation.y, layer.rotationsY, _frameIndex, _t );
        _frame.rotation.z = s_interpolateAngle( layer, MOVIE_SINGLE_ROTATION_Z, single.rotation.z, layer.rotationsZ, _frameIndex, _t );
        _frame.scale = s_interpolate( layer, MOVIE_SINGLE_SCALE, single.scale, layer.scales, _frameIndex, _t );
        _frame.opacity = s_interpolate( layer, MOVIE_SINGLE_OPACITY, single.opacity, layer.opacities, _frameIndex, _t );
        _frame.volume = s_interpolate( layer, MOVIE_SINGLE_VOLUME, single.volume, layer.volumes, _frameIndex, _t );

        return true;
    }

    // Searches by the stored layerIndex, not by position in the list. The first matching entry
    // decides, so a frame beyond its values fails even if a later entry for the same layer has it.
    bool MovieFramePack::getLayerTimeRemap( std::uint32_t _layerIndex, std::uint32_t _frameIndex, float & _time ) const
    {
        for( const MovieLayerTimeRemap & timeRemap : m_timeRemaps )
        {
            if( timeRemap.layerIndex != _layerIndex )
            {
                continue;
            }

            if( _frameIndex >= timeRemap.values.size() )
            {
                return false;
            }

            _time = timeRemap.values[_frameIndex];

            return true;
        }

        return false;
    }

    bool MovieFramePack::getLayerShape( std::uint32_t _layerIndex, std::uint32_t _frameIndex, const MovieFrameShape *& _shape ) const
    {
        for( const MovieLayerShapes & shapes : m_shapes )
        {
            if( shapes.layerIndex != _layerIndex )
            {
                continue;
            }

            if( _frameIndex >= shapes.shapes.size() )
            {
                return false;
            }

            // Points into m_shapes, and stays valid only while that list is unchanged.
            _shape = &shapes.shapes[_frameIndex];

            return true;
        }

        return false;
    }

    bool MovieFramePack::getLayerPolygon( std::uint32_t _layerIndex, const mt::vec2f *& _points, std::uint8_t & _pointCount ) const
    {
        for( const MovieLayerPolygon & polygon : m_polygons )
        {
            if( polygon.layerIndex != _layerIndex )
            {
                continue;
            }

            // Hands out the stored pointer and count; no points are copied.
            _points = polygon.points;
            _pointCount = polygon.pointCount;

            return true;
        }

        return false;
    }

    bool MovieFramePack::isLayerPermanentlyHide( std::uint32_t _layerIndex ) const
    {
        if( this->hasLayer( _layerIndex ) == false )
        {
            return false;
        }

        const MovieLayerFrames & layer = m_layers[_layerIndex - 1];

        // Counts as hidden for good only when opacity cannot vary and is exactly 0. Opacity cannot
        // vary when the layer is immutable or its opacity bit is set in singleMask.
        if( layer.immutable == false && (layer.singleMask & MOVIE_SINGLE_OPACITY) == 0 )
        {
            return false;
        }

        return layer.frame.opacity == 0.f;
    }
}
