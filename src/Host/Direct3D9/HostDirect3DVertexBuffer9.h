/*
 * Declares the vertex-buffer resource: the Direct3D methods sit on top, with bytes held by
 * HostBufferStorage and reference counting taken from HostDirect3DResource9. After construction,
 * initialize has to be given the byte length before the buffer is locked.
 */
#pragma once

#include "Host/Direct3D9/Direct3D9.h"
#include "Host/Direct3D9/HostDirect3DResource9.h"
#include "Host/Direct3D9/HostBufferStorage.h"

class HostDirect3DVertexBuffer9 final
    : public IDirect3DVertexBuffer9
    , public HostDirect3DResource9
{
public:
    HostDirect3DVertexBuffer9( HostDirect3DDevice9 * _device, DWORD _usage, DWORD _fvf, D3DPOOL _pool );
    ~HostDirect3DVertexBuffer9() override;

public:
    bool initialize( UINT _length );

    const HostBufferStorage & getStorage() const;

public:
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice( IDirect3DDevice9 ** _device ) override;
    HRESULT Lock( UINT _offset, UINT _size, void ** _data, DWORD _flags ) override;
    HRESULT Unlock() override;
    HRESULT GetDesc( D3DVERTEXBUFFER_DESC * _desc ) override;

private:
    /* Holds the buffer's bytes; the device reads them through getStorage. */
    HostBufferStorage m_storage;
    DWORD m_usage;
    DWORD m_fvf;
};
