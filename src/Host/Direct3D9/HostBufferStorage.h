#pragma once

#include "Host/Direct3D9/Direct3D9.h"
#include "Host/Direct3D9/HostGL.h"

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
    // With orphaning, a discarding unlock moves on to the next of a few OpenGL stores kept for
    // the buffer and sends only the locked bytes; the rest reads undefined, as Direct3D allows.
    // Drawing still in flight keeps reading the store it was given, and no frame allocates a
    // store of its own (a driver that cannot rename one clears each new one whole). Index buffers never orphan: the draw
    // checks their indices against the system-memory copy, which must then be what OpenGL reads.
    bool initialize( UINT _length, bool _orphan );

    // A lock past the end of the buffer is refused: nothing is handed out that a caller could
    // write beyond.
    HRESULT lock( UINT _offset, UINT _size, void ** _data, DWORD _flags );
    HRESULT unlock();

    UINT getLength() const;
    // The store the last unlock filled: it changes at a discarding unlock of an orphaning buffer.
    GLuint getBuffer() const;
    const BYTE * getMemory() const;

    // The bytes the last completed unlock sent.
    UINT getUploadedBegin() const;
    UINT getUploadedEnd() const;

private:
    void nextStore_();

private:
    static const UINT STORES = 3;

    BYTE * m_memory;
    UINT m_length;
    GLuint m_buffer;
    UINT m_lockCount;
    UINT m_dirtyBegin;
    UINT m_dirtyEnd;
    bool m_orphan;
    bool m_discard;
    UINT m_uploadedBegin;
    UINT m_uploadedEnd;
    GLuint m_stores[STORES];
    UINT m_store;
};
