/*
 * Owns one reference to a Direct3D pixel shader and releases it on destruction; getDXShader
 * returns the raw pointer without adding a reference.
 */
#include "System/DX9RenderSystem/DX9PixelShader.h"

namespace Tavik
{
    DX9PixelShader::DX9PixelShader( IDirect3DPixelShader9 * _shader )
        : m_shader( _shader )
    {
    }

    DX9PixelShader::~DX9PixelShader()
    {
        if( m_shader != nullptr )
        {
            m_shader->Release();
        }
    }

    IDirect3DPixelShader9 * DX9PixelShader::getDXShader() const
    {
        return m_shader;
    }
}
