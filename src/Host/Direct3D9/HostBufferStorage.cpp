/*
 * Keeps a buffer's bytes twice: in system memory that locks write to, and in a ring of same-sized
 * OpenGL buffers called stores. Each lock widens one dirty byte range. Only the unlock that ends
 * the last open lock uploads that range, into the current store. Before uploading, it moves to
 * another store when the lock discarded an orphaning buffer or when the current store was already
 * filled in the same scene. initialize must run before lock. m_buffer always names
 * m_stores[m_store], which is what getBuffer reports.
 */
#include "Host/Direct3D9/HostBufferStorage.h"

#include <cstdlib>

HostBufferStorage::HostBufferStorage()
    : m_memory( nullptr )
    , m_length( 0 )
    , m_buffer( 0 )
    , m_lockCount( 0 )
    , m_dirtyBegin( 0 )
    , m_dirtyEnd( 0 )
    , m_orphan( false )
    , m_discard( false )
    , m_writtenBegin( 0 )
    , m_writtenEnd( 0 )
    , m_stores()
    , m_store( 0 )
{
}

// m_buffer is one of the stores, so this loop deletes it too.
HostBufferStorage::~HostBufferStorage()
{
    for( const Store & store : m_stores )
    {
        HostGL::glDeleteBuffers( 1, &store.buffer );
    }

    std::free( m_memory );
}

bool HostBufferStorage::initialize( UINT _length, bool _orphan )
{
    m_orphan = _orphan;

    // Zeroed by the allocator: memory fresh from the system is zero already and is not
    // written (nor made resident) until a lock fills it.
    m_memory = static_cast<BYTE *>(std::calloc( _length == 0 ? 1 : _length, 1 ));
    // A zero length asks calloc for one byte, so null here means only that the allocation failed.
    if( m_memory == nullptr )
    {
        return false;
    }

    m_length = _length;

    HostGL::glGenBuffers( 1, &m_buffer );
    HostGL::glBindBuffer( GL_COPY_WRITE_BUFFER, m_buffer );
    // A new buffer's contents are undefined until a lock writes them, and each unlock uploads
    // what its locks wrote: the store is only sized here, not filled.
    HostGL::glBufferData( GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_length), nullptr, GL_DYNAMIC_DRAW );
    HostGL::glBindBuffer( GL_COPY_WRITE_BUFFER, 0 );

    // The first store starts unfilled, and m_store indexes the vector entry whose buffer is
    // m_buffer.
    m_stores.push_back( Store{m_buffer, false, 0} );
    m_store = 0;

    return true;
}

