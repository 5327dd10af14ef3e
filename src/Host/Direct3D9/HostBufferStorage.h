#pragma once

#include "Host/Direct3D9/Direct3D9.h"
#include "Host/Direct3D9/HostGL.h"

#include <vector>

// The memory of a vertex or index buffer: a copy in system memory that locks hand out, and the
// OpenGL buffer that the unlock brings up to date with the bytes the locks could have changed.
class HostBufferStorage
{
public:
    HostBufferStorage();
    ~HostBufferStorage();

    HostBufferStorage( const HostBufferStorage & ) = delete;
    HostBufferStorage & operator = ( const HostBufferStorage & ) = delete;

public:
    // With orphaning, a discarding unlock moves on to the next of the OpenGL stores kept for the
    // buffer and sends only the locked bytes; the rest reads undefined, as Direct3D allows.
    // Drawing still in flight keeps reading the store it was given, and no frame allocates a
    // store of its own (a driver that cannot rename one clears each new one whole).
    bool initialize( UINT _length, bool _orphan );

    // A lock past the end of the buffer is refused: nothing is handed out that a caller could
    // write beyond.
    HRESULT lock( UINT _offset, UINT _size, void ** _data, DWORD _flags );

    // _scene counts the scenes the device has ended. Writing into a store that a draw of the
    // scene still open may read would make OpenGL finish that draw first: such an unlock moves
    // on to a store the scene has not filled, made when there is none (up to a few), and sends
    // the whole buffer there unless the lock discarded an orphaning buffer. The system-memory
    // copy is then what OpenGL reads, as the index checks of the draw expect.
    HRESULT unlock( UINT _scene );

    UINT getLength() const;
    // The store the last unlock filled: it changes when an unlock moves on.
    GLuint getBuffer() const;
    const BYTE * getMemory() const;

    // The bytes that the locks of the last completed unlock could have changed.
    UINT getWrittenBegin() const;
    UINT getWrittenEnd() const;

private:
    void nextStore_( UINT _scene );
    bool filledIn_( UINT _store, UINT _scene ) const;

private:
    // Kept for an orphaning buffer however few fills a scene makes, so that one scene's fills
    // never wait for the scene drawn just before.
    static const UINT MIN_ORPHAN_STORES = 3;
    // Beyond this many a scene's further fills wait for its earlier draws.
    static const UINT MAX_STORES = 16;

    struct Store
    {
        GLuint buffer;
        bool filled;
        UINT scene;
    };

    BYTE * m_memory;
    UINT m_length;
    GLuint m_buffer;
    UINT m_lockCount;
    UINT m_dirtyBegin;
    UINT m_dirtyEnd;
    bool m_orphan;
    bool m_discard;
    UINT m_writtenBegin;
    UINT m_writtenEnd;
    std::vector<Store> m_stores;
    UINT m_store;
};
