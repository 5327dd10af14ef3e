/*
 * Sets Direct3D 9 fixed-function state for drawing: transforms, texture stage and sampler state,
 * render state, pixel shaders, textures and indexed draws. The switch helpers at the top turn
 * engine enum values into D3D values, and each falls back to a fixed default for unlisted input.
 * Render, texture-stage and sampler state go through cached setters that skip the device call when
 * the cached value already matches. syncStateCache_ fills those caches from the device, so the
 * skipping starts from what the device really holds. Public setters first check the device and,
 * for per-stage state, the stage index before touching a cache.
 */
#include "System/DX9RenderSystem/DX9RenderSystem.h"
#include "System/DX9RenderSystem/DX9CallCheck.h"
#include "System/DX9RenderSystem/DX9PixelShader.h"

#include "Kernel/Log/Logger.h"

#include <cstring>

namespace Tavik
{
    namespace
    {
        // Unlisted factors become D3DBLEND_ZERO.
        DWORD s_toD3DBlend( std::uint32_t _factor )
        {
            switch( _factor )
            {
            case BF_ONE:
                return D3DBLEND_ONE;
            case BF_ZERO:
                return D3DBLEND_ZERO;
            case BF_DEST_COLOUR:
                return D3DBLEND_DESTCOLOR;
            case BF_SOURCE_COLOUR:
                return D3DBLEND_SRCCOLOR;
            case BF_ONE_MINUS_DEST_COLOUR:
                return D3DBLEND_INVDESTCOLOR;
            case BF_ONE_MINUS_SOURCE_COLOUR:
                return D3DBLEND_INVSRCCOLOR;
            case BF_DEST_ALPHA:
                return D3DBLEND_DESTALPHA;
            case BF_SOURCE_ALPHA:
                return D3DBLEND_SRCALPHA;
            case BF_ONE_MINUS_DEST_ALPHA:
                return D3DBLEND_INVDESTALPHA;
            case BF_ONE_MINUS_SOURCE_ALPHA:
                return D3DBLEND_INVSRCALPHA;
            default:
                return D3DBLEND_ZERO;
            }
        }

        // Unlisted functions become D3DCMP_NEVER, so such a test never passes.
        DWORD s_toD3DCmpFunc( std::uint32_t _function )
        {
            switch( _function )
            {
            case CMPF_ALWAYS:
                return D3DCMP_ALWAYS;
            case CMPF_LESS:
                return D3DCMP_LESS;
            case CMPF_LESS_EQUAL:
                return D3DCMP_LESSEQUAL;
            case CMPF_EQUAL:
                return D3DCMP_EQUAL;
            case CMPF_NOT_EQUAL:
                return D3DCMP_NOTEQUAL;
            case CMPF_GREATER_EQUAL:
                return D3DCMP_GREATEREQUAL;
            case CMPF_GREATER:
                return D3DCMP_GREATER;
            default:
                return D3DCMP_NEVER;
            }
        }

        // Unlisted operations become D3DTOP_DISABLE, which turns the stage off.
        DWORD s_toD3DTextureOp( std::uint32_t _operation )
        {
            switch( _operation )
            {
            case TOP_SELECTARG1:
                return D3DTOP_SELECTARG1;
            case TOP_SELECTARG2:
                return D3DTOP_SELECTARG2;
            case TOP_MODULATE:
                return D3DTOP_MODULATE;
            case TOP_ADD:
                return D3DTOP_ADD;
            case TOP_SUBTRACT:
                return D3DTOP_SUBTRACT;
            default:
                return D3DTOP_DISABLE;
            }
        }

        // Unlisted arguments read the diffuse colour.
        DWORD s_toD3DTextureArg( std::uint32_t _argument )
        {
            switch( _argument )
            {
            case TARG_CURRENT:
                return D3DTA_CURRENT;
            case TARG_SPECULAR:
                return D3DTA_SPECULAR;
            case TARG_TEXTURE:
                return D3DTA_TEXTURE;
            case TARG_TFACTOR:
                return D3DTA_TFACTOR;
            default:
                return D3DTA_DIFFUSE;
            }
        }

