/*
 * Cursor shapes, and the bookkeeping of which one is shown. System cursors are made on the first
 * request for their id. Cursor files are read by picking the directory image nearest 32 x 32,
 * decoding it into ARGB pixels top row first and turning those pixels into an SDL colour cursor.
 * Every cursor made is pushed onto one process-wide list, and a handle is honoured only when it
 * equals the address of a listed cursor, so fromHandle and destroy turn away unknown or destroyed
 * handles. The shown cursor is kept in s_current; setCurrent hands it to SDL only once video is
 * initialised, and destroy hides a shown cursor before freeing it.
 */
#include "Host/Window/HostCursor.h"
#include "Host/Window/CursorApi.h"
#include "Host/Window/HostWindow.h"
#include "Host/Kernel/ErrorHandlingApi.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
    // Cursors live until the process ends, as the platform's loaded cursors do; handles are
    // checked against this list. The list itself is never destroyed, so the cursors stay
    // reachable to the very end instead of being lost with it.
    std::vector<HostCursor *> & s_cursors()
    {
        // Made on the first call, so the list exists for any caller, however early it runs.
        static std::vector<HostCursor *> * cursors = new std::vector<HostCursor *>();
        return *cursors;
    }

    // The cursor last passed to setCurrent: null before any call and while the cursor is hidden.
    HostCursor * s_current = nullptr;

    // id is compared with the integer value of an IDC_ name, shape is the SDL cursor drawn for it,
    // and cursor is made on the first getSystem for that id and then kept.
    struct SystemCursor
    {
        std::uintptr_t id;
        SDL_SystemCursor shape;
        HostCursor * cursor;
    };

    // The up-arrow and help ids draw the arrow shape, yet each gets a HostCursor object of its
    // own, distinct from the arrow's.
    SystemCursor s_systemCursors[] = {
        {32512, SDL_SYSTEM_CURSOR_ARROW, nullptr},
        {32516, SDL_SYSTEM_CURSOR_ARROW, nullptr},
        {32649, SDL_SYSTEM_CURSOR_HAND, nullptr},
        {32651, SDL_SYSTEM_CURSOR_ARROW, nullptr},
    };

    // A cursor file opens with a 6-byte directory: a reserved word that must be 0, the type 2, and
    // the image count. One 16-byte entry per image follows it.
    const std::uint16_t s_cursorFileType = 2;
    const size_t s_directorySize = 6;
    const size_t s_entrySize = 16;
    const std::uint32_t s_bitmapHeaderSize = 40;
    const std::uint32_t s_uncompressed = 0;
    // In an entry, a width or height byte of 0 stands for 256 pixels.
    const int s_largestImage = 256;
    const int s_preferredSize = 32;

    // Little-endian: the bytes 0x02 0x00 read as 2.
    std::uint16_t s_read16( const BYTE * _data )
    {
        return static_cast<std::uint16_t>(_data[0] | (_data[1] << 8));
    }

    std::uint32_t s_read32( const BYTE * _data )
    {
        return static_cast<std::uint32_t>(_data[0]) | (static_cast<std::uint32_t>(_data[1]) << 8)
            | (static_cast<std::uint32_t>(_data[2]) << 16) | (static_cast<std::uint32_t>(_data[3]) << 24);
    }

    // Rows of bitmaps are padded to whole 32-bit words.
    size_t s_rowSize( int _width, int _bitCount )
    {
        // A 5-pixel row at 24 bits holds 120 bits: (120 + 31) / 32 gives 4 words, which is 16
        // bytes with one byte of padding. A 32-pixel mask row takes 4 bytes.
        return ((static_cast<size_t>(_width) * static_cast<size_t>(_bitCount) + 31) / 32) * 4;
    }

    // One directory entry. The hot spot comes from the words at entry offsets 4 and 6, and size
    // and offset place the image's bytes within the file.
    struct Entry
    {
        int width;
        int height;
        int hotSpotX;
        int hotSpotY;
        std::uint32_t size;
        std::uint32_t offset;
    };

    // Returns false, so that a failing check can end with return s_invalid().
    bool s_invalid()
    {
        SetLastError( ERROR_INVALID_DATA );
        return false;
    }

    // One image of the file: a bitmap header, its palette, the colour rows and the mask rows,
    // both bottom row first.
    bool s_decodeImage( const BYTE * _data, size_t _size, std::vector<std::uint32_t> & _pixels, int & _width, int & _height )
    {
        // The first field is the header size, which must be at least 40. A larger header is
        // skipped whole, because the palette starts right after it.
        if( _size < s_bitmapHeaderSize || s_read32( _data ) < s_bitmapHeaderSize )
        {
            return s_invalid();
        }

        std::uint32_t headerSize = s_read32( _data );
        std::int32_t width = static_cast<std::int32_t>(s_read32( _data + 4 ));
        std::int32_t doubleHeight = static_cast<std::int32_t>(s_read32( _data + 8 ));
        std::uint16_t bitCount = s_read16( _data + 14 );
        std::uint32_t compression = s_read32( _data + 16 );
        std::uint32_t colorsUsed = s_read32( _data + 32 );

        // The height counts the colour rows and the mask rows.
        if( width <= 0 || width > s_largestImage || doubleHeight <= 0 || doubleHeight > 2 * s_largestImage || doubleHeight % 2 != 0 )
        {
            return s_invalid();
        }

        if( compression != s_uncompressed )
        {
            return s_invalid();
        }

        if( bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32 )
        {
            return s_invalid();
        }

        // A 32 x 32 cursor stores 64 here, giving 32 colour rows and 32 mask rows.
        int height = doubleHeight / 2;

        size_t paletteCount = 0;
        if( bitCount <= 8 )
        {
            size_t full = size_t( 1 ) << bitCount;
            // A colours-used count of 0 means the full palette, so a 4-bit image then has 16
            // entries (64 bytes). A larger count is capped at the full size.
            paletteCount = colorsUsed == 0 ? full : std::min<size_t>( colorsUsed, full );
        }

        size_t colorRow = s_rowSize( width, bitCount );
        size_t maskRow = s_rowSize( width, 1 );

        size_t paletteOffset = headerSize;
        // The check divides the bytes left instead of multiplying the count, which keeps it free
        // of overflow.
        if( paletteOffset > _size || (_size - paletteOffset) / 4 < paletteCount )
        {
            return s_invalid();
        }

        size_t colorOffset = paletteOffset + paletteCount * 4;
        size_t maskOffset = colorOffset + colorRow * static_cast<size_t>(height);
        // The colour rows come first, then the mask rows, each block height rows long; all of them
        // must fit in the image's bytes.
        size_t endOffset = maskOffset + maskRow * static_cast<size_t>(height);

        if( endOffset > _size )
        {
            return s_invalid();
        }

        const BYTE * palette = _data + paletteOffset;
        const BYTE * colors = _data + colorOffset;
        const BYTE * mask = _data + maskOffset;

        size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
        _pixels.assign( pixelCount, 0 );

        // Holds 1 per pixel where the mask bit is set; it is kept for the 32-bit pass below.
        std::vector<BYTE> transparent( pixelCount, 0 );
        bool anyAlpha = false;

        for( int y = 0; y != height; ++y )
        {
            // Bottom row first in the file, top row first in the image.
            const BYTE * colorLine = colors + colorRow * static_cast<size_t>(height - 1 - y);
            const BYTE * maskLine = mask + maskRow * static_cast<size_t>(height - 1 - y);

            for( int x = 0; x != width; ++x )
            {
                std::uint32_t blue = 0;
                std::uint32_t green = 0;
                std::uint32_t red = 0;
                std::uint32_t alpha = 0;

                size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                // Mask bits run from the highest bit of each byte, so x = 10 reads bit 5 of byte
                // 1.
                transparent[at] = static_cast<BYTE>((maskLine[x / 8] >> (7 - x % 8)) & 1);

                if( bitCount >= 24 )
                {
                    // Three or four bytes per pixel, stored as blue, green, red and, at 32 bits,
                    // alpha.
                    const BYTE * pixel = colorLine + static_cast<size_t>(x) * (bitCount / 8);
                    blue = pixel[0];
                    green = pixel[1];
                    red = pixel[2];
                    alpha = bitCount == 32 ? pixel[3] : 0;
                }
                else
                {
                    size_t bit = static_cast<size_t>(x) * bitCount;
                    unsigned int shift = 8 - bitCount - static_cast<unsigned int>(bit % 8);
                    // Palette indices also start at the highest bits. At 4 bits, x = 2 gives bit
                    // 8, which is byte 1 shifted by 4 (its high nibble); x = 3 gives the low
                    // nibble, with a shift of 0.
                    size_t index = (colorLine[bit / 8] >> shift) & ((1u << bitCount) - 1);

                    // An index past the palette is black.
                    if( index < paletteCount )
                    {
                        blue = palette[index * 4 + 0];
                        green = palette[index * 4 + 1];
                        red = palette[index * 4 + 2];
                    }
                }

                if( bitCount != 32 )
                {
                    // Below 32 bits the mask alone sets alpha, so each pixel is fully clear or
                    // fully opaque.
                    alpha = transparent[at] != 0 ? 0 : 255;
                }

                anyAlpha = anyAlpha == true || alpha != 0;

                // Packed as ARGB, the layout that makeSDLCursor_ hands to SDL.
                _pixels[at] = (alpha << 24) | (red << 16) | (green << 8) | blue;
            }
        }

        // 32-bit images without any alpha are of the old kind: the mask says what is seen.
        if( bitCount == 32 && anyAlpha == false )
        {
            for( size_t at = 0; at != pixelCount; ++at )
            {
                // Alpha is 0 for every pixel here, so the OR sets it to 0xFF wherever the mask
                // shows the pixel.
                _pixels[at] |= transparent[at] != 0 ? 0u : 0xFF000000u;
            }
        }

        _width = width;
        _height = height;

        return true;
    }
}

