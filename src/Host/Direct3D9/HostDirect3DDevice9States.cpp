/*
 * Keeps Direct3D render, texture stage and sampler states in the device's arrays and turns them
 * into OpenGL state. Each setter checks its indices, stores the value, then applies it. The
 * appliers read paired values back from the arrays, so the store must come first. States that feed
 * the combiner program mark it dirty or bump a counter instead of calling OpenGL. Getters return
 * only the stored values, so states that nothing applies still read back what was set.
 */
#include "Host/Direct3D9/HostDirect3DDevice9.h"

namespace
{
    // Maps a Direct3D blend factor to OpenGL's. Any value not listed falls back to GL_ONE.
    GLenum s_blendFactor( DWORD _blend )
    {
        switch( _blend )
        {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_ONE:
            return GL_ONE;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case 11:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
        }
    }

    // Any value not listed, D3DCMP_ALWAYS among them, gives GL_ALWAYS.
    GLenum s_compareFunction( DWORD _function )
    {
        switch( _function )
        {
        case D3DCMP_NEVER:
            return GL_NEVER;
        case D3DCMP_LESS:
            return GL_LESS;
        case D3DCMP_EQUAL:
            return GL_EQUAL;
        case D3DCMP_LESSEQUAL:
            return GL_LEQUAL;
        case D3DCMP_GREATER:
            return GL_GREATER;
        case D3DCMP_NOTEQUAL:
            return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
        }
    }

    // Only wrap and mirror have their own modes; every other address mode clamps to the edge.
    GLint s_addressMode( DWORD _mode )
    {
        switch( _mode )
        {
        case D3DTADDRESS_WRAP:
            return GL_REPEAT;
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        default:
            return GL_CLAMP_TO_EDGE;
        }
    }

    // Any filter other than none and point counts as linear.
    bool s_isLinear( DWORD _filter )
    {
        return _filter != D3DTEXF_NONE && _filter != D3DTEXF_POINT;
    }

    // The minification filter picks the texel filter and the mip filter picks how levels are
    // chosen. For example, MINFILTER linear with MIPFILTER point gives GL_LINEAR_MIPMAP_NEAREST,
    // and MIPFILTER none gives a filter that never reads other levels.
    GLint s_minificationFilter( DWORD _minification, DWORD _mipmap )
    {
        bool linear = s_isLinear( _minification );

        switch( _mipmap )
        {
        case D3DTEXF_NONE:
            return linear == true ? GL_LINEAR : GL_NEAREST;
        case D3DTEXF_POINT:
            return linear == true ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        default:
            return linear == true ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        }
    }
}