        // Anything other than wrap or mirror clamps.
        DWORD s_toD3DTextureAddress( std::uint32_t _mode )
        {
            switch( _mode )
            {
            case TAM_WRAP:
                return D3DTADDRESS_WRAP;
            case TAM_MIRROR:
                return D3DTADDRESS_MIRROR;
            default:
                return D3DTADDRESS_CLAMP;
            }
        }

        // Unlisted filters give D3DTEXF_NONE.
        DWORD s_toD3DTextureFilter( std::uint32_t _filter )
        {
            switch( _filter )
            {
            case TF_POINT:
                return D3DTEXF_POINT;
            case TF_LINEAR:
                return D3DTEXF_LINEAR;
            case TF_ANISOTROPIC:
                return D3DTEXF_ANISOTROPIC;
            case TF_PYRAMIDALQUAD:
                return D3DTEXF_PYRAMIDALQUAD;
            case TF_GAUSSIANQUAD:
                return D3DTEXF_GAUSSIANQUAD;
            default:
                return D3DTEXF_NONE;
            }
        }

        void s_toD3DMatrix( const mt::mat4f & _matrix, D3DMATRIX & _out )
        {
            // Copies the 16 floats byte for byte with no transpose, so the matrix must already be
            // in the element order D3DMATRIX reads.
            std::memcpy( _out.m, _matrix.buff(), sizeof( _out.m ) );
        }
    }

    bool DX9RenderSystem::passTextureImage( const RenderImageInterfacePtr & _image, std::uint32_t _value )
    {
        (void)_image;
        (void)_value;

        return false;
    }

    // Shared body of the projection, view and world setters; _method names the caller in the
    // device-check log.
    void DX9RenderSystem::setTransform_( const char * _method, D3DTRANSFORMSTATETYPE _state, const mt::mat4f & _matrix )
    {
        if( this->checkDevice_( _method ) == false )
        {
            return;
        }

        D3DMATRIX matrix;
        s_toD3DMatrix( _matrix, matrix );

        DX9_CHECK( m_serviceProvider, "SetTransform", m_pD3DDevice->SetTransform( _state, &matrix ) );
    }

    void DX9RenderSystem::setProjectionMatrix( const mt::mat4f & _projection )
    {
        this->setTransform_( "setProjectionMatrix", D3DTS_PROJECTION, _projection );
    }

    void DX9RenderSystem::setModelViewMatrix( const mt::mat4f & _view )
    {
        this->setTransform_( "setModelViewMatrix", D3DTS_VIEW, _view );
    }

    void DX9RenderSystem::setWorldMatrix( const mt::mat4f & _world )
    {
        this->setTransform_( "setWorldMatrix", D3DTS_WORLD, _world );
    }

