/*
 * Creates, locks, binds and releases Direct3D 9 vertex and index buffers behind integer handles.
 * Each create call builds a record and asks the device for a managed, write-only buffer. On
 * success it stores the record under the next value of a per-kind counter, so handles start at 1
 * and 0 means no buffer. Four shared templates hold the lookup, logging and bookkeeping for both
 * kinds. Each public method passes in its own map, its current-handle field and a small lambda for
 * the one device call that differs. Callers fill a buffer with a lock and unlock pair and bind it
 * with the set call; release also unbinds it when it is the current one.
 */
#include "System/DX9RenderSystem/DX9RenderSystem.h"
#include "System/DX9RenderSystem/DX9CallCheck.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    namespace
    {
        // Maps one engine lock mode to one D3DLOCK flag; the switch matches exact values, so an
        // unlisted value or a combination of modes locks with no flags (0).
        DWORD s_toD3DLockFlags( std::uint32_t _lockMode )
        {
            switch( _lockMode )
            {
            case BLF_LOCK_DISCARD:
                return D3DLOCK_DISCARD;
            case BLF_LOCK_NOOVERWRITE:
                return D3DLOCK_NOOVERWRITE;
            case BLF_LOCK_NOSYSLOCK:
                return D3DLOCK_NOSYSLOCK;
            default:
                return 0;
            }
        }

        // Whether [offset, offset + size) lies inside a buffer of the length, without wrapping.
        bool s_isInside( std::uint32_t _offset, std::uint32_t _size, std::uint32_t _length )
        {
            // Size is tested first so the subtraction cannot wrap: with length 100, offset 90 and
            // size 20, 20 <= 100 holds but 90 <= 80 fails, so the lock is refused; with size 200
            // the first test fails before 100 - 200 is ever taken.
            return _size <= _length && _offset <= _length - _size;
        }
    }

    VBHandle DX9RenderSystem::createVertexBuffer( std::uint32_t _vertexCount, std::uint32_t _vertexSize, bool _dynamic )
    {
        (void)_dynamic;

        if( this->checkDevice_( "createVertexBuffer" ) == false )
        {
            return 0;
        }

        DX9VertexBuffer record;
        // Byte length is count times stride, e.g. 4 vertices of 24 bytes give 96; the vertex
        // format below is fixed whatever stride is asked for.
        record.length = _vertexCount * _vertexSize;
        record.vertexSize = _vertexSize;
        record.usage = D3DUSAGE_WRITEONLY;
        record.vertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;
        record.pool = D3DPOOL_MANAGED;
        record.buffer = nullptr;

        // DX9_CHECK answers true on failure; the record is then dropped, 0 is returned and the
        // handle counter is not advanced.
        if( DX9_CHECK( m_serviceProvider, "CreateVertexBuffer", m_pD3DDevice->CreateVertexBuffer( record.length, record.usage, record.vertexFormat, D3DPOOL_MANAGED, &record.buffer, nullptr ) ) == true )
        {
            return 0;
        }

        // Prefix increment makes the first handle 1, keeping 0 free as the failure and none value.
        VBHandle handle = ++m_vertexBufferCounter;
        m_vertexBuffers.insert( handle, record );

        return handle;
    }

    template<class Buffers, class Handle, class Unbind>
    void DX9RenderSystem::releaseBuffer_( Buffers & _buffers, Handle & _current, Handle _handle, const char * _method, const char * _kind, Unbind _unbind )
    {
        // Handle 0 is the none value, so releasing it does nothing and logs nothing.
        if( _handle == 0 )
        {
            return;
        }

        auto * record = _buffers.find( _handle );
        if( record == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s not found %s handle %d", _method, _kind, _handle);

            return;
        }

        // A released buffer is no longer the bound one, and the device lets go of it too.
        if( _current == _handle )
        {
            _current = 0;

            if( m_pD3DDevice != nullptr )
            {
                _unbind();
            }
        }

        // A record may hold a null buffer; only a real one is released before the record leaves
        // the map.
        if( record->buffer != nullptr )
        {
            record->buffer->Release();
        }

        _buffers.erase( _handle );
    }

    template<class Buffers, class Handle>
    void * DX9RenderSystem::lockBuffer_( Buffers & _buffers, Handle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode, const char * _method, const char * _kind )
    {
        auto * record = _buffers.find( _handle );
        if( record == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s not found %d", _method, _handle);

            return nullptr;
        }

        // A lock past the end would be written past it.
        if( s_isInside( _offset, _size, record->length ) == false )
        {
            // The log shows the end offset asked for against the buffer length.
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s %d lock %d size %d", _method, _handle, _offset + _size, record->length);

            return nullptr;
        }

        if( record->buffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s %s %d invalid", _method, _kind, _handle);

            return nullptr;
        }

        void * memory = nullptr;
        // The lock covers only the range checked above, and the pointer is meant to be used until
        // the matching unlock call.
        if( DX9_CHECK( m_serviceProvider, "Lock", record->buffer->Lock( _offset, _size, &memory, s_toD3DLockFlags( _lockMode ) ) ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s %s %d invalid", _method, _kind, _handle);

            return nullptr;
        }

        return memory;
    }

    template<class Buffers, class Handle>
    bool DX9RenderSystem::unlockBuffer_( Buffers & _buffers, Handle _handle, const char * _method, const char * _kind )
    {
        auto * record = _buffers.find( _handle );
        if( record == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s not found %d", _method, _handle);

            return false;
        }

        // A null buffer short-circuits before Unlock is called, so both cases report the same
        // failure.
        if( record->buffer == nullptr || DX9_CHECK( m_serviceProvider, "Unlock", record->buffer->Unlock() ) == true )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s %s %d invalid", _method, _kind, _handle);

            return false;
        }

        return true;
    }

    template<class Buffers, class Handle, class Bind>
    void DX9RenderSystem::setBuffer_( Buffers & _buffers, Handle & _current, Handle _handle, const char * _method, Bind _bind )
    {
        if( this->checkDevice_( _method ) == false )
        {
            return;
        }

        // Handle 0 leaves the current binding untouched rather than unbinding; only release clears
        // a binding.
        if( _handle == 0 )
        {
            return;
        }

        auto * record = _buffers.find( _handle );
        if( record == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DX9RenderSystem::%s not found %d", _method, _handle);

            return;
        }

        // _bind answers as the device checks do: true on failure, and the binding stays as it was.
        if( _bind( *record ) == true )
        {
            return;
        }

        // Only a successful device call records the handle as current, which release later
        // compares against.
        _current = _handle;
    }

    void DX9RenderSystem::releaseVertexBuffer( VBHandle _handle )
    {
        this->releaseBuffer_( m_vertexBuffers, m_currentVertexBuffer, _handle, "releaseVertexBuffer", "vb", [this]() {
            // Unbinds stream 0, the only stream setVertexBuffer binds.
            DX9_CHECK( m_serviceProvider, "SetStreamSource", m_pD3DDevice->SetStreamSource( 0, nullptr, 0, 0 ) );
        } );
    }

    void * DX9RenderSystem::lockVertexBuffer( VBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode )
    {
        return this->lockBuffer_( m_vertexBuffers, _handle, _offset, _size, _lockMode, "lockVertexBuffer", "vertex buffer" );
    }

    bool DX9RenderSystem::unlockVertexBuffer( VBHandle _handle )
    {
        return this->unlockBuffer_( m_vertexBuffers, _handle, "unlockVertexBuffer", "vertex buffer" );
    }

    void DX9RenderSystem::setVertexBuffer( VBHandle _handle )
    {
        this->setBuffer_( m_vertexBuffers, m_currentVertexBuffer, _handle, "setVertexBuffer", [this]( const DX9VertexBuffer & _record ) {
            // Binds to stream 0 from offset 0, with the stored vertex size as stride.
            return DX9_CHECK( m_serviceProvider, "SetStreamSource", m_pD3DDevice->SetStreamSource( 0, _record.buffer, 0, _record.vertexSize ) );
        } );
    }

    IBHandle DX9RenderSystem::createIndexBuffer( std::uint32_t _indexCount, bool _dynamic )
    {
        (void)_dynamic;

        if( this->checkDevice_( "createIndexBuffer" ) == false )
        {
            return 0;
        }

        DX9IndexBuffer record;
        // Indices are 16-bit, two bytes each, so 6 indices take 12 bytes.
        record.length = _indexCount * 2;
        record.usage = D3DUSAGE_WRITEONLY;
        record.format = D3DFMT_INDEX16;
        record.pool = D3DPOOL_MANAGED;
        record.buffer = nullptr;

        if( DX9_CHECK( m_serviceProvider, "CreateIndexBuffer", m_pD3DDevice->CreateIndexBuffer( record.length, record.usage, D3DFMT_INDEX16, D3DPOOL_MANAGED, &record.buffer, nullptr ) ) == true )
        {
            return 0;
        }

        IBHandle handle = ++m_indexBufferCounter;
        m_indexBuffers.insert( handle, record );

        return handle;
    }

    void DX9RenderSystem::releaseIndexBuffer( IBHandle _handle )
    {
        this->releaseBuffer_( m_indexBuffers, m_currentIndexBuffer, _handle, "releaseIndexBuffer", "ib", [this]() {
            // Clears the device's index buffer so it no longer refers to the one being released.
            DX9_CHECK( m_serviceProvider, "SetIndices", m_pD3DDevice->SetIndices( nullptr ) );
        } );
    }

    void * DX9RenderSystem::lockIndexBuffer( IBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode )
    {
        return this->lockBuffer_( m_indexBuffers, _handle, _offset, _size, _lockMode, "lockIndexBuffer", "index buffer" );
    }

    bool DX9RenderSystem::unlockIndexBuffer( IBHandle _handle )
    {
        return this->unlockBuffer_( m_indexBuffers, _handle, "unlockIndexBuffer", "index buffer" );
    }

    void DX9RenderSystem::setIndexBuffer( IBHandle _handle, std::uint32_t _baseVertexIndex )
    {
        (void)_baseVertexIndex;

        this->setBuffer_( m_indexBuffers, m_currentIndexBuffer, _handle, "setIndexBuffer", [this]( const DX9IndexBuffer & _record ) {
            return DX9_CHECK( m_serviceProvider, "SetIndices", m_pD3DDevice->SetIndices( _record.buffer ) );
        } );
    }
}
