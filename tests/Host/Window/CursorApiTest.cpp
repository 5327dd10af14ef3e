/*
 * Checks system cursors loaded by id, the cursor that SetCursor shows, cursors loaded from .cur
 * files, their destruction, and the cursor position. s_cursorFile builds a cursor file in memory
 * from Image values, through s_imageBytes and the little-endian writers s_put16 and s_put32.
 * CursorFileTest writes those bytes into the test folder and passes the path to
 * LoadCursorFromFileW. HostCursor::fromHandle then exposes the loaded size, hot spot and pixels
 * for comparison.
 */
#include "Support/Host/WindowFixture.h"

#include "Host/Window/CursorApi.h"
#include "Host/Window/HostCursor.h"
#include "Host/Kernel/ErrorHandlingApi.h"
#include "Support/Host/HostTestFolder.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    // Writes the low 16 bits, low byte first; s_put32 builds on it, low half first.
    void s_put16( std::vector<BYTE> & _out, std::uint32_t _value )
    {
        _out.push_back( static_cast<BYTE>(_value & 0xFF) );
        _out.push_back( static_cast<BYTE>((_value >> 8) & 0xFF) );
    }

    void s_put32( std::vector<BYTE> & _out, std::uint32_t _value )
    {
        s_put16( _out, _value & 0xFFFF );
        s_put16( _out, _value >> 16 );
    }

    // One image of a cursor file: header, palette, colour rows and mask rows, bottom row first.
    struct Image
    {
        int width;
        int height;
        int bitCount;
        int hotSpotX;
        int hotSpotY;
        std::vector<std::uint32_t> palette;
        // Top row first: palette indices or BGRA values, and the mask (1 = transparent).
        std::vector<std::uint32_t> pixels;
        // One byte per pixel, nonzero for transparent; s_imageBytes turns it into the 1-bit mask.
        std::vector<BYTE> transparent;
    };

    std::vector<BYTE> s_imageBytes( const Image & _image )
    {
        std::vector<BYTE> bytes;
        s_put32( bytes, 40 );
        s_put32( bytes, static_cast<std::uint32_t>(_image.width) );
        // The header's height covers both the colour rows and the mask rows, hence twice the image
        // height.
        s_put32( bytes, static_cast<std::uint32_t>(_image.height * 2) );
        s_put16( bytes, 1 );
        s_put16( bytes, static_cast<std::uint32_t>(_image.bitCount) );
        // Compression, image size and resolution, then the colours used, then the important.
        for( int index = 0; index != 4; ++index )
        {
            s_put32( bytes, 0 );
        }
        s_put32( bytes, static_cast<std::uint32_t>(_image.palette.size()) );
        s_put32( bytes, 0 );

        for( std::uint32_t color : _image.palette )
        {
            s_put32( bytes, color );
        }

        // Rows are padded to whole 32-bit words. A 16-pixel mask row holds 16 bits but takes (16 +
        // 31) / 32 = 1 word, 4 bytes; a 16-pixel 4-bit row is (64 + 31) / 32 = 2 words, 8 bytes.
        size_t colorRow = ((static_cast<size_t>(_image.width) * _image.bitCount + 31) / 32) * 4;
        size_t maskRow = ((static_cast<size_t>(_image.width) + 31) / 32) * 4;

        for( int y = _image.height - 1; y >= 0; --y )
        {
            std::vector<BYTE> row( colorRow, 0 );
            for( int x = 0; x != _image.width; ++x )
            {
                std::uint32_t value = _image.pixels[static_cast<size_t>(y * _image.width + x)];
                if( _image.bitCount == 32 )
                {
                    for( int byte = 0; byte != 4; ++byte )
                    {
                        // 32-bit pixels are stored low byte first, as s_put32 would store them.
                        row[static_cast<size_t>(x * 4 + byte)] = static_cast<BYTE>(value >> (8 * byte));
                    }
                }
                else
                {
                    size_t bit = static_cast<size_t>(x) * _image.bitCount;
                    // Pixels pack from the high bits: at 4 bits, x = 0 shifts by 8 - 4 - 0 = 4
                    // into the high nibble and x = 1 shifts by 8 - 4 - 4 = 0 into the low one.
                    row[bit / 8] |= static_cast<BYTE>(value << (8 - _image.bitCount - bit % 8));
                }
            }
            bytes.insert( bytes.end(), row.begin(), row.end() );
        }

        for( int y = _image.height - 1; y >= 0; --y )
        {
            std::vector<BYTE> row( maskRow, 0 );
            for( int x = 0; x != _image.width; ++x )
            {
                if( _image.transparent[static_cast<size_t>(y * _image.width + x)] != 0 )
                {
                    // Mask bits also run from the high bit: x = 9 sets 0x80 >> 1 = 0x40 in byte 1.
                    row[static_cast<size_t>(x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
                }
            }
            bytes.insert( bytes.end(), row.begin(), row.end() );
        }

        return bytes;
    }

    std::vector<BYTE> s_cursorFile( const std::vector<Image> & _images )
    {
        std::vector<BYTE> file;
        s_put16( file, 0 );
        // Type 2 marks a cursor; DamagedFilesAreRefused changes this byte to 1 and expects
        // refusal.
        s_put16( file, 2 );
        s_put16( file, static_cast<std::uint32_t>(_images.size()) );

        std::vector<std::vector<BYTE>> datas;
        // Image data begins after the 6-byte header and one 16-byte entry per image: 6 + 16 × 3 =
        // 54 for three images.
        size_t offset = 6 + 16 * _images.size();
        for( const Image & image : _images )
        {
            datas.push_back( s_imageBytes( image ) );

            // Width and height are single bytes, followed by two zero bytes; the next two 16-bit
            // fields hold the hot spot.
            file.push_back( static_cast<BYTE>(image.width) );
            file.push_back( static_cast<BYTE>(image.height) );
            file.push_back( 0 );
            file.push_back( 0 );
            s_put16( file, static_cast<std::uint32_t>(image.hotSpotX) );
            s_put16( file, static_cast<std::uint32_t>(image.hotSpotY) );
            s_put32( file, static_cast<std::uint32_t>(datas.back().size()) );
            s_put32( file, static_cast<std::uint32_t>(offset) );
            offset += datas.back().size();
        }

        for( const std::vector<BYTE> & data : datas )
        {
            file.insert( file.end(), data.begin(), data.end() );
        }

        return file;
    }

    // A 4-bit image: red top row, blue elsewhere, its right half transparent.
    Image s_paletteImage( int _size )
    {
        Image image{_size, _size, 4, 1, 2, {0x00FF0000u, 0x000000FFu}, {}, {}};
        for( int y = 0; y != _size; ++y )
        {
            for( int x = 0; x != _size; ++x )
            {
                // Palette index 1 on the top row and 0 below; the mask marks columns from half the
                // width onward, so columns 8 to 15 for a width of 16.
                image.pixels.push_back( y == 0 ? 1u : 0u );
                image.transparent.push_back( x >= _size / 2 ? 1 : 0 );
            }
        }

        return image;
    }

    class CursorFileTest
        : public HostTestFolder
    {
    protected:
        void SetUp() override
        {
            HostTestFolder::SetUp();
            ASSERT_TRUE( HostWindow::initializeVideo() );
        }

        std::u16string write( const std::string & _name, const std::vector<BYTE> & _bytes )
        {
            std::ofstream stream( path( _name ), std::ios::binary );
            stream.write( reinterpret_cast<const char *>(_bytes.data()), static_cast<std::streamsize>(_bytes.size()) );
            return wide( path( _name ) );
        }
    };
}

TEST( CursorApi, SystemCursorsAreSharedHandles )
{
    ASSERT_TRUE( HostWindow::initializeVideo() );

    HCURSOR arrow = LoadCursorW( nullptr, IDC_ARROW );
    ASSERT_NE( arrow, nullptr );
    // Loading a system cursor again gives the same handle, and each other id gives its own.
    EXPECT_EQ( LoadCursorW( nullptr, IDC_ARROW ), arrow );

    const LPCWSTR names[] = {IDC_UPARROW, IDC_HAND, IDC_HELP};
    for( LPCWSTR name : names )
    {
        HCURSOR cursor = LoadCursorW( nullptr, name );
        EXPECT_NE( cursor, nullptr );
        EXPECT_NE( cursor, arrow );
    }

    SetLastError( 0 );
    // Id 100 is not accepted: the load fails and sets some last error. The text "IDC_ARROW" is not
    // taken for the id either.
    EXPECT_EQ( LoadCursorW( nullptr, MAKEINTRESOURCEW( 100 ) ), nullptr );
    EXPECT_NE( GetLastError(), 0u );
    EXPECT_EQ( LoadCursorW( nullptr, u"IDC_ARROW" ), nullptr );

    // Null hides; the answer is always the previous cursor.
    SetCursor( arrow );
    EXPECT_EQ( SetCursor( nullptr ), arrow );
    EXPECT_EQ( SetCursor( arrow ), nullptr );
    EXPECT_EQ( HostCursor::getCurrent()->getHandle(), arrow );

    int bogus = 0;
    SetLastError( 0 );
    // An address that is no cursor handle is refused with ERROR_INVALID_CURSOR_HANDLE and leaves
    // the shown cursor as it was.
    EXPECT_EQ( SetCursor( reinterpret_cast<HCURSOR>(&bogus) ), nullptr );
    EXPECT_EQ( GetLastError(), ERROR_INVALID_CURSOR_HANDLE );
    EXPECT_EQ( HostCursor::getCurrent()->getHandle(), arrow );
}

TEST_F( CursorFileTest, LoadsTheImageNearest32WithItsHotSpot )
{
    Image large = s_paletteImage( 48 );
    // Moved far from the chosen image's hot spot, so a hot spot taken from the wrong entry would
    // show.
    large.hotSpotX = 40;

    Image exact{32, 32, 32, 5, 7, {}, {}, {}};
    for( int y = 0; y != 32; ++y )
    {
        for( int x = 0; x != 32; ++x )
        {
            // Opaque green on the top row, half-transparent grey below.
            exact.pixels.push_back( y == 0 ? 0xFF00FF00u : 0x80808080u );
            exact.transparent.push_back( 0 );
        }
    }

    // Entries are 48, 32 and 16 pixels wide; the 32-pixel one must be picked, with its own hot
    // spot 5, 7.
    std::u16string file = this->write( "pointer.cur", s_cursorFile( {large, exact, s_paletteImage( 16 )} ) );

    // Set to a failure first, so success must actively clear it.
    SetLastError( ERROR_FILE_NOT_FOUND );
    HCURSOR handle = LoadCursorFromFileW( file.c_str() );
    ASSERT_NE( handle, nullptr );
    // The program checks the last error, not the handle.
    EXPECT_EQ( GetLastError(), ERROR_SUCCESS );

    HostCursor * cursor = HostCursor::fromHandle( handle );
    ASSERT_NE( cursor, nullptr );
    EXPECT_EQ( cursor->getWidth(), 32 );
    EXPECT_EQ( cursor->getHeight(), 32 );
    EXPECT_EQ( cursor->getHotSpotX(), 5 );
    EXPECT_EQ( cursor->getHotSpotY(), 7 );
    EXPECT_EQ( cursor->getPixel( 3, 0 ), 0xFF00FF00u );
    // Pixel values come back equal to the stored 32-bit values, with the top row at y = 0 even
    // though the file stores the bottom row first.
    EXPECT_EQ( cursor->getPixel( 3, 31 ), 0x80808080u );

    SetCursor( handle );
    EXPECT_EQ( HostCursor::getCurrent(), cursor );

    // Freed, it is no longer shown nor known; a system cursor cannot be freed.
    EXPECT_TRUE( DestroyCursor( handle ) );
    // Destroying the current cursor leaves no current cursor.
    EXPECT_EQ( HostCursor::getCurrent(), nullptr );
    EXPECT_EQ( HostCursor::fromHandle( handle ), nullptr );
    EXPECT_FALSE( DestroyCursor( handle ) );
    EXPECT_FALSE( DestroyCursor( LoadCursorW( nullptr, IDC_ARROW ) ) );
    // The last failure here is the system cursor, refused with ERROR_INVALID_CURSOR_HANDLE.
    EXPECT_EQ( GetLastError(), ERROR_INVALID_CURSOR_HANDLE );
}

TEST_F( CursorFileTest, PaletteImagesTakeTheirAlphaFromTheMask )
{
    std::u16string file = this->write( "small.cur", s_cursorFile( {s_paletteImage( 16 )} ) );

    HostCursor * cursor = HostCursor::fromHandle( LoadCursorFromFileW( file.c_str() ) );
    ASSERT_NE( cursor, nullptr );
    EXPECT_EQ( cursor->getWidth(), 16 );
    EXPECT_EQ( cursor->getHotSpotX(), 1 );
    EXPECT_EQ( cursor->getHotSpotY(), 2 );
    // Opaque mask bits give full alpha to the palette colours of the top row and of the rows
    // below. Column 12 is in the transparent half, so its alpha is 0. x = 16 is outside the
    // 16-pixel image and reads as 0.
    EXPECT_EQ( cursor->getPixel( 0, 0 ), 0xFF0000FFu );
    EXPECT_EQ( cursor->getPixel( 0, 5 ), 0xFFFF0000u );
    EXPECT_EQ( cursor->getPixel( 12, 5 ) >> 24, 0u );
    EXPECT_EQ( cursor->getPixel( 16, 0 ), 0u );
}

TEST_F( CursorFileTest, DamagedFilesAreRefused )
{
    std::vector<BYTE> good = s_cursorFile( {s_paletteImage( 16 )} );

    // Damage is applied to one 16-pixel image whose entry starts at byte 6 and data at byte 22.
    // cut drops the last 8 bytes of mask rows, and icon sets the type to 1. farOffset sets the low
    // two bytes of the data offset (bytes 18 and 19) to 0xFF. compressed sets the compression
    // field, 16 bytes into the image header. Each must fail with ERROR_INVALID_DATA.
    std::vector<BYTE> cut( good.begin(), good.end() - 8 );
    std::vector<BYTE> icon = good;
    icon[2] = 1;
    std::vector<BYTE> farOffset = good;
    farOffset[18] = 0xFF;
    farOffset[19] = 0xFF;
    std::vector<BYTE> compressed = good;
    compressed[22 + 16] = 1;
    std::vector<BYTE> empty;

    const std::vector<BYTE> * cases[] = {&cut, &icon, &farOffset, &compressed, &empty};

    int index = 0;
    for( const std::vector<BYTE> * bytes : cases )
    {
        std::u16string file = this->write( "bad" + std::to_string( index++ ) + ".cur", *bytes );

        SetLastError( 0 );
        EXPECT_EQ( LoadCursorFromFileW( file.c_str() ), nullptr ) << index;
        EXPECT_EQ( GetLastError(), ERROR_INVALID_DATA ) << index;
    }

    std::u16string missing = wide( path( "missing.cur" ) );
    SetLastError( 0 );
    EXPECT_EQ( LoadCursorFromFileW( missing.c_str() ), nullptr );
    // A missing file is told apart from a damaged one by its error.
    EXPECT_EQ( GetLastError(), ERROR_FILE_NOT_FOUND );
}

TEST_F( WindowFixture, CursorPositionMovesWithSetCursorPos )
{
    HWND window = this->createWindow();
    ASSERT_NE( window, nullptr );
    ShowWindow( window, SW_SHOWNORMAL );
    this->drain();

    POINT point = {10, 20};
    // Client coordinates are turned into screen ones, which SetCursorPos and GetCursorPos use.
    ClientToScreen( window, &point );
    EXPECT_TRUE( SetCursorPos( point.x, point.y ) );

    POINT cursor;
    ASSERT_TRUE( GetCursorPos( &cursor ) );
    EXPECT_EQ( cursor.x, point.x );
    EXPECT_EQ( cursor.y, point.y );
    EXPECT_FALSE( GetCursorPos( nullptr ) );
}
