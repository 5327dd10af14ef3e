/*
 * An index buffer over a HostBufferStorage that also tracks an upper bound of the indices written,
 * so a draw can check its indices against the vertex count cheaply. Unlock scans only the bytes
 * the locks wrote and only ever raises the bound. checkRange relies on the bound when the bound
 * alone puts every index in range, and otherwise reads each index of the draw.
 */
#include "Host/Direct3D9/HostDirect3DIndexBuffer9.h"
#include "Host/Direct3D9/HostDirect3DDevice9.h"

#include <algorithm>
#include <cstring>

namespace
{
    template<class Index>
    DWORD s_maxIndex( const BYTE * _memory, UINT _begin, UINT _end )
    {
        // An empty range gives 0. memcpy reads each index without needing aligned memory.
        Index maxIndex = 0;

        for( UINT position = _begin; position < _end; ++position )
        {
            Index index;
            std::memcpy( &index, _memory + static_cast<size_t>(position) * sizeof( Index ), sizeof( Index ) );
            maxIndex = index > maxIndex ? index : maxIndex;
        }

        return maxIndex;
    }
}

HostDirect3DIndexBuffer9::HostDirect3DIndexBuffer9( HostDirect3DDevice9 * _device, DWORD _usage, D3DFORMAT _format, D3DPOOL _pool )
    : HostDirect3DResource9( _device, _pool )
    , m_usage( _usage )
    , m_format( _format )
    , m_maxIndex( 0 )
{
}

HostDirect3DIndexBuffer9::~HostDirect3DIndexBuffer9() = default;

bool HostDirect3DIndexBuffer9::initialize( UINT _length )
{
    return m_storage.initialize( _length, false );
}

const HostBufferStorage & HostDirect3DIndexBuffer9::getStorage() const
{
    return m_storage;
}

UINT HostDirect3DIndexBuffer9::getIndexSize() const
{
    // Every format except D3DFMT_INDEX32 is read as 16-bit indices.
    return m_format == D3DFMT_INDEX32 ? 4 : 2;
}

UINT HostDirect3DIndexBuffer9::getIndexCount() const
{
    // A trailing byte that cannot hold a whole index is not counted.
    return m_storage.getLength() / this->getIndexSize();
}

DWORD HostDirect3DIndexBuffer9::readIndex_( UINT _position ) const
{
    const BYTE * memory = m_storage.getMemory();

    if( m_format == D3DFMT_INDEX32 )
    {
        DWORD value;
        std::memcpy( &value, memory + _position * 4, 4 );
        return value;
    }

    WORD value;
    std::memcpy( &value, memory + _position * 2, 2 );
    return value;
}

bool HostDirect3DIndexBuffer9::checkRange( UINT _start, UINT _count, INT _baseVertexIndex, UINT _vertexCount ) const
{
    UINT indexCount = this->getIndexCount();
    // The check is written as a subtraction so that start plus count cannot overflow: start 10
    // with count UINT_MAX fails here instead of wrapping.
    if( _start > indexCount || _count > indexCount - _start )
    {
        return false;
    }

    // An index passes when index plus base is below the vertex count, that is, when the index is
    // below the limit. With 100 vertices and base 10, the limit is 90. The 64-bit arithmetic keeps
    // a negative base from wrapping.
    long long limit = static_cast<long long>(_vertexCount) - _baseVertexIndex;

    // The bound covers the whole buffer, so with a non-negative base, a bound of 80 against a
    // limit of 90 proves the range without reading it. A negative base always takes the scan,
    // which also checks that index plus base stays non-negative.
    if( _baseVertexIndex >= 0 && static_cast<long long>(m_maxIndex) < limit )
    {
        return true;
    }

    for( UINT position = _start; position != _start + _count; ++position )
    {
        long long index = static_cast<long long>(this->readIndex_( position ));
        if( index >= limit || index + _baseVertexIndex < 0 )
        {
            return false;
        }
    }

    return true;
}

ULONG HostDirect3DIndexBuffer9::AddRef()
{
    return this->addReference();
}

ULONG HostDirect3DIndexBuffer9::Release()
{
    return this->releaseReference();
}

HRESULT HostDirect3DIndexBuffer9::GetDevice( IDirect3DDevice9 ** _device )
{
    return this->getDevice( _device );
}

HRESULT HostDirect3DIndexBuffer9::Lock( UINT _offset, UINT _size, void ** _data, DWORD _flags )
{
    return m_storage.lock( _offset, _size, _data, _flags );
}

HRESULT HostDirect3DIndexBuffer9::Unlock()
{
    m_device->makeCurrent();

    HRESULT result = m_storage.unlock( m_device->getEndedScenes() );
    // A failed unlock leaves the bound as it was.
    if( result != D3D_OK )
    {
        return result;
    }

    // Only what the locks wrote can raise the bound; the rest was looked at when written.
    UINT size = this->getIndexSize();
    UINT begin = m_storage.getWrittenBegin() / size;
    // Byte offsets are rounded outward to whole indices: 16-bit writes from byte 3 to byte 7 give
    // indices 1 up to 4.
    UINT end = (m_storage.getWrittenEnd() + size - 1) / size;
    if( end > this->getIndexCount() )
    {
        end = this->getIndexCount();
    }

    // The bound never falls. Overwriting large indices with small ones keeps the old value, which
    // is still a valid upper bound.
    DWORD maxIndex = m_maxIndex;
    if( m_format == D3DFMT_INDEX32 )
    {
        maxIndex = std::max( maxIndex, s_maxIndex<DWORD>( m_storage.getMemory(), begin, end ) );
    }
    else
    {
        maxIndex = std::max( maxIndex, s_maxIndex<WORD>( m_storage.getMemory(), begin, end ) );
    }

    m_maxIndex = maxIndex;

    return D3D_OK;
}

HRESULT HostDirect3DIndexBuffer9::GetDesc( D3DINDEXBUFFER_DESC * _desc )
{
    if( _desc == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    _desc->Format = m_format;
    _desc->Type = D3DRTYPE_INDEXBUFFER;
    _desc->Usage = m_usage;
    _desc->Pool = m_pool;
    _desc->Size = m_storage.getLength();

    return D3D_OK;
}
