#pragma once

#include "Codecs/Codec/ImageDecoder.h"

#include "Interface/File/ArchivatorInterface.h"

#include <cstdint>

namespace Tavik
{
    // "archiveImage": the rows of ImageDecoderMemory, compressed as one block for an
    // archivator. Without an archivator and the uncompressed size it decodes nothing.
    class ImageDecoderArchive
        : public ImageDecoder
    {
    public:
        ImageDecoderArchive();
        ~ImageDecoderArchive() override;

    public:
        void setArchivator( const ArchivatorInterfacePtr & _archivator );
        const ArchivatorInterfacePtr & getArchivator() const;

        void setUncompressSize( std::uint32_t _size );
        std::uint32_t getUncompressSize() const;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;

    protected:
        std::size_t decompressData_( std::uint8_t * _buffer, const std::uint8_t * _source, std::uint32_t _sourceSize );

    protected:
        ArchivatorInterfacePtr m_archivator;
        std::uint32_t m_uncompressSize;
    };
}
