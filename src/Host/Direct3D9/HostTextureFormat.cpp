/*
 * Holds the table of Direct3D texture formats the device offers, plus the arithmetic for their
 * layout in locked memory: plain formats use rows padded to 4 bytes, DXT formats use rows of 4x4
 * blocks. find refuses DXT formats until setCompressionSupported(true) has been called.
 * defineLevel creates a level's GL storage and fills it; uploadRect sends part of a level, either
 * straight from locked memory using GL unpack row settings, or through a temporary buffer of
 * converted rows for formats with a nonzero converted size. Both act on whichever GL_TEXTURE_2D is
 * bound, and each upload puts the unpack state back to GL's initial values afterwards.
 */
#include "Host/Direct3D9/HostTextureFormat.h"

#include <vector>

namespace
{
    // Set by setCompressionSupported; until then, find returns null for every DXT format.
    bool s_compressionSupported = false;

    // A convert of 0 bytes means OpenGL reads the locked memory as it is.
    const HostTextureFormat s_formats[] = {
        {D3DFMT_A8R8G8B8, 4, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 0},
        {D3DFMT_X8R8G8B8, 4, false, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 0},
        {D3DFMT_R8G8B8, 3, false, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 0},
        {D3DFMT_R5G6B5, 2, false, GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0},
        {D3DFMT_X1R5G5B5, 2, false, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 0},
        {D3DFMT_A1R5G5B5, 2, false, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 0},
        {D3DFMT_A4R4G4B4, 2, false, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 0},
        {D3DFMT_R3G3B2, 1, false, GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2, 0},
        {D3DFMT_A8, 1, false, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, 0},
        {D3DFMT_L8, 1, false, GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0},
        {D3DFMT_A8L8, 2, false, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 0},
        {D3DFMT_A4L4, 1, false, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2},
        {D3DFMT_G16R16, 4, false, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8},
        // DXT2 and DXT4 hold premultiplied colour: the blocks decode as DXT3 and DXT5 do.
        {D3DFMT_DXT1, 8, true, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 0},
        {D3DFMT_DXT2, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 0},
        {D3DFMT_DXT3, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 0},
        {D3DFMT_DXT4, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 0},
        {D3DFMT_DXT5, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 0},
    };

    // Converts one row of A4L4 or G16R16 into what OpenGL takes.
    void s_convertRow( D3DFORMAT _format, const BYTE * _source, BYTE * _target, UINT _pixels )
    {
        switch( _format )
        {
        // An A4L4 byte holds luminance in its low nibble and alpha in its high nibble; multiplying
        // by 17 spreads 0..15 over 0..255, so 0x3C becomes luminance 204 and alpha 51.
        case D3DFMT_A4L4:
            for( UINT x = 0; x != _pixels; ++x )
            {
                BYTE value = _source[x];
                BYTE luminance = value & 0x0F;
                BYTE alpha = value >> 4;
                _target[x * 2 + 0] = static_cast<BYTE>(luminance * 17);
                _target[x * 2 + 1] = static_cast<BYTE>(alpha * 17);
            }
            break;
        // The first 16-bit word becomes the first RGBA channel and the second word the second;
        // blue and alpha are filled with 0xFFFF, giving 8 output bytes per pixel, each word
        // written low byte first.
        case D3DFMT_G16R16:
            for( UINT x = 0; x != _pixels; ++x )
            {
                WORD channels[4] = {0, 0, 0xFFFF, 0xFFFF};
                channels[0] = static_cast<WORD>(_source[x * 4 + 0] | (_source[x * 4 + 1] << 8));
                channels[1] = static_cast<WORD>(_source[x * 4 + 2] | (_source[x * 4 + 3] << 8));
                for( UINT c = 0; c != 4; ++c )
                {
                    _target[x * 8 + c * 2 + 0] = static_cast<BYTE>(channels[c] & 0xFF);
                    _target[x * 8 + c * 2 + 1] = static_cast<BYTE>(channels[c] >> 8);
                }
            }
            break;
        default:
            break;
        }
    }

    // Sets four unpack parameters for one upload, and on destruction restores GL's initial values
    // (alignment 4, the others 0) so that later transfers on the context are not affected.
    class UnpackState
    {
    public:
        UnpackState( GLint _alignment, GLint _rowLength, GLint _skipPixels, GLint _skipRows )
        {
            glPixelStorei( GL_UNPACK_ALIGNMENT, _alignment );
            glPixelStorei( GL_UNPACK_ROW_LENGTH, _rowLength );
            glPixelStorei( GL_UNPACK_SKIP_PIXELS, _skipPixels );
            glPixelStorei( GL_UNPACK_SKIP_ROWS, _skipRows );
        }

        ~UnpackState()
        {
            glPixelStorei( GL_UNPACK_ALIGNMENT, 4 );
            glPixelStorei( GL_UNPACK_ROW_LENGTH, 0 );
            glPixelStorei( GL_UNPACK_SKIP_PIXELS, 0 );
            glPixelStorei( GL_UNPACK_SKIP_ROWS, 0 );
        }
    };
}

const HostTextureFormat * HostTextureFormat::find( D3DFORMAT _format )
{
    // A linear search in which the first entry with a matching format decides the result.
    for( const HostTextureFormat & format : s_formats )
    {
        if( format.format != _format )
        {
            continue;
        }

        // A DXT format found while compression is off returns null rather than continuing the
        // search.
        if( format.compressed == true && s_compressionSupported == false )
        {
            return nullptr;
        }

        return &format;
    }

    return nullptr;
}

bool HostTextureFormat::isRenderTargetFormat( D3DFORMAT _format )
{
    switch( _format )
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return true;
    default:
        return false;
    }
}

