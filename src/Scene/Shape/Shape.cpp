#include "Scene/Shape/Shape.h"

#include "Foundation/ColourValue.h"
#include "Foundation/Math/box2f.h"
#include "Foundation/Math/equal.h"
#include "Foundation/Math/mat4f.h"

namespace Tavik
{
    namespace
    {
        float s_clampCut( float _cut, float _size )
        {
            if( _cut < 0.f )
            {
                return 0.f;
            }

            if( _cut > _size )
            {
                return _size;
            }

            return _cut;
        }

        // An image of no extent has nothing to cut; dividing by its size would make NaN corners.
        float s_cutFraction( float _cut, float _size )
        {
            if( _size == 0.f )
            {
                return 0.f;
            }

            return _cut / _size;
        }
    }

    namespace
    {
        // mt::mul_v3_m4 for the four corners of the quad (each at depth 0), each one's three
        // sums taken side by side as four lanes (the fourth is dropped): every lane adds the
        // same products in the same order, so the positions are the same floats, made in a few
        // vector steps.
        inline void s_quadTimesMatrix( RenderVertex2D * _vertices, const mt::vec4f & _quad, const mt::mat4f & _m )
        {
            // Read once: the positions written below might otherwise be the matrix.
            const mt::mat4f m = _m;

            const float X[4] = {_quad.x, _quad.z, _quad.z, _quad.x};
            const float Y[4] = {_quad.y, _quad.y, _quad.w, _quad.w};

#pragma GCC unroll 4
            for( int i = 0; i != 4; ++i )
            {
                float r[4];
                for( int k = 0; k != 4; ++k )
                {
                    r[k] = X[i] * m.v0[k] + Y[i] * m.v1[k] + 0.f * m.v2[k] + m.v3[k];
                }

                _vertices[i].position = mt::vec3f( r[0], r[1], r[2] );
            }
        }
    }

    Shape::Shape()
        : m_invalidateVertices( true )
        , m_invalidateVerticesColor( true )
        , m_invalidateMaterial( true )
        , m_quadLocal( 0.f, 0.f, 0.f, 0.f )
        , m_verticesWM()
        , m_maxSize( 0.f, 0.f )
        , m_size( 0.f, 0.f )
        , m_offset( 0.f, 0.f )
        , m_uvImage( 0.f, 0.f, 1.f, 1.f )
        , m_uvAlpha( 0.f, 0.f, 1.f, 1.f )
        , m_percentVisibility( 0.f, 0.f, 0.f, 0.f )
        , m_textureUVOffset( 0.f, 0.f )
        , m_textureUVScale( 1.f, 1.f )
        , m_wrapU( false )
        , m_wrapV( false )
        , m_uvRotate( false )
        , m_centerAlign( false )
        , m_flipX( false )
        , m_flipY( false )
        , m_blendAdd( false )
        , m_solid( false )
        , m_disableTextureColor( false )
    {
        // The hook does nothing (and is final): a move of a parent makes no call per shape.
        m_invalidateWorldHook = false;
    }

    Shape::~Shape()
    {
    }

    void Shape::setMaxSize( const mt::vec2f & _maxSize )
    {
        if( mt::equal_v2( m_maxSize, _maxSize ) == true )
        {
            return;
        }

        m_maxSize = _maxSize;

        this->invalidateVertices_();
    }

    void Shape::setSize( const mt::vec2f & _size )
    {
        if( mt::equal_v2( m_size, _size ) == true )
        {
            return;
        }

        m_size = _size;

        this->invalidateVertices_();
    }

    void Shape::setOffset( const mt::vec2f & _offset )
    {
        if( mt::equal_v2( m_offset, _offset ) == true )
        {
            return;
        }

        m_offset = _offset;

        this->invalidateVertices_();
    }

    void Shape::setUVImage( const mt::vec4f & _uv )
    {
        if( mt::equal_v4( m_uvImage, _uv ) == true )
        {
            return;
        }

        m_uvImage = _uv;

        this->invalidateVertices_();
    }

    void Shape::setUVAlpha( const mt::vec4f & _uv )
    {
        if( mt::equal_v4( m_uvAlpha, _uv ) == true )
        {
            return;
        }

        m_uvAlpha = _uv;

        this->invalidateVertices_();
    }

    void Shape::setWrapU( bool _wrap )
    {
        if( m_wrapU == _wrap )
        {
            return;
        }

        m_wrapU = _wrap;

        this->invalidateVertices_();
    }

    void Shape::setWrapV( bool _wrap )
    {
        if( m_wrapV == _wrap )
        {
            return;
        }

        m_wrapV = _wrap;

        this->invalidateVertices_();
    }

    void Shape::setUVRotate( bool _rotate )
    {
        if( m_uvRotate == _rotate )
        {
            return;
        }

        m_uvRotate = _rotate;

        this->invalidateVertices_();
    }