HRESULT HostDirect3DDevice9::SetRenderState( D3DRENDERSTATETYPE _state, DWORD _value )
{
    DWORD state = static_cast<DWORD>(_state);
    // States from 256 up are refused. Below that, every value is stored, even for states the
    // applier ignores.
    if( state >= RENDER_STATES )
    {
        return D3DERR_INVALIDCALL;
    }

    m_renderStates[state] = _value;

    this->makeCurrent();
    this->applyRenderState_( state, _value );

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::GetRenderState( D3DRENDERSTATETYPE _state, DWORD * _value )
{
    DWORD state = static_cast<DWORD>(_state);
    if( _value == nullptr || state >= RENDER_STATES )
    {
        return D3DERR_INVALIDCALL;
    }

    *_value = m_renderStates[state];

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::SetTextureStageState( DWORD _stage, D3DTEXTURESTAGESTATETYPE _type, DWORD _value )
{
    DWORD type = static_cast<DWORD>(_type);
    if( _stage >= MAX_STAGES || type >= STAGE_STATES )
    {
        return D3DERR_INVALIDCALL;
    }

    m_stageStates[_stage][type] = _value;

    // The texture transform flags are not part of the combiner key, so they only bump the texture
    // transform counter. Every other stage state marks the program for reselection, including
    // states that selectProgram_ does not read.
    if( type == D3DTSS_TEXTURETRANSFORMFLAGS )
    {
        ++m_textureTransformSerial;
    }
    else
    {
        m_programDirty = true;
    }

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::GetTextureStageState( DWORD _stage, D3DTEXTURESTAGESTATETYPE _type, DWORD * _value )
{
    DWORD type = static_cast<DWORD>(_type);
    if( _value == nullptr || _stage >= MAX_STAGES || type >= STAGE_STATES )
    {
        return D3DERR_INVALIDCALL;
    }

    *_value = m_stageStates[_stage][type];

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::SetSamplerState( DWORD _sampler, D3DSAMPLERSTATETYPE _type, DWORD _value )
{
    DWORD type = static_cast<DWORD>(_type);
    if( _sampler >= MAX_STAGES || type >= SAMPLER_STATES )
    {
        return D3DERR_INVALIDCALL;
    }

    // The value is stored before it is applied because the minification filter is rebuilt from
    // both stored filter values.
    m_samplerStates[_sampler][type] = _value;

    this->makeCurrent();
    this->applySamplerState_( _sampler, type, _value );

    return D3D_OK;
}

HRESULT HostDirect3DDevice9::GetSamplerState( DWORD _sampler, D3DSAMPLERSTATETYPE _type, DWORD * _value )
{
    DWORD type = static_cast<DWORD>(_type);
    if( _value == nullptr || _sampler >= MAX_STAGES || type >= SAMPLER_STATES )
    {
        return D3DERR_INVALIDCALL;
    }

    *_value = m_samplerStates[_sampler][type];

    return D3D_OK;
}

void HostDirect3DDevice9::applyRenderState_( DWORD _state, DWORD _value )
{
    switch( _state )
    {
    case D3DRS_ZENABLE:
        // Any value other than D3DZB_FALSE turns on the ordinary depth test.
        if( _value != D3DZB_FALSE )
        {
            glEnable( GL_DEPTH_TEST );
        }
        else
        {
            glDisable( GL_DEPTH_TEST );
        }
        break;
    case D3DRS_ZWRITEENABLE:
        glDepthMask( _value != 0 ? GL_TRUE : GL_FALSE );
        break;
    case D3DRS_ZFUNC:
        glDepthFunc( s_compareFunction( _value ) );
        break;
    case D3DRS_FILLMODE:
        // Point and wireframe map to their polygon modes; every other value fills.
        glPolygonMode( GL_FRONT_AND_BACK, _value == D3DFILL_POINT ? GL_POINT : (_value == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL) );
        break;
    case D3DRS_SHADEMODE:
        glShadeModel( _value == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH );
        break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        // Both factors are read back from the array, which SetRenderState has already updated, so
        // setting either half rebuilds the whole pair.
        glBlendFunc( s_blendFactor( m_renderStates[D3DRS_SRCBLEND] ), s_blendFactor( m_renderStates[D3DRS_DESTBLEND] ) );
        break;
    case D3DRS_ALPHABLENDENABLE:
        if( _value != 0 )
        {
            glEnable( GL_BLEND );
        }
        else
        {
            glDisable( GL_BLEND );
        }
        break;
    case D3DRS_CULLMODE:
        // Rows run downwards here as on screen, so Direct3D's clockwise is OpenGL's
        // counter-clockwise: culling counter-clockwise triangles culls OpenGL's back faces.
        if( _value == D3DCULL_CCW )
        {
            glEnable( GL_CULL_FACE );
            glCullFace( GL_BACK );
        }
        else if( _value == D3DCULL_CW )
        {
            glEnable( GL_CULL_FACE );
            glCullFace( GL_FRONT );
        }
        else
        {
            glDisable( GL_CULL_FACE );
        }
        break;
    case D3DRS_COLORWRITEENABLE:
        glColorMask( (_value & D3DCOLORWRITEENABLE_RED) != 0 ? GL_TRUE : GL_FALSE
            , (_value & D3DCOLORWRITEENABLE_GREEN) != 0 ? GL_TRUE : GL_FALSE
            , (_value & D3DCOLORWRITEENABLE_BLUE) != 0 ? GL_TRUE : GL_FALSE
            , (_value & D3DCOLORWRITEENABLE_ALPHA) != 0 ? GL_TRUE : GL_FALSE );
        break;
    case D3DRS_ALPHATESTENABLE:
    // The alpha test lives in the combiner program's key, so these states only force a new program
    // selection.
    case D3DRS_ALPHAFUNC:
        m_programDirty = true;
        break;
    // Alpha reference, texture factor and lighting changes only bump their counters here; no
    // OpenGL call is made for them.
    case D3DRS_ALPHAREF:
        ++m_alphaReferenceSerial;
        break;
    case D3DRS_TEXTUREFACTOR:
        ++m_factorSerial;
        break;
    case D3DRS_LIGHTING:
        ++m_lightingSerial;
        break;
    // Any other state is only stored.
    default:
        break;
    }
}

void HostDirect3DDevice9::applySamplerState_( DWORD _sampler, DWORD _type, DWORD _value )
{
    // Samplers past the combiner's stage count own no OpenGL sampler object, so their states are
    // stored but never applied.
    if( _sampler >= HostCombinerKey::STAGES )
    {
        return;
    }

    GLuint sampler = m_samplers[_sampler];

    switch( _type )
    {
    case D3DSAMP_ADDRESSU:
        HostGL::glSamplerParameteri( sampler, GL_TEXTURE_WRAP_S, s_addressMode( _value ) );
        break;
    case D3DSAMP_ADDRESSV:
        HostGL::glSamplerParameteri( sampler, GL_TEXTURE_WRAP_T, s_addressMode( _value ) );
        break;
    case D3DSAMP_MAGFILTER:
        HostGL::glSamplerParameteri( sampler, GL_TEXTURE_MAG_FILTER, s_isLinear( _value ) == true ? GL_LINEAR : GL_NEAREST );
        break;
    case D3DSAMP_MINFILTER:
    // As with the blend pair, setting either half rebuilds the minification filter from both
    // stored values.
    case D3DSAMP_MIPFILTER:
        HostGL::glSamplerParameteri( sampler, GL_TEXTURE_MIN_FILTER
            , s_minificationFilter( m_samplerStates[_sampler][D3DSAMP_MINFILTER], m_samplerStates[_sampler][D3DSAMP_MIPFILTER] ) );
        break;
    default:
        break;
    }
}
