#pragma once

#include "Host/Direct3D9/Direct3D9.h"
#include "Host/Direct3D9/HostDirect3DResource9.h"
#include "Host/Direct3D9/HostGL.h"

#include <vector>

class HostTextureFormat;
class HostDirect3DSurface9;

// A texture: an OpenGL texture and, unless it is a render target, a system-memory copy of each
// level in Direct3D's layout that locks hand out and unlocks send on, converted where needed.
class HostDirect3DTexture9 final
    : public IDirect3DTexture9
    , public HostDirect3DResource9
{
public:
    HostDirect3DTexture9( HostDirect3DDevice9 * _device, const HostTextureFormat * _format, DWORD _usage, D3DPOOL _pool );
    ~HostDirect3DTexture9() override;

public:
    bool initialize( UINT _width, UINT _height, UINT _levels );

    GLuint getGLTexture() const;
    bool isRenderTarget() const;

public:
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice( IDirect3DDevice9 ** _device ) override;
    DWORD GetLevelCount() override;
    HRESULT GetLevelDesc( UINT _level, D3DSURFACE_DESC * _desc ) override;
    HRESULT GetSurfaceLevel( UINT _level, IDirect3DSurface9 ** _surface ) override;
    HRESULT LockRect( UINT _level, D3DLOCKED_RECT * _lockedRect, const RECT * _rect, DWORD _flags ) override;
    HRESULT UnlockRect( UINT _level ) override;

private:
    struct Level
    {
        UINT width;
        UINT height;
        BYTE * memory;
        HostDirect3DSurface9 * surface;
        bool locked;
        bool readOnly;
        RECT rect;
    };

    const HostTextureFormat * m_format;
    DWORD m_usage;
    GLuint m_texture;
    std::vector<Level> m_levels;
};
