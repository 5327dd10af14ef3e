#include "Codecs/ImageDecoderPVRTC/ImageDecoderPVRTC.h"

#include "Kernel/Log/Logger.h"

#include <cstring>

namespace
{
    constexpr std::uint32_t PVR_HEADER_SIZE = 52;
    constexpr std::uint32_t PVR_FLAG_MIPMAPS = 0x100;

    static_assert( sizeof( ImageDecoderPVRTC::PVRTextureHeader ) == PVR_HEADER_SIZE, "the header is read as it lies in the file" );
}

ImageDecoderPVRTC::ImageDecoderPVRTC()
    : m_header()
{
}

ImageDecoderPVRTC::~ImageDecoderPVRTC()
{
}

const char * ImageDecoderPVRTC::getDecoderName_() const
{
    return "ImageDecoderPVRTC";
}

bool ImageDecoderPVRTC::_prepareData()
{
    std::uint8_t header[PVR_HEADER_SIZE];

    if( m_stream->seek( 0 ) == false || m_stream->read( header, PVR_HEADER_SIZE ) != PVR_HEADER_SIZE )
    {
        LOGGER_ERROR( m_serviceProvider )("ImageDecoderPVRTC::initialize invalid pvr header"
            );

        return false;
    }

    // The fields are little-endian, as this machine is.
    std::memcpy( &m_header, header, PVR_HEADER_SIZE );

    Tavik::PixelFormat format;

    switch( m_header.pixelFormat0 )
    {
    case 2:
        format = Tavik::PF_PVRTC4_RGB;
        break;
    case 3:
        format = Tavik::PF_PVRTC4_RGBA;
        break;
    case 6:
        format = Tavik::PF_ETC1;
        break;
    default:
        return false;
    }

    if( m_header.pixelFormat1 != 0 )
    {
        return false;
    }

    m_dataInfo.format = format;
    m_dataInfo.channels = 3;
    m_dataInfo.depth = 1;
    m_dataInfo.width = m_header.width;
    m_dataInfo.height = m_header.height;

    if( m_header.numFaces != 1 || m_header.numSurfaces != 1 )
    {
        return false;
    }

    const std::uint64_t dataStart = static_cast<std::uint64_t>(PVR_HEADER_SIZE) + m_header.metaDataSize;

    // The count is every level, the top one too, flag or not, as writers make it. Files with the
    // mipmap flag that count only the levels below the top are read so where they really hold
    // that one level more.
    const std::uint32_t count = m_header.mipMapCount;

    m_dataInfo.mipmaps = count != 0 ? count : 1;

    if( (m_header.flags & PVR_FLAG_MIPMAPS) != 0 && count != 0xFFFFFFFFu && this->holdsLevels_( count + 1, dataStart ) == true )
    {
        m_dataInfo.mipmaps = count + 1;
    }

    if( this->checkData_( "initialize", dataStart ) == false )
    {
        return false;
    }

    // The first level starts behind the metadata; each decode continues from there.
    return m_stream->seek( static_cast<std::uint32_t>(dataStart) );
}