HostCursor * HostCursor::getSystem( std::uintptr_t _id )
{
    for( SystemCursor & system : s_systemCursors )
    {
        if( system.id != _id )
        {
            continue;
        }

        if( system.cursor == nullptr )
        {
            // An empty image of size 0: SDL draws a system cursor by itself, and getPixel answers
            // 0 for it.
            system.cursor = new HostCursor( 0, 0, 0, 0, std::vector<std::uint32_t>() );
            // A value of 0 or more selects the system-cursor path in makeSDLCursor_.
            system.cursor->makeSDLCursor_( static_cast<int>(system.shape) );
            // Listed so that fromHandle accepts its handle and destroy can refuse it.
            s_cursors().push_back( system.cursor );
        }

        return system.cursor;
    }

    return nullptr;
}

HostCursor * HostCursor::fromFile( const std::vector<BYTE> & _bytes )
{
    const BYTE * data = _bytes.data();
    size_t size = _bytes.size();

    // Fails when the bytes are too short for the directory, when the reserved word is nonzero, or
    // when the type is not a cursor's.
    if( size < s_directorySize || s_read16( data ) != 0 || s_read16( data + 2 ) != s_cursorFileType )
    {
        s_invalid();
        return nullptr;
    }

    size_t count = s_read16( data + 4 );
    // Needs at least one entry and every entry inside the bytes; the division keeps a large count
    // from overflowing.
    if( count == 0 || (size - s_directorySize) / s_entrySize < count )
    {
        s_invalid();
        return nullptr;
    }

    bool found = false;
    Entry best = {};

    for( size_t index = 0; index != count; ++index )
    {
        const BYTE * record = data + s_directorySize + index * s_entrySize;

        Entry entry;
        entry.width = record[0] == 0 ? s_largestImage : record[0];
        entry.height = record[1] == 0 ? s_largestImage : record[1];
        entry.hotSpotX = s_read16( record + 4 );
        entry.hotSpotY = s_read16( record + 6 );
        entry.size = s_read32( record + 8 );
        entry.offset = s_read32( record + 12 );

        // Every entry's bytes must lie in the file, so one bad entry fails the whole file even
        // when another entry would have been chosen.
        if( entry.offset > size || size - entry.offset < entry.size )
        {
            s_invalid();
            return nullptr;
        }

        // The distance is how far width and height are from 32, summed: 24 x 24 scores 16 and
        // beats 48 x 48, which scores 32. On a tie the earlier entry stays, since only a smaller
        // distance replaces it. The zeros in best count only while found is false.
        int distance = std::abs( entry.width - s_preferredSize ) + std::abs( entry.height - s_preferredSize );
        int bestDistance = std::abs( best.width - s_preferredSize ) + std::abs( best.height - s_preferredSize );

        if( found == false || distance < bestDistance )
        {
            best = entry;
            found = true;
        }
    }

    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;

    // From here the image's own header gives the size, not the directory; a decode failure has
    // already set the last error.
    if( s_decodeImage( data + best.offset, best.size, pixels, width, height ) == false )
    {
        return nullptr;
    }

    // The hot spot is clamped into the image, so a stated x of 40 on a 32-wide image becomes 31.
    int hotSpotX = std::min( best.hotSpotX, width - 1 );
    int hotSpotY = std::min( best.hotSpotY, height - 1 );

    HostCursor * cursor = new HostCursor( width, height, hotSpotX, hotSpotY, std::move( pixels ) );
    // -1 asks makeSDLCursor_ for a colour cursor built from the pixels.
    cursor->makeSDLCursor_( -1 );
    s_cursors().push_back( cursor );

    return cursor;
}