    void DX9RenderSystem::setTextureMatrix( std::uint32_t _stage, const float * _matrix )
    {
        if( this->checkDevice_( "setTextureMatrix" ) == false )
        {
            return;
        }

        // The stage is checked before it indexes the stage cache and before D3DTS_TEXTURE0 + stage
        // is formed.
        if( this->checkStage_( "setTextureMatrix", _stage ) == false )
        {
            return;
        }

        // A reference into the cache, so the writes below keep the cache in step with what is sent
        // to the device.
        std::uint32_t & flags = m_textureStageStates[_stage][D3DTSS_TEXTURETRANSFORMFLAGS];

        // A null matrix turns texture-coordinate transforms off for the stage; the device call is
        // skipped when the cache already says off.
        if( _matrix == nullptr )
        {
            if( flags != D3DTTFF_DISABLE )
            {
                flags = D3DTTFF_DISABLE;
                DX9_CHECK( m_serviceProvider, "SetTextureStageState", m_pD3DDevice->SetTextureStageState( _stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE ) );
            }

            return;
        }

        // A matrix enables two-component texture transforms; if enabling fails the matrix is not
        // uploaded, though the cache already holds the new flag.
        if( flags != D3DTTFF_COUNT2 )
        {
            flags = D3DTTFF_COUNT2;
            if( DX9_CHECK( m_serviceProvider, "SetTextureStageState", m_pD3DDevice->SetTextureStageState( _stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2 ) ) == true )
            {
                return;
            }
        }

        D3DMATRIX matrix;
        // Reads 16 floats from _matrix, which must point at that many.
        std::memcpy( matrix.m, _matrix, sizeof( matrix.m ) );

        // Texture transform states are consecutive, so stage 1 addresses D3DTS_TEXTURE1.
        DX9_CHECK( m_serviceProvider, "SetTransform", m_pD3DDevice->SetTransform( static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + _stage), &matrix ) );
    }

    void DX9RenderSystem::setVertexDeclaration( std::uint32_t _vertexSize, std::uint32_t _vertexFormat )
    {
        (void)_vertexSize;

        if( this->checkDevice_( "setVertexDeclaration" ) == false )
        {
            return;
        }

        // The format goes to SetFVF unchanged, so it must already be in D3DFVF bits; the vertex
        // size does not reach the device here.
        DX9_CHECK( m_serviceProvider, "SetFVF", m_pD3DDevice->SetFVF( _vertexFormat ) );
    }

    RenderPixelShaderHandle DX9RenderSystem::createPixelShader( const void * _code, std::uint32_t _size )
    {
        (void)_size;

        if( m_pD3DDevice == nullptr )
        {
            return nullptr;
        }

        IDirect3DPixelShader9 * shader = nullptr;
        // The code pointer is read as D3D shader tokens; its size is not passed on.
        if( DX9_CHECK( m_serviceProvider, "CreatePixelShader", m_pD3DDevice->CreatePixelShader( static_cast<const DWORD *>(_code), &shader ) ) == true )
        {
            return nullptr;
        }

        // The device shader is wrapped in a new DX9PixelShader, which setPixelShader unwraps
        // again.
        return new DX9PixelShader( shader );
    }

    bool DX9RenderSystem::setPixelShader( RenderPixelShaderHandle _shader )
    {
        // True only when the shader was set: no device or no shader sets nothing.
        if( m_pD3DDevice == nullptr || _shader == nullptr )
        {
            return false;
        }

        // The cast does not check the type, so the handle must come from createPixelShader.
        DX9PixelShader * shader = static_cast<DX9PixelShader *>(_shader);

        return DX9_CHECK( m_serviceProvider, "SetPixelShader", m_pD3DDevice->SetPixelShader( shader->getDXShader() ) ) == false;
    }

    void DX9RenderSystem::drawIndexedPrimitive( std::uint32_t _primitiveKind, std::uint32_t _baseVertexIndex, std::uint32_t _minIndex, std::uint32_t _vertexCount, std::uint32_t _startIndex, std::uint32_t _indexCount )
    {
        if( this->checkDevice_( "drawIndexedPrimitive" ) == false )
        {
            return;
        }

        // An unlisted primitive kind keeps point list with a count of 0.
        D3DPRIMITIVETYPE type = D3DPT_POINTLIST;
        std::uint32_t count = 0;

        // The device takes a primitive count, not an index count: 6 indices draw 6 points, 3 list
        // lines, 5 strip lines, 2 list triangles, or 4 strip or fan triangles.
        switch( _primitiveKind )
        {
        case PT_POINTLIST:
            type = D3DPT_POINTLIST;
            count = _indexCount;
            break;
        case PT_LINELIST:
            type = D3DPT_LINELIST;
            count = _indexCount / 2;
            break;
        case PT_LINESTRIP:
            type = D3DPT_LINESTRIP;
            count = _indexCount - 1;
            break;
        case PT_TRIANGLELIST:
            type = D3DPT_TRIANGLELIST;
            count = _indexCount / 3;
            break;
        case PT_TRIANGLESTRIP:
            type = D3DPT_TRIANGLESTRIP;
            count = _indexCount - 2;
            break;
        case PT_TRIANGLEFAN:
            type = D3DPT_TRIANGLEFAN;
            count = _indexCount - 2;
            break;
        default:
            break;
        }

        // The base vertex index reaches the device here, at each draw, and not through
        // setIndexBuffer.
        DX9_CHECK( m_serviceProvider, "DrawIndexedPrimitive", m_pD3DDevice->DrawIndexedPrimitive( type, static_cast<INT>(_baseVertexIndex), _minIndex, _vertexCount, _startIndex, count ) );
    }

    void DX9RenderSystem::setTexture( std::uint32_t _stage, const RenderImageInterfacePtr & _image )
    {
        if( this->checkDevice_( "setTexture" ) == false )
        {
            return;
        }

        IDirect3DTexture9 * texture = nullptr;
        // A null image binds no texture to the stage; any other image is taken to be a DX9Texture.
        if( _image != nullptr )
        {
            texture = static_cast<DX9Texture *>(_image.get())->getDXTexture();
        }

        DX9_CHECK( m_serviceProvider, "SetTexture", m_pD3DDevice->SetTexture( _stage, texture ) );
    }

    void DX9RenderSystem::setRenderState_( D3DRENDERSTATETYPE _state, DWORD _value )
    {
        // The cache takes the new value before the device call and keeps it whatever the call
        // returns; an equal value skips the call.
        std::uint32_t & cached = m_renderStates[_state];
        if( cached == _value )
        {
            return;
        }

        cached = _value;

        DX9_CHECK( m_serviceProvider, "SetRenderState", m_pD3DDevice->SetRenderState( _state, _value ) );
    }

    bool DX9RenderSystem::checkStage_( const char * _operation, std::uint32_t _stage ) const
    {
        // The caches hold two stages; a stage past them is refused, not written past the cache.
        if( _stage >= STAGES )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s invalid stage %u", _operation, _stage);

            return false;
        }

        return true;
    }

    void DX9RenderSystem::setTextureStageState_( std::uint32_t _stage, D3DTEXTURESTAGESTATETYPE _type, DWORD _value )
    {
        // Unlike the public setters this does no stage check and indexes the cache directly, so
        // callers run checkStage_ first.
        std::uint32_t & cached = m_textureStageStates[_stage][_type];
        if( cached == _value )
        {
            return;
        }

        cached = _value;

        DX9_CHECK( m_serviceProvider, "SetTextureStageState", m_pD3DDevice->SetTextureStageState( _stage, _type, _value ) );
    }

    void DX9RenderSystem::setSamplerState_( std::uint32_t _stage, D3DSAMPLERSTATETYPE _type, DWORD _value )
    {
        // Same caching as setRenderState_, per stage; callers must already have checked the stage.
        std::uint32_t & cached = m_samplerStates[_stage][_type];
        if( cached == _value )
        {
            return;
        }

        cached = _value;

        DX9_CHECK( m_serviceProvider, "SetSamplerState", m_pD3DDevice->SetSamplerState( _stage, _type, _value ) );
    }

    void DX9RenderSystem::setTextureAddressing( std::uint32_t _stage, std::uint32_t _modeU, std::uint32_t _modeV )
    {
        if( this->checkDevice_( "setTextureAddressing" ) == false )
        {
            return;
        }

        if( this->checkStage_( "setTextureAddressing", _stage ) == false )
        {
            return;
        }

        // U and V are cached separately, so only the axis that changed reaches the device.
        this->setSamplerState_( _stage, D3DSAMP_ADDRESSU, s_toD3DTextureAddress( _modeU ) );
        this->setSamplerState_( _stage, D3DSAMP_ADDRESSV, s_toD3DTextureAddress( _modeV ) );
    }

    void DX9RenderSystem::setTextureFactor( std::uint32_t _colour )
    {
        if( this->checkDevice_( "setTextureFactor" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_TEXTUREFACTOR, _colour );
    }

    void DX9RenderSystem::setSrcBlendFactor( std::uint32_t _factor )
    {
        if( this->checkDevice_( "setSrcBlendFactor" ) == false )
        {
            return;
        }

        // Source and destination share s_toD3DBlend but are cached as two separate render states.
        this->setRenderState_( D3DRS_SRCBLEND, s_toD3DBlend( _factor ) );
    }

    void DX9RenderSystem::setDstBlendFactor( std::uint32_t _factor )
    {
        if( this->checkDevice_( "setDstBlendFactor" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_DESTBLEND, s_toD3DBlend( _factor ) );
    }

    void DX9RenderSystem::setCullMode( std::uint32_t _mode )
    {
        if( this->checkDevice_( "setCullMode" ) == false )
        {
            return;
        }

        // CW and CCW map directly; any other mode turns culling off.
        DWORD mode = _mode == CM_CULL_CW ? D3DCULL_CW : (_mode == CM_CULL_CCW ? D3DCULL_CCW : D3DCULL_NONE);

        this->setRenderState_( D3DRS_CULLMODE, mode );
    }

    void DX9RenderSystem::setDepthBufferTestEnable( bool _enable )
    {
        if( this->checkDevice_( "setDepthBufferTestEnable" ) == false )
        {
            return;
        }

        // The bool becomes 1 or 0, the D3D TRUE and FALSE values.
        this->setRenderState_( D3DRS_ZENABLE, _enable == true ? 1 : 0 );
    }

    void DX9RenderSystem::setDepthBufferWriteEnable( bool _enable )
    {
        if( this->checkDevice_( "setDepthBufferWriteEnable" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_ZWRITEENABLE, _enable == true ? 1 : 0 );
    }

    void DX9RenderSystem::setDepthBufferCmpFunc( std::uint32_t _function )
    {
        if( this->checkDevice_( "setDepthBufferCmpFunc" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_ZFUNC, s_toD3DCmpFunc( _function ) );
    }

    void DX9RenderSystem::setFillMode( std::uint32_t _mode )
    {
        if( this->checkDevice_( "setFillMode" ) == false )
        {
            return;
        }

        // Wireframe and solid map directly; any other mode draws points.
        DWORD mode = _mode == FM_WIREFRAME ? D3DFILL_WIREFRAME : (_mode == FM_SOLID ? D3DFILL_SOLID : D3DFILL_POINT);

        this->setRenderState_( D3DRS_FILLMODE, mode );
    }

    void DX9RenderSystem::setColorBufferWriteEnable( bool _red, bool _green, bool _blue, bool _alpha )
    {
        if( this->checkDevice_( "setColorBufferWriteEnable" ) == false )
        {
            return;
        }

        DWORD value = 0;
        // Each enabled channel adds its bit: red and alpha alone give RED | ALPHA, and all false
        // writes no colour.
        value |= _red == true ? D3DCOLORWRITEENABLE_RED : 0;
        value |= _green == true ? D3DCOLORWRITEENABLE_GREEN : 0;
        value |= _blue == true ? D3DCOLORWRITEENABLE_BLUE : 0;
        value |= _alpha == true ? D3DCOLORWRITEENABLE_ALPHA : 0;

        this->setRenderState_( D3DRS_COLORWRITEENABLE, value );
    }

    void DX9RenderSystem::setShadeType( std::uint32_t _type )
    {
        if( this->checkDevice_( "setShadeType" ) == false )
        {
            return;
        }

        // Gouraud and Phong map directly; any other type is flat.
        DWORD type = _type == SHT_GOURAUD ? D3DSHADE_GOURAUD : (_type == SHT_PHONG ? D3DSHADE_PHONG : D3DSHADE_FLAT);

        this->setRenderState_( D3DRS_SHADEMODE, type );
    }

    void DX9RenderSystem::setAlphaTestEnable( bool _enable )
    {
        if( this->checkDevice_( "setAlphaTestEnable" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_ALPHATESTENABLE, _enable == true ? 1 : 0 );
    }

    void DX9RenderSystem::setAlphaBlendEnable( bool _enable )
    {
        if( this->checkDevice_( "setAlphaBlendEnable" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_ALPHABLENDENABLE, _enable == true ? 1 : 0 );
    }

    void DX9RenderSystem::setAlphaCmpFunc( std::uint32_t _function, std::uint8_t _reference )
    {
        if( this->checkDevice_( "setAlphaCmpFunc" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_ALPHAFUNC, s_toD3DCmpFunc( _function ) );
        // The 8-bit reference, 0 to 255, is widened to the DWORD render state.
        this->setRenderState_( D3DRS_ALPHAREF, _reference );
    }

    void DX9RenderSystem::setLightingEnable( bool _enable )
    {
        if( this->checkDevice_( "setLightingEnable" ) == false )
        {
            return;
        }

        this->setRenderState_( D3DRS_LIGHTING, _enable == true ? 1 : 0 );
    }

    void DX9RenderSystem::setTextureStageColorOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 )
    {
        if( this->checkDevice_( "setTextureStageColorOp" ) == false )
        {
            return;
        }

        if( this->checkStage_( "setTextureStageColorOp", _stage ) == false )
        {
            return;
        }

        // The operation and both arguments are cached separately, so a change to one of them sends
        // only that one.
        this->setTextureStageState_( _stage, D3DTSS_COLOROP, s_toD3DTextureOp( _operation ) );
        this->setTextureStageState_( _stage, D3DTSS_COLORARG1, s_toD3DTextureArg( _argument1 ) );
        this->setTextureStageState_( _stage, D3DTSS_COLORARG2, s_toD3DTextureArg( _argument2 ) );
    }

    void DX9RenderSystem::setTextureStageAlphaOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 )
    {
        if( this->checkDevice_( "setTextureStageAlphaOp" ) == false )
        {
            return;
        }

        if( this->checkStage_( "setTextureStageAlphaOp", _stage ) == false )
        {
            return;
        }

        this->setTextureStageState_( _stage, D3DTSS_ALPHAOP, s_toD3DTextureOp( _operation ) );
        this->setTextureStageState_( _stage, D3DTSS_ALPHAARG1, s_toD3DTextureArg( _argument1 ) );
        this->setTextureStageState_( _stage, D3DTSS_ALPHAARG2, s_toD3DTextureArg( _argument2 ) );
    }

    void DX9RenderSystem::setTextureStageTexCoordIndex( std::uint32_t _stage, std::uint32_t _index )
    {
        if( this->checkDevice_( "setTextureStageTexCoordIndex" ) == false )
        {
            return;
        }

        if( this->checkStage_( "setTextureStageTexCoordIndex", _stage ) == false )
        {
            return;
        }

        // The index is passed through unmapped.
        this->setTextureStageState_( _stage, D3DTSS_TEXCOORDINDEX, _index );
    }

    void DX9RenderSystem::setTextureStageFilter( std::uint32_t _stage, std::uint32_t _filterTarget, std::uint32_t _filter )
    {
        if( this->checkDevice_( "setTextureStageFilter" ) == false )
        {
            return;
        }

        if( this->checkStage_( "setTextureStageFilter", _stage ) == false )
        {
            return;
        }

        // Minification and mipmap targets pick their own sampler state; any other target sets the
        // magnification filter.
        D3DSAMPLERSTATETYPE state = _filterTarget == TFT_MINIFICATION ? D3DSAMP_MINFILTER : (_filterTarget == TFT_MIPMAP ? D3DSAMP_MIPFILTER : D3DSAMP_MAGFILTER);

        this->setSamplerState_( _stage, state, s_toD3DTextureFilter( _filter ) );
    }

    // Reads back each state that the cached setters in this file write, so later setters compare
    // against the device's real values. It calls the device without a check, so a device must
    // exist. A failed read leaves that cache entry as it was.
    void DX9RenderSystem::syncStateCache_()
    {
        // These are exactly the fifteen render states the setters in this file send through
        // setRenderState_.
        const D3DRENDERSTATETYPE renderStates[] = {D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_CULLMODE, D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_ZFUNC
            , D3DRS_FILLMODE, D3DRS_COLORWRITEENABLE, D3DRS_SHADEMODE, D3DRS_ALPHATESTENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_ALPHAFUNC
            , D3DRS_ALPHAREF, D3DRS_LIGHTING, D3DRS_TEXTUREFACTOR};

        for( D3DRENDERSTATETYPE state : renderStates )
        {
            DWORD value = 0;
            if( DX9_CHECK( m_serviceProvider, "GetRenderState", m_pD3DDevice->GetRenderState( state, &value ) ) == false )
            {
                m_renderStates[state] = value;
            }
        }

        const D3DTEXTURESTAGESTATETYPE stageStates[] = {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1
            , D3DTSS_ALPHAARG2, D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS};

        // The stage loops cover exactly the STAGES entries that checkStage_ allows.
        for( std::uint32_t stage = 0; stage != STAGES; ++stage )
        {
            for( D3DTEXTURESTAGESTATETYPE type : stageStates )
            {
                DWORD value = 0;
                if( DX9_CHECK( m_serviceProvider, "GetTextureStageState", m_pD3DDevice->GetTextureStageState( stage, type, &value ) ) == false )
                {
                    m_textureStageStates[stage][type] = value;
                }
            }
        }

        const D3DSAMPLERSTATETYPE samplerStates[] = {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER};

        for( std::uint32_t stage = 0; stage != STAGES; ++stage )
        {
            for( D3DSAMPLERSTATETYPE type : samplerStates )
            {
                DWORD value = 0;
                if( DX9_CHECK( m_serviceProvider, "GetSamplerState", m_pD3DDevice->GetSamplerState( stage, type, &value ) ) == false )
                {
                    m_samplerStates[stage][type] = value;
                }
            }
        }
    }
}
