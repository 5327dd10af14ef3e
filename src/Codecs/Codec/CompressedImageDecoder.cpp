#include "Codecs/Codec/CompressedImageDecoder.h"

#include "Codecs/Codec/ImageCodecHelper.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    CompressedImageDecoder::CompressedImageDecoder()
    {
    }

    CompressedImageDecoder::~CompressedImageDecoder()
    {
    }

    std::size_t CompressedImageDecoder::decode( void * _buffer, std::size_t _bufferSize )
    {
        if( m_stream == nullptr || _bufferSize > 0xFFFFFFFFu )
        {
            LOGGER_ERROR( m_serviceProvider )("%s::decode invalid stream or bufferSize"
                , this->getDecoderName_()
                );

            return 0;
        }

        const std::uint32_t size = static_cast<std::uint32_t>(_bufferSize);

        // The file holds each level as the picture's own blocks. Asked for a level of another
        // size (the power-of-two level of a picture whose sides are not powers of two), its
        // rows would lie at the wrong places and the next level's bytes would fill the rest.
        // A level the device gives no bytes (1 x 0 at the foot of a non-square chain) says
        // nothing of the file: no byte is read and the 0 given back is the caller's to refuse.
        std::uint32_t level = 0;
        const std::uint64_t levelSize = size != 0 ? this->levelSizeAt_( m_stream->tell(), level ) : 0;

        if( levelSize != 0 && levelSize != size )
        {
            LOGGER_ERROR( m_serviceProvider )("%s::decode level %u of image %u:%u format %u holds %llu bytes, not the %u asked: its blocks do not fill a level of that size"
                , this->getDecoderName_()
                , level
                , m_dataInfo.width
                , m_dataInfo.height
                , static_cast<std::uint32_t>(m_dataInfo.format)
                , static_cast<unsigned long long>(levelSize)
                , size
                );

            return 0;
        }

        const std::uint32_t count = m_stream->read( _buffer, size );

        // Never a level of whatever the buffer held before.
        if( count != size )
        {
            LOGGER_ERROR( m_serviceProvider )("%s::decode read %u of %u bytes"
                , this->getDecoderName_()
                , count
                , size
                );

            return 0;
        }

        return _bufferSize;
    }

    std::uint64_t CompressedImageDecoder::levelSizeAt_( std::uint64_t _position, std::uint32_t & _level ) const
    {
        std::uint64_t start = m_dataStart;

        for( std::uint32_t level = 0; level != m_dataInfo.mipmaps && start <= _position; ++level )
        {
            const std::uint64_t size = Helper::getCompressedLevelSize( m_dataInfo.format, m_dataInfo.width, m_dataInfo.height, level );

            if( size == 0 )
            {
                return 0;
            }

            if( start == _position )
            {
                _level = level;

                return size;
            }

            start += size;
        }

        return 0;
    }

    bool CompressedImageDecoder::holdsLevels_( std::uint32_t _mipmaps, std::uint64_t _dataStart ) const
    {
        std::uint32_t side = m_dataInfo.width > m_dataInfo.height ? m_dataInfo.width : m_dataInfo.height;

        std::uint32_t chain = 0;
        for( ; side != 0; side >>= 1 )
        {
            ++chain;
        }

        if( _mipmaps == 0 || _mipmaps > chain )
        {
            return false;
        }

        const std::uint64_t need = Helper::getCompressedMipmapsSize( m_dataInfo.format, m_dataInfo.width, m_dataInfo.height, _mipmaps );
        const std::uint64_t size = m_stream->size();

        return need != 0 && size >= _dataStart && size - _dataStart >= need;
    }

    bool CompressedImageDecoder::checkData_( const char * _method, std::uint64_t _dataStart )
    {
        const std::uint32_t width = m_dataInfo.width;
        const std::uint32_t height = m_dataInfo.height;
        const std::uint32_t mipmaps = m_dataInfo.mipmaps;

        const std::uint64_t need = Helper::getCompressedMipmapsSize( m_dataInfo.format, width, height, mipmaps );

        if( width == 0 || height == 0 || need == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("%s::%s invalid image %ux%u mipmaps %u format %u"
                , this->getDecoderName_()
                , _method
                , width
                , height
                , mipmaps
                , m_dataInfo.format
                );

            return false;
        }

        const std::uint64_t size = m_stream->size();
        const std::uint64_t have = size > _dataStart ? size - _dataStart : 0;

        if( have < need )
        {
            LOGGER_ERROR( m_serviceProvider )("%s::%s file holds %llu bytes of data, the image needs %llu"
                , this->getDecoderName_()
                , _method
                , static_cast<unsigned long long>(have)
                , static_cast<unsigned long long>(need)
                );

            return false;
        }

        return true;
    }
}
