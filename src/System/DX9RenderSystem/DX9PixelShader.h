/*
 * Declares a handle that takes over one reference to a Direct3D pixel shader.
 */
#pragma once

#include "Interface/Render/RenderSystemInterface.h"

#include "Host/Direct3D9/Direct3D9.h"

namespace Tavik
{
    // The handle of a pixel shader: it holds the device's shader.
    class DX9PixelShader
        : public RenderPixelShaderInterface
    {
    public:
        explicit DX9PixelShader( IDirect3DPixelShader9 * _shader );
        ~DX9PixelShader() override;

        // Copying is deleted, because two copies would each Release the same shader.
        DX9PixelShader( const DX9PixelShader & ) = delete;
        DX9PixelShader & operator = ( const DX9PixelShader & ) = delete;

    public:
        IDirect3DPixelShader9 * getDXShader() const;

    protected:
        IDirect3DPixelShader9 * m_shader;
    };
}
