/*
 * Declares the ICO cursor: the path comes from metadata, the bytes from _compile, and freeBuffer_
 * is the one place that frees them and resets the size.
 */
#pragma once

#include "Resources/ResourceCursor/ResourceCursor.h"

namespace Tavik
{
    // A cursor file read whole into memory while compiled.
    class ResourceCursorICO
        : public ResourceCursor
    {
    public:
        ResourceCursorICO();
        ~ResourceCursorICO() override;

    public:
        const tessel::const_string & getPath() const override;
        const void * getBuffer( std::uint32_t & _size ) const override;

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _compile() override;
        void _release() override;

    protected:
        void freeBuffer_();

    protected:
        tessel::const_string m_filePath;

        // Owned and taken from the tessel allocator; null, with m_bufferSize 0, while not
        // compiled.
        unsigned char * m_buffer;
        std::uint32_t m_bufferSize;
    };
}
