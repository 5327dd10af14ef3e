/*
 * Holds a render target's surface and format next to the texture it inherits, and owns both COM
 * references. releaseDeviceObjects drops them before a device reset, restoreDeviceObjects installs
 * the recreated pair, and the destructor releases the surface while the base destructor releases
 * the texture.
 */
#include "System/DX9RenderSystem/DX9RenderTexture.h"

namespace Tavik
{
    DX9RenderTexture::DX9RenderTexture()
        : m_surface( nullptr )
        , m_dxFormat( D3DFMT_UNKNOWN )
    {
    }

    DX9RenderTexture::~DX9RenderTexture()
    {
        if( m_surface != nullptr )
        {
            m_surface->Release();
            m_surface = nullptr;
        }
    }

    void DX9RenderTexture::setSurface( IDirect3DSurface9 * _surface )
    {
        m_surface = _surface;
    }

    IDirect3DSurface9 * DX9RenderTexture::getSurface() const
    {
        return m_surface;
    }

    void DX9RenderTexture::setDXFormat( D3DFORMAT _format )
    {
        m_dxFormat = _format;
    }

    D3DFORMAT DX9RenderTexture::getDXFormat() const
    {
        return m_dxFormat;
    }

    void DX9RenderTexture::releaseDeviceObjects()
    {
        if( m_surface != nullptr )
        {
            m_surface->Release();
            m_surface = nullptr;
        }

        if( m_texture != nullptr )
        {
            m_texture->Release();
            m_texture = nullptr;
        }
    }

    void DX9RenderTexture::restoreDeviceObjects( IDirect3DTexture9 * _texture, IDirect3DSurface9 * _surface )
    {
        // Releasing first drops any pair still held, so a restore without a prior release does not
        // keep the old references alive.
        this->releaseDeviceObjects();

        m_texture = _texture;
        m_surface = _surface;
    }
}
