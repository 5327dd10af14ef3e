#pragma once

#include "Host/Direct3D9/Direct3D9.h"
#include "Host/Direct3D9/HostDirect3DResource9.h"
#include "Host/Direct3D9/HostBufferStorage.h"

class HostDirect3DIndexBuffer9 final
    : public IDirect3DIndexBuffer9
    , public HostDirect3DResource9
{
public:
    HostDirect3DIndexBuffer9( HostDirect3DDevice9 * _device, DWORD _usage, D3DFORMAT _format, D3DPOOL _pool );
    ~HostDirect3DIndexBuffer9() override;

public:
    bool initialize( UINT _length );

    const HostBufferStorage & getStorage() const;
    UINT getIndexSize() const;
    UINT getIndexCount() const;

    // Whether every index in [start, start + count) plus the base stays below the vertex count.
    bool checkRange( UINT _start, UINT _count, INT _baseVertexIndex, UINT _vertexCount ) const;

public:
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice( IDirect3DDevice9 ** _device ) override;
    HRESULT Lock( UINT _offset, UINT _size, void ** _data, DWORD _flags ) override;
    HRESULT Unlock() override;
    HRESULT GetDesc( D3DINDEXBUFFER_DESC * _desc ) override;

private:
    DWORD readIndex_( UINT _position ) const;

private:
    HostBufferStorage m_storage;
    DWORD m_usage;
    D3DFORMAT m_format;
    // An upper bound of every index in the buffer, so most draws skip the exact scan.
    DWORD m_maxIndex;
};