    void Shape::setCenterAlign( bool _centerAlign )
    {
        m_centerAlign = _centerAlign;

        this->invalidateVertices_();
    }

    void Shape::setFlipX( bool _flipX )
    {
        m_flipX = _flipX;

        this->invalidateVertices_();
    }

    void Shape::setFlipY( bool _flipY )
    {
        m_flipY = _flipY;

        this->invalidateVertices_();
    }

    void Shape::setPercentVisibility( const mt::vec4f & _percent )
    {
        m_percentVisibility = _percent;

        this->invalidateVertices_();
    }

    void Shape::setTextureUVOffset( const mt::vec2f & _offset )
    {
        m_textureUVOffset = _offset;

        this->invalidateVertices_();
    }

    void Shape::setTextureUVScale( const mt::vec2f & _scale )
    {
        m_textureUVScale = _scale;

        this->invalidateVertices_();
    }

    void Shape::setBlendAdd( bool _blendAdd )
    {
        if( m_blendAdd == _blendAdd )
        {
            return;
        }

        m_blendAdd = _blendAdd;

        m_invalidateMaterial = true;
    }

    void Shape::disableTextureColor( bool _disable )
    {
        if( m_disableTextureColor == _disable )
        {
            return;
        }

        m_disableTextureColor = _disable;

        m_invalidateMaterial = true;
    }

    const mt::vec3f * Shape::getVerticesLocal()
    {
        if( m_invalidateVertices == true )
        {
            this->updateVertices_();
        }

        return m_verticesLocal;
    }

    void Shape::invalidateVertices_()
    {
        m_invalidateVertices = true;

        this->invalidateVerticesWM_();
    }

    void Shape::invalidateVerticesColor_()
    {
        m_invalidateVerticesColor = true;
    }

    void Shape::updateVertices_()
    {
        m_invalidateVertices = false;

        const mt::vec2f & maxSize = m_maxSize;
        const mt::vec2f & size = m_size;
        const mt::vec2f & offset = m_offset;
        const mt::vec4f & percent = m_percentVisibility;

        // Cut lengths in pixels of the stored image: the part of the cut that falls on the
        // trimmed margin around it cuts nothing.
        float left = maxSize.x * percent.x - offset.x;
        float right = maxSize.x * percent.z - (maxSize.x - size.x - offset.x);
        float top = maxSize.y * percent.y - offset.y;
        float bottom = maxSize.y * percent.w - (maxSize.y - size.y - offset.y);

        // A wrapping texture may be cut past its edges: the coordinates then leave the image.
        if( m_wrapU == false && m_wrapV == false )
        {
            left = s_clampCut( left, size.x );
            right = s_clampCut( right, size.x );
            top = s_clampCut( top, size.y );
            bottom = s_clampCut( bottom, size.y );
        }

        float cutLeft = s_cutFraction( left, size.x );
        float cutRight = s_cutFraction( right, size.x );
        float cutTop = s_cutFraction( top, size.y );
        float cutBottom = s_cutFraction( bottom, size.y );

        float width = size.x - size.x * (cutLeft + cutRight);
        float height = size.y - size.y * (cutTop + cutBottom);

        float dx = size.x * cutLeft;
        float dy = size.y * cutTop;

        float centerX = m_centerAlign == true ? maxSize.x * 0.5f : 0.f;
        float centerY = m_centerAlign == true ? maxSize.y * 0.5f : 0.f;

        // A flip mirrors the visible rectangle inside the full frame, so a cut side lands on
        // the opposite side and the quad stays within the frame.
        float x0 = m_flipX == true
            ? maxSize.x - (offset.x + dx + width) - centerX
            : offset.x + dx - centerX;

        float y0 = m_flipY == true
            ? maxSize.y - (offset.y + dy + height) - centerY
            : offset.y + dy - centerY;

        float x1 = x0 + width;
        float y1 = y0 + height;

        m_quadLocal = mt::vec4f( x0, y0, x1, y1 );

        m_verticesLocal[0] = mt::vec3f( x0, y0, 0.f );
        m_verticesLocal[1] = mt::vec3f( x1, y0, 0.f );
        m_verticesLocal[2] = mt::vec3f( x1, y1, 0.f );
        m_verticesLocal[3] = mt::vec3f( x0, y1, 0.f );

        const mt::vec4f & uv = m_uvImage;
        const mt::vec4f & uva = m_uvAlpha;

        // The cut edges of the image and of the alpha rectangle; a flip swaps the two edges of
        // its axis.
        float uL = uv.x + cutLeft * (uv.z - uv.x);
        float uR = uv.z - cutRight * (uv.z - uv.x);
        float vT = uv.y + cutTop * (uv.w - uv.y);
        float vB = uv.w - cutBottom * (uv.w - uv.y);

        float uFirst = m_flipX == true ? uR : uL;
        float uSecond = m_flipX == true ? uL : uR;
        float vFirst = m_flipY == true ? vB : vT;
        float vSecond = m_flipY == true ? vT : vB;

        const mt::vec2f & uvOffset = m_textureUVOffset;
        const mt::vec2f & uvScale = m_textureUVScale;

        if( m_uvRotate == false )
        {
            float uLa = uva.x + cutLeft * (uva.z - uva.x);
            float uRa = uva.z - cutRight * (uva.z - uva.x);
            float vTa = uva.y + cutTop * (uva.w - uva.y);
            float vBa = uva.w - cutBottom * (uva.w - uva.y);

            float uaFirst = m_flipX == true ? uRa : uLa;
            float uaSecond = m_flipX == true ? uLa : uRa;
            float vaFirst = m_flipY == true ? vBa : vTa;
            float vaSecond = m_flipY == true ? vTa : vBa;

            const float U[4] = {uFirst, uSecond, uSecond, uFirst};
            const float V[4] = {vFirst, vFirst, vSecond, vSecond};
            const float Ua[4] = {uaFirst, uaSecond, uaSecond, uaFirst};
            const float Va[4] = {vaFirst, vaFirst, vaSecond, vaSecond};

            for( int i = 0; i != 4; ++i )
            {
                RenderVertex2D & vertex = m_verticesWM[i];
                vertex.uv = mt::vec2f( uvOffset.x + U[i] * uvScale.x, uvOffset.y + V[i] * uvScale.y );
                vertex.uv2 = mt::vec2f( uvOffset.x + Ua[i] * uvScale.x, uvOffset.y + Va[i] * uvScale.y );
            }
        }
        else
        {
            // The image lies rotated in its texture: texture u runs along the image's vertical
            // axis, so offset and scale are taken crosswise.
            const float U[4] = {uSecond, uSecond, uFirst, uFirst};
            const float V[4] = {vFirst, vSecond, vSecond, vFirst};

            float e = uva.w - uva.y;
            float f = uva.z - uva.x;

            float uaTop = m_flipY == true ? uva.x + cutTop * e : uva.z - cutBottom * e;
            float uaBottom = m_flipY == true ? uva.z - cutBottom * e : uva.x + cutTop * e;
            float vaLeft = m_flipX == true ? uva.w - cutRight * f : uva.y + cutLeft * f;
            float vaRight = m_flipX == true ? uva.y + cutLeft * f : uva.w - cutRight * f;

            const float Ua[4] = {uaTop, uaTop, uaBottom, uaBottom};
            const float Va[4] = {vaLeft, vaRight, vaRight, vaLeft};

            for( int i = 0; i != 4; ++i )
            {
                RenderVertex2D & vertex = m_verticesWM[i];
                vertex.uv = mt::vec2f( uvOffset.y + U[i] * uvScale.y, uvOffset.x + V[i] * uvScale.x );
                vertex.uv2 = mt::vec2f( uvOffset.y + Ua[i] * uvScale.y, uvOffset.x + Va[i] * uvScale.x );
            }
        }
    }

