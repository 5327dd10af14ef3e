#pragma once

#include "System/DX9RenderSystem/DX9Texture.h"

namespace Tavik
{
    // A render-target image: the texture lives in the default pool, so the render system takes
    // it away before a device reset and gives it a new one after.
    class DX9RenderTexture
        : public DX9Texture
    {
    public:
        DX9RenderTexture();
        ~DX9RenderTexture() override;

    public:
        void setSurface( IDirect3DSurface9 * _surface );
        IDirect3DSurface9 * getSurface() const;

        void setDXFormat( D3DFORMAT _format );
        D3DFORMAT getDXFormat() const;

        // Releases the surface and the texture; the image stays, without them.
        void releaseDeviceObjects();
        // Takes the texture and surface made again after a reset.
        void restoreDeviceObjects( IDirect3DTexture9 * _texture, IDirect3DSurface9 * _surface );

    protected:
        IDirect3DSurface9 * m_surface;
        D3DFORMAT m_dxFormat;
    };
}
