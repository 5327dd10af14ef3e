#pragma once

#include "Host/Direct3D9/Direct3D9.h"
#include "Host/Direct3D9/HostGL.h"

class HostDirect3DDevice9;
class HostDirect3DTexture9;

// A surface the device can draw into: a level of a texture, or the device's back buffer. Each is
// an OpenGL framebuffer whose row 0 is the top row, as Direct3D counts rows.
class HostDirect3DSurface9 final
    : public IDirect3DSurface9
{
public:
    // A level of a texture: its references are the texture's.
    HostDirect3DSurface9( HostDirect3DTexture9 * _texture, UINT _level, UINT _width, UINT _height, D3DFORMAT _format, DWORD _usage, D3DPOOL _pool );
    // The back buffer: owned by the device; outside references keep the device.
    HostDirect3DSurface9( HostDirect3DDevice9 * _device, UINT _width, UINT _height, D3DFORMAT _format );
    ~HostDirect3DSurface9() override;

public:
    bool isRenderTarget() const;
    HostDirect3DTexture9 * getTexture() const;
    UINT getWidth() const;
    UINT getHeight() const;
    ULONG getOutsideReferences() const;

    // The framebuffer to draw into, made on first use; 0 when OpenGL refuses it.
    GLuint getFramebuffer();

public:
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice( IDirect3DDevice9 ** _device ) override;
    HRESULT GetDesc( D3DSURFACE_DESC * _desc ) override;

private:
    HostDirect3DDevice9 * m_device;
    HostDirect3DTexture9 * m_texture;
    UINT m_level;
    UINT m_width;
    UINT m_height;
    D3DFORMAT m_format;
    DWORD m_usage;
    D3DPOOL m_pool;
    ULONG m_outsideReferences;
    GLuint m_framebuffer;
    GLuint m_renderbuffer;
};