    void Shape::updateVerticesWM_()
    {
        m_invalidateWorldDependent = false;

        if( m_invalidateVertices == true )
        {
            this->updateVertices_();
        }

        // A world matrix nobody asked for since it last changed is made here and not kept: the
        // positions need it once, and writing it back would cost the lines it lies in. Whoever
        // asks later gets the same matrix made the same way. Each path passes its own matrix, so
        // a made one stays in registers rather than going through the stack.
        if( m_invalidateWorldMatrix == false )
        {
            s_quadTimesMatrix( m_verticesWM, m_quadLocal, m_worldMatrix );

            return;
        }

        mt::mat4f made( mt::uninitialized );
        this->makeWorldMatrix_( made );

        s_quadTimesMatrix( m_verticesWM, m_quadLocal, made );
    }

    void Shape::updateWorldMatrix() const
    {
        Transformation3D::updateWorldMatrix();
    }

    void Shape::updateVerticesColor_()
    {
        m_invalidateVerticesColor = false;

        ColourValue color;
        this->calcTotalColor( color );

        std::uint32_t argb = color.getAsARGB();

        for( RenderVertex2D & vertex : m_verticesWM )
        {
            vertex.color = argb;
        }
    }

    void Shape::_invalidateColor()
    {
        Node::_invalidateColor();

        this->invalidateVerticesColor_();
    }

    void Shape::_updateBoundingBox( mt::box2f & _boundingBox )
    {
        const RenderVertex2D * vertices = this->getVerticesWM();

        mt::reset( _boundingBox, mt::vec2f( vertices[0].position.x, vertices[0].position.y ) );

        for( int i = 1; i != 4; ++i )
        {
            mt::add_internal_point( _boundingBox, mt::vec2f( vertices[i].position.x, vertices[i].position.y ) );
        }
    }
}
