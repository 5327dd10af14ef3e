/*
 * Loads a hit mask, an alpha mip chain decoded from a file, and answers whether a point is opaque
 * enough. _compile opens a pick decoder, takes width, height, level count and byte size from its
 * data info, and decodes all levels into one buffer, one after another, a byte per pixel.
 * getLevel_ finds a level by summing the sizes of the levels before it and refuses any level that
 * reaches past the decoded bytes. testRadius picks a coarser level for a larger radius and
 * compares the byte under the point with the threshold from s_threshold.
 */
#include "Resources/ResourceHIT/ResourceHIT.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/Codec/PickCodecInterface.h"

#include "Kernel/FileDecoder/FileDecoder.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        // The integer part of alpha x 255 in its low eight bits, so alphas outside 0..1 wrap. A
        // value with no integer part to speak of (not a number, beyond any integer) counts as 0.
        std::uint32_t s_threshold( float _alpha )
        {
            // Example: 0.5 gives 127.5, truncated to 127; 1.5 gives 382.5, and 382 & 0xFF is 126.
            const float value = _alpha * 255.f;

            // Written as a negated range so that NaN, for which every comparison is false, also
            // lands here.
            if( (value > -1.0e18f && value < 1.0e18f) == false )
            {
                return 0;
            }

            return static_cast<std::uint32_t>(static_cast<std::int64_t>(value) & 0xFF);
        }

        // A level's side: halved _level times, 0 past the bits a side has (a header may declare
        // more levels than that).
        std::uint32_t s_levelSize( std::uint32_t _size, std::uint32_t _level )
        {
            // Shifting a 32-bit value by 32 or more is undefined in C++, hence the explicit 0.
            return _level < 32 ? _size >> _level : 0;
        }

        // The single-precision value nearest to ln 2: a little above it, so a radius that is an
        // exact power of two reads one level finer.
        const double LN2_DIVISOR = static_cast<double>(0.6931472f);
    }

    ResourceHIT::ResourceHIT()
        : m_width( 0 )
        , m_height( 0 )
        , m_mipmapLevelCount( 0 )
        , m_mipmapBufferSize( 0 )
    {
    }

    ResourceHIT::~ResourceHIT()
    {
    }

    void ResourceHIT::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceHIT::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceHIT *>(_metadata);

        m_filePath = metadata->get_Path();

        if( metadata->has_Codec() == true )
        {
            m_codecType = metadata->get_Codec();
        }

        if( metadata->has_Converter() == true )
        {
            m_converterType = metadata->get_Converter();
        }

        return true;
    }

    bool ResourceHIT::_convert()
    {
        return this->convertDefault_( m_converterType, m_filePath, m_filePath, m_codecType );
    }

    std::uint32_t ResourceHIT::getWidth() const
    {
        return m_width;
    }

    std::uint32_t ResourceHIT::getHeight() const
    {
        return m_height;
    }

    void ResourceHIT::logLevel_( std::uint32_t _level ) const
    {
        LOGGER_ERROR( m_serviceProvider )("ResourceHIT::getHitBuffer_ %s hit file %s invalid get level buffer %d:%d"
            , this->getName().c_str()
            , m_filePath.c_str()
            , _level
            , m_mipmapLevelCount
            );
    }

    const std::uint8_t * ResourceHIT::getLevel_( std::uint32_t _level, std::uint32_t & _width, std::uint32_t & _height ) const
    {
        std::uint64_t offset = 0;

        // Example: a 64 x 32 mask has level 0 of 2048 bytes and level 1 of 512, so level 2 starts
        // 2560 bytes in.
        for( std::uint32_t level = 0; level != _level; ++level )
        {
            // Summed in 64 bits so that large header sizes cannot wrap before the bounds check.
            offset += static_cast<std::uint64_t>(s_levelSize( m_width, level )) * s_levelSize( m_height, level );
        }

        _width = s_levelSize( m_width, _level );
        _height = s_levelSize( m_height, _level );

        // The whole level must lie in the decoded bytes: the sizes come from the file's header.
        if( offset >= m_mipmapBufferSize || offset + static_cast<std::uint64_t>(_width) * _height > m_mipmapBufferSize )
        {
            this->logLevel_( _level );

            return nullptr;
        }

        // A level that passes lies wholly inside m_mipmapBufferSize, which stays 0 until a compile
        // succeeds, so an uncompiled mask gets null here.
        return m_mipmapBuffer.data() + offset;
    }

    const std::uint8_t * ResourceHIT::getHitBuffer() const
    {
        std::uint32_t width;
        std::uint32_t height;

        // Level 0 is the full-size mask; its sides are not passed back.
        return this->getLevel_( 0, width, height );
    }

    std::uint32_t ResourceHIT::alphaThreshold( float _minAlpha )
    {
        // Gives callers the same byte threshold the tests compare against.
        return s_threshold( _minAlpha );
    }

    bool ResourceHIT::testPoint( const mt::vec2f & _point, float _minAlpha ) const
    {
        // The threshold goes in as a callable, so s_threshold runs only when testLevel0_ invokes
        // it.
        return this->testLevel0_( _point, [_minAlpha]()
        {
            return s_threshold( _minAlpha );
        } );
    }

    bool ResourceHIT::testRadius( const mt::vec2f & _point, float _radius, float _minAlpha ) const
    {
        // In double, where every width is exact: a float may round the largest ones up, past
        // what the clamped coordinate may be.
        const double width = static_cast<double>(m_width);
        const double height = static_cast<double>(m_height);
        const double px = static_cast<double>(_point.x);
        const double py = static_cast<double>(_point.y);
        const double radius = static_cast<double>(_radius);

        // A point may lie up to the radius outside the mask and still be tested: radius 4 on a
        // 100-wide mask accepts x from -4 to 104.
        if( (px >= -radius && py >= -radius && px <= width + radius && py <= height + radius) == false )
        {
            return false;
        }

        // Clamped into 0..width, so the edge pixel answers for points just outside.
        const double x = px < 0.0 ? 0.0 : (px > width ? width : px);
        const double y = py < 0.0 ? 0.0 : (py > height ? height : py);

        // x may equal the width exactly; the column clamp further down pulls that index back
        // inside the row.
        const std::uint32_t ix = static_cast<std::uint32_t>(x);
        const std::uint32_t iy = static_cast<std::uint32_t>(y);

        // With no levels there is nothing to read, and the lines below subtract 1 from the count.
        if( m_mipmapLevelCount == 0 )
        {
            return false;
        }

        std::uint32_t level = 0;

        if( _radius >= 1.f )
        {
            // Example: radius 4 gives a ratio just under 2, truncated to level 1; radius 5 gives
            // about 2.32, level 2. A radius below 1, or NaN, skips this and stays on level 0.
            const double ratio = std::log( static_cast<double>(_radius) ) / LN2_DIVISOR;

            // A ratio at or above the level count goes straight to the last level, which also
            // keeps the cast in range for huge or infinite radii.
            level = ratio >= static_cast<double>(m_mipmapLevelCount) ? m_mipmapLevelCount - 1 : static_cast<std::uint32_t>(ratio);
        }

        if( level >= m_mipmapLevelCount )
        {
            level = m_mipmapLevelCount - 1;
        }

        // A file may declare more levels than halving gives: use the coarsest level that still
        // has pixels.
        while( level != 0 && (s_levelSize( m_width, level ) == 0 || s_levelSize( m_height, level ) == 0) )
        {
            --level;
        }

        std::uint32_t levelWidth;
        std::uint32_t levelHeight;
        // getLevel_ refuses a level past the decoded bytes, which also covers a mask whose data
        // was released.
        const std::uint8_t * buffer = this->getLevel_( level, levelWidth, levelHeight );

        if( buffer == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceHIT::testRadius %s hit file %s invalid get level buffer %d:%d"
                , this->getName().c_str()
                , m_filePath.c_str()
                , level
                , m_mipmapLevelCount
                );

            return false;
        }

        // Only level 0 can arrive here with a zero side, from a mask declared 0 pixels wide or
        // high.
        if( levelWidth == 0 || levelHeight == 0 )
        {
            return false;
        }

        // The clamped pixel is scaled by the same shift as the level: x 100 at level 2 reads
        // column 25.
        std::uint32_t lx = s_levelSize( ix, level );
        std::uint32_t ly = s_levelSize( iy, level );

        // A point clamped to exactly the width lands one past the last column: x 64 on a 64-wide
        // level 0 reads column 63.
        if( lx >= levelWidth )
        {
            lx = levelWidth - 1;
        }

        if( ly >= levelHeight )
        {
            ly = levelHeight - 1;
        }

        // Strictly above, so an alpha byte equal to the threshold misses; the index stays below
        // levelWidth x levelHeight, which getLevel_ has checked against the buffer.
        return s_threshold( _minAlpha ) < buffer[ly * levelWidth + lx];
    }

    bool ResourceHIT::_isValid()
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        // The file must exist and open through a decoder of the pick family; the decoder is then
        // let go unused.
        if( fileService == nullptr || fileService->existFile( m_category, m_filePath, nullptr ) == false )
        {
            return false;
        }

        FileDecoderRequest request( m_category, m_filePath, m_codecType, this->getName().c_str() );
        request.noFile = "ResourceHIT::_isValid {name} invalid open file {group}:{path}";
        request.noDecoder = "ResourceHIT::_isValid {name} file {group}:{path} invalid decoder {codec}";
        request.notPrepared = "ResourceHIT::_isValid {name} file {group}:{path} decoder initialize failed {codec}";

        return Helper::openFileDecoder<PickDecoderInterface>( m_serviceProvider, request ) != nullptr;
    }

    bool ResourceHIT::_compile()
    {
        FileDecoderRequest request( m_category, m_filePath, m_codecType, this->getName().c_str() );
        request.noFile = "ResourceHIT::_compile: '{name}' - hit file '{path}' not found";
        request.noDecoder = "ResourceHIT::_compile: '{name}' - hit file '{path}' invalid create decoder '{codec}'";
        request.notPrepared = "ResourceHIT::_compile: '{name}' - hit file '{path}' invalid initialize decoder '{codec}'";

        // The data info is read as a hit mask's: a decoder of another family is refused.
        PickDecoderInterfacePtr decoder = Helper::openFileDecoder<PickDecoderInterface>( m_serviceProvider, request );

        if( decoder == nullptr )
        {
            return false;
        }

        const PickCodecDataInfo * dataInfo = static_cast<const PickCodecDataInfo *>(decoder->getCodecDataInfo());

        // These are set before decoding; after a failed decode they stay, but _release sets
        // m_mipmapBufferSize to 0, so getLevel_ still refuses every level.
        m_width = dataInfo->width;
        m_height = dataInfo->height;
        m_mipmapLevelCount = dataInfo->mipCount;

        // Zero-filled to the declared size, so any byte the decoder leaves unwritten reads as 0.
        m_mipmapBuffer.assign( dataInfo->mipSize, 0 );

        const std::size_t decoded = decoder->decode( m_mipmapBuffer.data(), dataInfo->mipSize );

        if( decoded != dataInfo->mipSize )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceHIT::_compile %s invalid decode hit %s size %d (%d)"
                , this->getName().c_str()
                , m_filePath.c_str()
                , static_cast<std::uint32_t>(decoded)
                , dataInfo->mipSize
                );

            // A partly written mask is no mask: the tests find no data until a compile succeeds.
            this->_release();

            return false;
        }

        // Only now does the size become non-zero, opening the levels to the tests.
        m_mipmapBufferSize = static_cast<std::uint32_t>(decoded);

        return true;
    }

    void ResourceHIT::_release()
    {
        // Swapping with an empty vector gives the memory back, where clear would keep the
        // capacity.
        std::vector<std::uint8_t>().swap( m_mipmapBuffer );

        m_mipmapBufferSize = 0;
    }
}
