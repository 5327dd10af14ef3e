/*
 * Declares the resource that holds one decoded image in memory for reading: its path and codec as
 * loaded or set, the max size from the record, and the buffer with its byte count, which compile
 * fills and release frees.
 */
#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include "Foundation/Math/vec2f.h"

#include <cstddef>

namespace Tavik
{
    // One image file decoded into main memory, without a texture, for gameplay code that reads
    // the pixels.
    class ResourceImageData
        : public ResourceReference
    {
    public:
        ResourceImageData();
        ~ResourceImageData() override;

    public:
        void setImagePath( const tessel::const_string & _path );

        const tessel::const_string & getImagePath() const noexcept
        {
            return m_filePath;
        }

        const tessel::const_string & getCodecType() const noexcept
        {
            return m_codecType;
        }

        const mt::vec2f & getImageMaxSize() const noexcept
        {
            return m_maxSize;
        }

        // Null unless compiled.
        unsigned char * getImageBuffer() const noexcept
        {
            return m_buffer;
        }

        // Bytes of the decoded image; 0 unless compiled.
        std::size_t getImageBufferSize() const noexcept
        {
            return m_bufferSize;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _isValid() override;
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _compile() override;
        void _release() override;

    protected:
        void freeBuffer_();

    protected:
        tessel::const_string m_filePath;
        tessel::const_string m_codecType;

        // From the record, or zero; compile neither reads nor changes it.
        mt::vec2f m_maxSize;

        unsigned char * m_buffer;
        // Holds the 32-bit size compile works out; 0 together with a null buffer after a free.
        std::size_t m_bufferSize;

        // Passed to the shared file check as its allow-missing switch.
        bool m_validNoExist;
    };
}
