/*
 * Reads the header of DirectDraw Surface files that hold DXT1 to DXT5 blocks and fills m_dataInfo
 * for the CompressedImageDecoder base, which handles the block data. _prepareData checks the magic
 * and reads the 124-byte header as little-endian words at fixed offsets. It requires a FourCC
 * pixel format, maps that to a DXT pixel format and settles the mip count. It then leaves the
 * final data check to checkData_ with the position where the data begins.
 */
#include "Codecs/ImageDecoderDDS/ImageDecoderDDS.h"

#include "Kernel/Log/Logger.h"

#include <cstring>

namespace Tavik
{
    namespace
    {
        constexpr std::uint32_t DDS_MAGIC = 0x20534444;
        constexpr std::uint32_t DDS_HEADER_SIZE = 124;
        constexpr std::uint32_t DDS_PIXELFORMAT_SIZE = 32;
        constexpr std::uint32_t DDSD_MIPMAPCOUNT = 0x20000;
        constexpr std::uint32_t DDPF_FOURCC = 0x4;

        // Offsets of the fields read, from the start of the 124-byte header.
        constexpr std::uint32_t DDS_OFFSET_SIZE = 0;
        constexpr std::uint32_t DDS_OFFSET_FLAGS = 4;
        constexpr std::uint32_t DDS_OFFSET_HEIGHT = 8;
        constexpr std::uint32_t DDS_OFFSET_WIDTH = 12;
        constexpr std::uint32_t DDS_OFFSET_MIPMAPCOUNT = 24;
        constexpr std::uint32_t DDS_OFFSET_PF_SIZE = 72;
        constexpr std::uint32_t DDS_OFFSET_PF_FLAGS = 76;
        constexpr std::uint32_t DDS_OFFSET_PF_FOURCC = 80;

        // Assembles a little-endian 32-bit word byte by byte, so the result depends neither on the
        // host's byte order nor on alignment.
        std::uint32_t s_u32( const std::uint8_t * _header, std::uint32_t _offset )
        {
            return static_cast<std::uint32_t>(_header[_offset])
                | static_cast<std::uint32_t>(_header[_offset + 1]) << 8
                | static_cast<std::uint32_t>(_header[_offset + 2]) << 16
                | static_cast<std::uint32_t>(_header[_offset + 3]) << 24;
        }

        PixelFormat s_fourccFormat( const std::uint8_t * _fourcc )
        {
            // Only "DXT" followed by a digit from 1 to 5 is accepted. Any other FourCC yields
            // PF_UNKNOWN.
            if( std::memcmp( _fourcc, "DXT", 3 ) != 0 || _fourcc[3] < '1' || _fourcc[3] > '5' )
            {
                return PF_UNKNOWN;
            }

            // The DXT formats are reached by offset from PF_DXT1. Example: "DXT5" gives PF_DXT1 +
            // 4.
            return static_cast<PixelFormat>(PF_DXT1 + (_fourcc[3] - '1'));
        }
    }

    ImageDecoderDDS::ImageDecoderDDS()
    {
    }

    ImageDecoderDDS::~ImageDecoderDDS()
    {
    }

    const char * ImageDecoderDDS::getDecoderName_() const
    {
        return "ImageDecoderDDS";
    }

    bool ImageDecoderDDS::_prepareData()
    {
        std::uint8_t magic[4];

        // The magic word is read on its own before the header, so it is checked first.
        if( m_stream->read( magic, 4 ) != 4 || s_u32( magic, 0 ) != DDS_MAGIC )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderDDS::initialize invalid dds magic"
                );

            return false;
        }

        std::uint8_t header[DDS_HEADER_SIZE];

        if( m_stream->read( header, DDS_HEADER_SIZE ) != DDS_HEADER_SIZE
            || (s_u32( header, DDS_OFFSET_SIZE ) != DDS_HEADER_SIZE && s_u32( header, DDS_OFFSET_PF_SIZE ) != DDS_PIXELFORMAT_SIZE) )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderDDS::initialize invalid dds file header"
                );

            return false;
        }

        if( (s_u32( header, DDS_OFFSET_PF_FLAGS ) & DDPF_FOURCC) == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderDDS::initialize dds file no compress"
                );

            return false;
        }

        m_dataInfo.width = s_u32( header, DDS_OFFSET_WIDTH );
        m_dataInfo.height = s_u32( header, DDS_OFFSET_HEIGHT );
        // Three channels are announced for every DXT kind.
        m_dataInfo.channels = 3;
        m_dataInfo.depth = 1;
        m_dataInfo.format = s_fourccFormat( header + DDS_OFFSET_PF_FOURCC );

        // Blocks of an unknown kind would reach the texture as plain pixels.
        if( m_dataInfo.format == PF_UNKNOWN )
        {
            LOGGER_ERROR( m_serviceProvider )("ImageDecoderDDS::initialize unsupported dds fourcc 0x%08x"
                , s_u32( header, DDS_OFFSET_PF_FOURCC )
                );

            return false;
        }

        // Writers count the top level among the mip levels. Files that count only the levels
        // below it are read so where they really hold that one level more.
        const std::uint64_t dataStart = m_stream->tell();

        // One level unless the header's mip count flag is set.
        m_dataInfo.mipmaps = 1;

        if( (s_u32( header, DDS_OFFSET_FLAGS ) & DDSD_MIPMAPCOUNT) != 0 )
        {
            const std::uint32_t count = s_u32( header, DDS_OFFSET_MIPMAPCOUNT );

            // A count of 0 with the flag set is treated as one level.
            m_dataInfo.mipmaps = count != 0 ? count : 1;

            // The all-ones count is skipped because count + 1 would wrap to 0. Example: a header
            // count of 9 becomes 10 if the data after dataStart holds ten levels.
            if( count != 0xFFFFFFFFu && this->holdsLevels_( count + 1, dataStart ) == true )
            {
                m_dataInfo.mipmaps = count + 1;
            }
        }

        return this->checkData_( "initialize", dataStart );
    }
}