HRESULT HostBufferStorage::lock( UINT _offset, UINT _size, void ** _data, DWORD _flags )
{
    if( _data == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    *_data = nullptr;

    // An offset equal to the length is allowed. With a size of 0 it gives an empty range, which
    // hands out the end pointer and dirties nothing.
    if( _offset > m_length )
    {
        return D3DERR_INVALIDCALL;
    }

    // A size of 0 locks from the offset to the end.
    UINT size = _size == 0 ? m_length - _offset : _size;
    // The check compares against the room left rather than adding, so offset plus size cannot
    // overflow. For example, with length 100, offset 60 and size 50, the size is more than the 40
    // bytes left, so the lock is refused.
    if( size > m_length - _offset )
    {
        return D3DERR_INVALIDCALL;
    }

    if( (_flags & D3DLOCK_READONLY) == 0 )
    {
        // An empty range is replaced rather than merged, so that it does not stretch to 0. Later
        // locks take the union: locks over 10..20 and 50..60 give 10..60, and the untouched gap
        // between them is uploaded too.
        if( m_dirtyBegin == m_dirtyEnd )
        {
            m_dirtyBegin = _offset;
            m_dirtyEnd = _offset + size;
        }
        else
        {
            m_dirtyBegin = _offset < m_dirtyBegin ? _offset : m_dirtyBegin;
            m_dirtyEnd = _offset + size > m_dirtyEnd ? _offset + size : m_dirtyEnd;
        }

        // Only a writable lock can mark a discard; a read-only lock with D3DLOCK_DISCARD changes
        // nothing.
        if( (_flags & D3DLOCK_DISCARD) != 0 )
        {
            m_discard = true;
        }
    }

    // Locks may nest: each one adds to the count and hands out a pointer into the same memory.
    ++m_lockCount;
    *_data = m_memory + _offset;

    return D3D_OK;
}

HRESULT HostBufferStorage::unlock( UINT _scene )
{
    if( m_lockCount == 0 )
    {
        return D3DERR_INVALIDCALL;
    }

    // Inner unlocks only drop the count, and their writes wait for the outermost unlock.
    if( --m_lockCount != 0 )
    {
        return D3D_OK;
    }

    // This is recorded even when nothing was written, so read-only locks leave the written range
    // empty.
    m_writtenBegin = m_dirtyBegin;
    m_writtenEnd = m_dirtyEnd;

    if( m_dirtyBegin != m_dirtyEnd )
    {
        bool orphaning = m_discard == true && m_orphan == true;

        // A store filled in the current scene may still be read by that scene's draws, so the
        // upload goes to another store.
        if( orphaning == true || this->filledIn_( m_store, _scene ) == true )
        {
            this->nextStore_( _scene );

            // What the locks left alone must read as before in the new store.
            if( orphaning == false )
            {
                // The new store may hold older contents, so the whole copy is sent to it.
                m_dirtyBegin = 0;
                m_dirtyEnd = m_length;
            }
        }

        HostGL::glBindBuffer( GL_COPY_WRITE_BUFFER, m_buffer );

        HostGL::glBufferSubData( GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(m_dirtyBegin), static_cast<GLsizeiptr>(m_dirtyEnd - m_dirtyBegin), m_memory + m_dirtyBegin );
        HostGL::glBindBuffer( GL_COPY_WRITE_BUFFER, 0 );

        m_stores[m_store].filled = true;
        m_stores[m_store].scene = _scene;
    }

    // The dirty range and the discard flag apply to one lock cycle only; read-only cycles reset
    // them too.
    m_dirtyBegin = 0;
    m_dirtyEnd = 0;
    m_discard = false;

    return D3D_OK;
}

// True only if the store was filled during the scene whose counter equals _scene.
bool HostBufferStorage::filledIn_( UINT _store, UINT _scene ) const
{
    return m_stores[_store].filled == true && m_stores[_store].scene == _scene;
}

void HostBufferStorage::nextStore_( UINT _scene )
{
    // The next store wraps around the ring. With a single store it is the current one again.
    UINT next = (m_store + 1) % static_cast<UINT>(m_stores.size());

    bool grow = m_orphan == true && m_stores.size() < MIN_ORPHAN_STORES;

    // A store is added when an orphaning buffer has fewer than 3, when the ring has only one
    // store, or when the next store was also filled this scene. For example, with one store filled
    // in scene 5, next is 0, which equals m_store, so a second store goes in at index 1. Once
    // there are 16 stores, the next store is reused even if it is busy.
    if( (grow == true || next == m_store || this->filledIn_( next, _scene ) == true) && m_stores.size() < MAX_STORES )
    {
        GLuint buffer = 0;
        HostGL::glGenBuffers( 1, &buffer );
        HostGL::glBindBuffer( GL_COPY_WRITE_BUFFER, buffer );
        HostGL::glBufferData( GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_length), nullptr, GL_DYNAMIC_DRAW );

        // The new store is inserted right after the current one, so the rest of the ring keeps its
        // order.
        next = m_store + 1;
        m_stores.insert( m_stores.begin() + next, Store{buffer, false, 0} );
    }

    m_store = next;
    m_buffer = m_stores[m_store].buffer;
}

UINT HostBufferStorage::getLength() const
{
    return m_length;
}

// This changes after an unlock that moves on, so a draw must read it after the unlock.
GLuint HostBufferStorage::getBuffer() const
{
    return m_buffer;
}

const BYTE * HostBufferStorage::getMemory() const
{
    return m_memory;
}

// Together with getWrittenEnd, this is the half-open range from the last completed unlock. It is
// 0..0 when that cycle wrote nothing.
UINT HostBufferStorage::getWrittenBegin() const
{
    return m_writtenBegin;
}

UINT HostBufferStorage::getWrittenEnd() const
{
    return m_writtenEnd;
}
