/*
 * Reads the 16-byte PKM header of ETC1 files and fills m_dataInfo for the CompressedImageDecoder
 * base, which handles the block data that follows. The padded sizes, not the image sizes, become
 * the width and height, and the raw header stays in m_header.
 */
#include "Codecs/ImageDecoderETC1/ImageDecoderETC1.h"

#include "Kernel/Log/Logger.h"

#include <cstring>

namespace
{
    constexpr std::uint32_t PKM_HEADER_SIZE = 16;

    std::uint32_t s_u16be( const std::uint8_t * _data )
    {
        // PKM fields are big-endian 16-bit values, widened here to 32 bits.
        return static_cast<std::uint32_t>(_data[0]) << 8 | _data[1];
    }

    bool s_padded( std::uint32_t _padded, std::uint32_t _size )
    {
        // A padded size may exceed the real one by at most 3. Example: width 10 padded to 12
        // passes, but padded to 16 fails.
        return _padded >= _size && _padded - _size <= 3;
    }
}

ImageDecoderETC1::ImageDecoderETC1()
    : m_header()
{
}

ImageDecoderETC1::~ImageDecoderETC1()
{
}

const char * ImageDecoderETC1::getDecoderName_() const
{
    return "ImageDecoderETC1";
}

bool ImageDecoderETC1::_prepareData()
{
    // "PKM 10" and a zero high byte of the data type.
    static const std::uint8_t magic[7] = {'P', 'K', 'M', ' ', '1', '0', 0};

    // Seeks to 0 first, so the header is read from the start whatever the stream position was.
    if( m_stream->seek( 0 ) == false
        || m_stream->read( m_header, PKM_HEADER_SIZE ) != PKM_HEADER_SIZE
        || std::memcmp( m_header, magic, sizeof( magic ) ) != 0 )
    {
        LOGGER_ERROR( m_serviceProvider )("ImageDecoderETC1::initialize Bad or not ETC1 file"
            );

        return false;
    }

    const std::uint32_t dataType = s_u16be( m_header + 6 );
    const std::uint32_t paddedWidth = s_u16be( m_header + 8 );
    const std::uint32_t paddedHeight = s_u16be( m_header + 10 );
    const std::uint32_t width = s_u16be( m_header + 12 );
    const std::uint32_t height = s_u16be( m_header + 14 );

    m_dataInfo.channels = 3;
    m_dataInfo.depth = 1;
    m_dataInfo.width = paddedWidth;
    m_dataInfo.height = paddedHeight;
    m_dataInfo.mipmaps = dataType + 1;

    // ETC1 blocks, as the PVR decoder announces the same data.
    m_dataInfo.format = Tavik::PF_ETC1;

    // Fails without a log line when a padded size does not fit its image size.
    if( s_padded( paddedWidth, width ) == false || s_padded( paddedHeight, height ) == false )
    {
        return false;
    }

    // Block data starts right after the 16-byte header.
    return this->checkData_( "initialize", PKM_HEADER_SIZE );
}