HostCursor * HostCursor::fromHandle( HCURSOR _cursor )
{
    // A handle is the cursor's address, but only listed cursors match, so an unknown or destroyed
    // handle gives null without being dereferenced.
    for( HostCursor * cursor : s_cursors() )
    {
        if( cursor->getHandle() == _cursor )
        {
            return cursor;
        }
    }

    return nullptr;
}

bool HostCursor::destroy( HostCursor * _cursor )
{
    // System cursors are refused here, so they stay for the life of the process.
    for( const SystemCursor & system : s_systemCursors )
    {
        if( system.cursor == _cursor )
        {
            return false;
        }
    }

    std::vector<HostCursor *> & cursors = s_cursors();
    std::vector<HostCursor *>::iterator found = std::find( cursors.begin(), cursors.end(), _cursor );
    // A cursor that was already destroyed is no longer listed, so a second call answers false.
    if( found == cursors.end() )
    {
        return false;
    }

    // Hidden first, so that s_current never points at freed memory.
    if( s_current == _cursor )
    {
        HostCursor::setCurrent( nullptr );
    }

    cursors.erase( found );
    delete _cursor;

    return true;
}

HostCursor * HostCursor::getCurrent()
{
    return s_current;
}

void HostCursor::setCurrent( HostCursor * _cursor )
{
    // Recorded even without video, so getCurrent still answers the choice.
    s_current = _cursor;

    if( SDL_WasInit( SDL_INIT_VIDEO ) == 0 )
    {
        return;
    }

    if( _cursor == nullptr )
    {
        SDL_ShowCursor( SDL_DISABLE );
        return;
    }

    // If this cursor has no SDL cursor, SDL keeps its previous shape, but the cursor is still
    // shown.
    if( _cursor->m_cursor != nullptr )
    {
        SDL_SetCursor( _cursor->m_cursor );
    }

    SDL_ShowCursor( SDL_ENABLE );
}

