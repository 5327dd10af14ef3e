/*
 * Implements a Direct3D 9 vertex buffer whose bytes live in a HostBufferStorage. Lock and Unlock
 * pass straight through to that storage, and getStorage lets the device read it. In this class,
 * the usage and FVF given at creation are used only by GetDesc.
 */
#include "Host/Direct3D9/HostDirect3DVertexBuffer9.h"
#include "Host/Direct3D9/HostDirect3DDevice9.h"

HostDirect3DVertexBuffer9::HostDirect3DVertexBuffer9( HostDirect3DDevice9 * _device, DWORD _usage, DWORD _fvf, D3DPOOL _pool )
    : HostDirect3DResource9( _device, _pool )
    , m_usage( _usage )
    , m_fvf( _fvf )
{
}

HostDirect3DVertexBuffer9::~HostDirect3DVertexBuffer9() = default;

bool HostDirect3DVertexBuffer9::initialize( UINT _length )
{
    return m_storage.initialize( _length, true );
}

const HostBufferStorage & HostDirect3DVertexBuffer9::getStorage() const
{
    return m_storage;
}

ULONG HostDirect3DVertexBuffer9::AddRef()
{
    return this->addReference();
}

ULONG HostDirect3DVertexBuffer9::Release()
{
    return this->releaseReference();
}

HRESULT HostDirect3DVertexBuffer9::GetDevice( IDirect3DDevice9 ** _device )
{
    return this->getDevice( _device );
}

HRESULT HostDirect3DVertexBuffer9::Lock( UINT _offset, UINT _size, void ** _data, DWORD _flags )
{
    return m_storage.lock( _offset, _size, _data, _flags );
}

HRESULT HostDirect3DVertexBuffer9::Unlock()
{
    // The storage's unlock runs with the device's context current and is handed the device's count
    // of ended scenes.
    m_device->makeCurrent();

    return m_storage.unlock( m_device->getEndedScenes() );
}

HRESULT HostDirect3DVertexBuffer9::GetDesc( D3DVERTEXBUFFER_DESC * _desc )
{
    // A null _desc is rejected before anything is written.
    if( _desc == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    // A vertex buffer has no pixel format, so Format is always D3DFMT_UNKNOWN and the layout is
    // carried by the FVF.
    _desc->Format = D3DFMT_UNKNOWN;
    _desc->Type = D3DRTYPE_VERTEXBUFFER;
    _desc->Usage = m_usage;
    _desc->Pool = m_pool;
    _desc->Size = m_storage.getLength();
    _desc->FVF = m_fvf;

    return D3D_OK;
}
