#pragma once

#include "Host/Direct3D9/Direct3D9.h"

class HostDirect3DDevice9;

// The counting shared by the device's resources. Outside references keep the device alive, as on
// the platform; the device's own bindings (stream, indices, textures, render target) keep only the
// resource, so a device whose last outside reference goes can drop what it still binds.
class HostDirect3DResource9
{
public:
    HostDirect3DResource9( HostDirect3DDevice9 * _device, D3DPOOL _pool );
    virtual ~HostDirect3DResource9();

    HostDirect3DResource9( const HostDirect3DResource9 & ) = delete;
    HostDirect3DResource9 & operator = ( const HostDirect3DResource9 & ) = delete;

public:
    ULONG addReference();
    ULONG releaseReference();

    void bind();
    void unbind();

    HostDirect3DDevice9 * getHostDevice() const;
    ULONG getReferenceCount() const;
    D3DPOOL getPool() const;

    HRESULT getDevice( IDirect3DDevice9 ** _device );

protected:
    HostDirect3DDevice9 * m_device;
    D3DPOOL m_pool;
    ULONG m_referenceCount;
    ULONG m_bindCount;
};