// Private: only getSystem and fromFile make cursors, and both put them on the list.
HostCursor::HostCursor( int _width, int _height, int _hotSpotX, int _hotSpotY, std::vector<std::uint32_t> && _pixels )
    : m_width( _width )
    , m_height( _height )
    , m_hotSpotX( _hotSpotX )
    , m_hotSpotY( _hotSpotY )
    , m_pixels( std::move( _pixels ) )
    , m_cursor( nullptr )
{
}

// Also private, so destroy is the only path that deletes a cursor, and the SDL cursor is freed
// with it.
HostCursor::~HostCursor()
{
    if( m_cursor != nullptr )
    {
        SDL_FreeCursor( m_cursor );
    }
}

void HostCursor::makeSDLCursor_( int _systemCursor )
{
    // When video cannot be started, m_cursor stays null and only the image is kept.
    if( HostWindow::initializeVideo() == false )
    {
        return;
    }

    // A value of 0 or more is an SDL_SystemCursor; -1 builds the cursor from m_pixels.
    if( _systemCursor >= 0 )
    {
        m_cursor = SDL_CreateSystemCursor( static_cast<SDL_SystemCursor>(_systemCursor) );
        return;
    }

    // The rows of m_pixels are packed with no padding, so the pitch is the width times 4 bytes.
    SDL_Surface * surface = SDL_CreateRGBSurfaceWithFormatFrom( m_pixels.data(), m_width, m_height, 32, m_width * 4, SDL_PIXELFORMAT_ARGB8888 );
    if( surface == nullptr )
    {
        return;
    }

    m_cursor = SDL_CreateColorCursor( surface, m_hotSpotX, m_hotSpotY );

    SDL_FreeSurface( surface );
}

HCURSOR HostCursor::getHandle()
{
    // The handle is the object's address; fromHandle turns it back into the object only for listed
    // cursors.
    return reinterpret_cast<HCURSOR>(this);
}

int HostCursor::getWidth() const
{
    return m_width;
}

int HostCursor::getHeight() const
{
    return m_height;
}

int HostCursor::getHotSpotX() const
{
    return m_hotSpotX;
}

int HostCursor::getHotSpotY() const
{
    return m_hotSpotY;
}

std::uint32_t HostCursor::getPixel( int _x, int _y ) const
{
    // Outside the image the pixel is 0, and so is every pixel of a system cursor of size 0.
    if( _x < 0 || _y < 0 || _x >= m_width || _y >= m_height )
    {
        return 0;
    }

    // Row-major, top row first, as s_decodeImage stored it.
    return m_pixels[static_cast<size_t>(_y) * static_cast<size_t>(m_width) + static_cast<size_t>(_x)];
}