bool HostTextureFormat::isDisplayFormat( D3DFORMAT _format )
{
    switch( _format )
    {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
        return true;
    default:
        return false;
    }
}

void HostTextureFormat::setCompressionSupported( bool _supported )
{
    s_compressionSupported = _supported;
}

UINT HostTextureFormat::getPitch( UINT _width ) const
{
    // Blocks across times bytes per block: a 10-wide DXT1 level has 3 blocks of 8 bytes, so the
    // pitch is 24.
    if( compressed == true )
    {
        return ((_width + 3) / 4) * bytesPerUnit;
    }

    // Rounded up to a multiple of 4: a 5-wide R8G8B8 row is 15 bytes, so its pitch is 16.
    return (_width * bytesPerUnit + 3) & ~3u;
}

UINT HostTextureFormat::getRows( UINT _height ) const
{
    if( compressed == true )
    {
        // Rows of blocks: a height of 10 gives 3.
        return (_height + 3) / 4;
    }

    return _height;
}

UINT HostTextureFormat::getLevelSize( UINT _width, UINT _height ) const
{
    return this->getPitch( _width ) * this->getRows( _height );
}

UINT HostTextureFormat::getOffset( UINT _pitch, UINT _x, UINT _y ) const
{
    // Uses block coordinates: in DXT1 with pitch 24, (8,4) is block (2,1), so the offset is 1*24 +
    // 2*8 = 40.
    if( compressed == true )
    {
        return (_y / 4) * _pitch + (_x / 4) * bytesPerUnit;
    }

    return _y * _pitch + _x * bytesPerUnit;
}

void HostTextureFormat::defineLevel( GLint _level, UINT _width, UINT _height, const BYTE * _memory ) const
{
    if( compressed == true )
    {
        // A compressed level is given all of its bytes at once, with the size taken from
        // getLevelSize.
        HostGL::glCompressedTexImage2D( GL_TEXTURE_2D, _level, internalFormat, static_cast<GLsizei>(_width), static_cast<GLsizei>(_height), 0
            , static_cast<GLsizei>(this->getLevelSize( _width, _height )), _memory );

        return;
    }

    // A plain level is first created empty and then filled by uploadRect, so row padding and
    // conversion are handled in one place.
    glTexImage2D( GL_TEXTURE_2D, _level, static_cast<GLint>(internalFormat), static_cast<GLsizei>(_width), static_cast<GLsizei>(_height), 0
        , uploadFormat, uploadType, nullptr );

    RECT whole = {0, 0, static_cast<LONG>(_width), static_cast<LONG>(_height)};
    this->uploadRect( _level, _width, _height, whole, _memory );
}

void HostTextureFormat::uploadRect( GLint _level, UINT _width, UINT _height, const RECT & _rect, const BYTE * _memory ) const
{
    UINT pitch = this->getPitch( _width );

    if( compressed == true )
    {
        // Whole rows of blocks: they lie one after another in locked memory.
        UINT top = static_cast<UINT>(_rect.top) & ~3u;
        UINT bottom = (static_cast<UINT>(_rect.bottom) + 3) & ~3u;
        if( bottom > _height )
        {
            bottom = _height;
        }

        UINT rowsHeight = bottom - top;
        UINT size = this->getRows( rowsHeight ) * pitch;

        // Full-width block rows starting at column 0 lie contiguously in memory, beginning at byte
        // (top/4)*pitch.
        HostGL::glCompressedTexSubImage2D( GL_TEXTURE_2D, _level, 0, static_cast<GLint>(top), static_cast<GLsizei>(_width), static_cast<GLsizei>(rowsHeight)
            , internalFormat, static_cast<GLsizei>(size), _memory + (top / 4) * pitch );

        return;
    }

    UINT left = static_cast<UINT>(_rect.left);
    UINT top = static_cast<UINT>(_rect.top);
    UINT width = static_cast<UINT>(_rect.right - _rect.left);
    UINT height = static_cast<UINT>(_rect.bottom - _rect.top);

    // An empty rectangle sends nothing.
    if( width == 0 || height == 0 )
    {
        return;
    }

    if( convertedBytesPerPixel == 0 )
    {
        // GL reads straight from the start of the level's memory: the row length is the level
        // width in pixels, and the skips point at the rectangle's corner. Alignment 4 reproduces
        // getPitch, so a 5-wide R8G8B8 row of 15 bytes is stepped as 16.
        UnpackState unpack( 4, static_cast<GLint>(_width), static_cast<GLint>(left), static_cast<GLint>(top) );

        glTexSubImage2D( GL_TEXTURE_2D, _level, static_cast<GLint>(left), static_cast<GLint>(top), static_cast<GLsizei>(width), static_cast<GLsizei>(height)
            , uploadFormat, uploadType, _memory );

        return;
    }

    // Each row of the rectangle is converted from pitch-padded memory into a tightly packed buffer
    // of width*convertedBytesPerPixel bytes per row (a 3x2 A4L4 rectangle gives 12 bytes), so the
    // unpack state uses alignment 1 and no row length.
    std::vector<BYTE> converted( static_cast<size_t>(width) * height * convertedBytesPerPixel );
    for( UINT y = 0; y != height; ++y )
    {
        const BYTE * source = _memory + this->getOffset( pitch, left, top + y );
        s_convertRow( format, source, converted.data() + static_cast<size_t>(y) * width * convertedBytesPerPixel, width );
    }

    UnpackState unpack( 1, 0, 0, 0 );

    glTexSubImage2D( GL_TEXTURE_2D, _level, static_cast<GLint>(left), static_cast<GLint>(top), static_cast<GLsizei>(width), static_cast<GLsizei>(height)
        , uploadFormat, uploadType, converted.data() );
}
