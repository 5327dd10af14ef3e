/*
 * Turns a font file into a glyph font. make loads the face through FreeType and renders each
 * wanted code point once into a Cell that holds padded coverage. s_pack then places the cells in
 * rows of one image, and make copies their coverage there; when an outline is asked for, it copies
 * the dilated coverage into a second image at the same places. It then writes glyph XML with the
 * line metrics and, for each character, its advance, offset, rectangle and kerning pairs, followed
 * by the PNG images. If any write fails, all three output paths are removed. decodeUtf8 turns
 * UTF-8 text into the code points that the options take.
 */
#include "GlyphFontMaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <png.h>
#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace GlyphFont
{
    namespace
    {
        // One rendered glyph: its coverage, where it goes in the image and how it sits on the pen.
        struct Cell
        {
            // The code point asked for and FreeType's glyph index for it; kerning lookups take the
            // index.
            std::uint32_t code = 0;
            FT_UInt index = 0;

            // Coverage of the glyph with the padding around it, width * height bytes.
            std::vector<std::uint8_t> coverage;
            // Padded size; it stays 0 by 0 for a blank glyph, whose coverage then stays empty.
            std::uint32_t width = 0;
            std::uint32_t height = 0;

            // Glyph bitmap size without the padding; 0 for a blank glyph such as the space.
            std::uint32_t bitmapWidth = 0;
            std::uint32_t bitmapHeight = 0;

            // Offset from the pen to the bitmap's left edge, and from the baseline up to its top
            // row, in pixels.
            std::int32_t left = 0;
            std::int32_t top = 0;
            // Horizontal advance in pixels, converted from FreeType's 1/64 pixel units.
            float advance = 0.f;

            // Top-left corner of the padded cell in the image, set by s_pack.
            std::uint32_t x = 0;
            std::uint32_t y = 0;
        };

        // Owns a FreeType library and a face. Both start null, so the destructor can run after any
        // failed step, and the face is released before the library it came from.
        class FreeTypeFace
        {
        public:
            FreeTypeFace() = default;

            ~FreeTypeFace()
            {
                if( face != nullptr )
                {
                    FT_Done_Face( face );
                }

                if( library != nullptr )
                {
                    FT_Done_FreeType( library );
                }
            }

            FreeTypeFace( const FreeTypeFace & ) = delete;
            FreeTypeFace & operator = ( const FreeTypeFace & ) = delete;

        public:
            FT_Library library = nullptr;
            FT_Face face = nullptr;
        };

        // Text for an XML attribute value: the four markup characters become entities, control
        // codes become numeric references (tab, code 9, gives &#9;), and every other code point is
        // written as its UTF-8 bytes.
        std::string s_escape( std::uint32_t _code )
        {
            switch( _code )
            {
            case '&':
                return "&amp;";
            case '<':
                return "&lt;";
            case '>':
                return "&gt;";
            case '"':
                return "&quot;";
            }

            // Control characters and blanks other than the space would not survive the
            // attribute reader as they are.
            if( _code < 0x20 || _code == 0x7F )
            {
                return "&#" + std::to_string( _code ) + ";";
            }

            std::string text;
            utf8::append( static_cast<utf8::uint32_t>(_code), std::back_inserter( text ) );

            return text;
        }

        // %g drops trailing zeros and keeps six significant digits: 13.0 prints as 13 and 12.5 as
        // 12.5.
        std::string s_number( float _value )
        {
            char text[32];
            std::snprintf( text, sizeof( text ), "%g", _value );

            return text;
        }

        // The coverage grown by _radius pixels: each pixel takes the largest value within that
        // distance.
        std::vector<std::uint8_t> s_dilate( const std::vector<std::uint8_t> & _coverage, std::uint32_t _width, std::uint32_t _height, std::uint32_t _radius )
        {
            std::vector<std::uint8_t> grown( _coverage.size(), 0 );

            std::int32_t radius = static_cast<std::int32_t>(_radius);
            // The squared-distance bound r*r + r rounds the disk outward. With radius 2 the limit
            // is 6, so offset (2,1) at 5 counts and (2,2) at 8 does not. With radius 1 the limit
            // is 2, which takes the whole 3 by 3 block.
            std::int32_t limit = radius * radius + radius;

            for( std::int32_t y = 0; y != static_cast<std::int32_t>(_height); ++y )
            {
                for( std::int32_t x = 0; x != static_cast<std::int32_t>(_width); ++x )
                {
                    std::uint8_t value = 0;

                    for( std::int32_t dy = -radius; dy <= radius; ++dy )
                    {
                        for( std::int32_t dx = -radius; dx <= radius; ++dx )
                        {
                            std::int32_t sx = x + dx;
                            std::int32_t sy = y + dy;

                            // Offsets outside the disk or the cell are skipped; the padding of
                            // outline + 1 around the bitmap keeps the grown shape inside the cell.
                            if( dx * dx + dy * dy > limit || sx < 0 || sy < 0 || sx >= static_cast<std::int32_t>(_width) || sy >= static_cast<std::int32_t>(_height) )
                            {
                                continue;
                            }

                            value = std::max( value, _coverage[sy * _width + sx] );
                        }
                    }

                    grown[y * _width + x] = value;
                }
            }

            return grown;
        }

        // Writes the alpha as an 8-bit RGBA image. On failure it sets _error and closes the file,
        // which may leave a partial file behind for make to remove.
        bool s_writePng( const std::string & _path, const std::vector<std::uint8_t> & _alpha, std::uint32_t _width, std::uint32_t _height, std::string & _error )
        {
            FILE * file = std::fopen( _path.c_str(), "wb" );

            if( file == nullptr )
            {
                _error = "cannot write " + _path;

                return false;
            }

            png_structp png = png_create_write_struct( PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr );
            // info is made only when png exists, so the single null check on info covers both
            // failures.
            png_infop info = png != nullptr ? png_create_info_struct( png ) : nullptr;

            if( info == nullptr )
            {
                png_destroy_write_struct( &png, nullptr );
                std::fclose( file );

                _error = "cannot start the PNG writer";

                return false;
            }

            // White glyphs: the engine colours them through the vertex colour.
            std::vector<std::uint8_t> row( std::size_t( _width ) * 4 );

            // libpng reports errors by jumping back here, so this branch does the cleanup for a
            // failure in any of the calls below.
            if( setjmp( png_jmpbuf( png ) ) != 0 )
            {
                png_destroy_write_struct( &png, &info );
                std::fclose( file );

                _error = "cannot write " + _path;

                return false;
            }

            png_init_io( png, file );
            // 8 bits per channel with alpha and no interlacing, so each row is width * 4 bytes,
            // the size of row.
            png_set_IHDR( png, info, _width, _height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );
            png_write_info( png, info );

            for( std::uint32_t y = 0; y != _height; ++y )
            {
                for( std::uint32_t x = 0; x != _width; ++x )
                {
                    std::uint8_t * pixel = row.data() + x * 4;
                    pixel[0] = 255;
                    pixel[1] = 255;
                    pixel[2] = 255;
                    pixel[3] = _alpha[std::size_t( y ) * _width + x];
                }

                png_write_row( png, row.data() );
            }

            png_write_end( png, nullptr );
            png_destroy_write_struct( &png, &info );

            // fclose flushes buffered data, so a full disk can show up here for the first time.
            if( std::fclose( file ) != 0 )
            {
                _error = "cannot write " + _path;

                return false;
            }

            return true;
        }

        // close sets failbit when the flush fails, and a stream that never opened is already
        // failed, so one fail check covers open, write and close.
        bool s_writeText( const std::string & _path, const std::string & _text, std::string & _error )
        {
            std::ofstream output( _path, std::ios::binary | std::ios::trunc );
            output.write( _text.data(), static_cast<std::streamsize>(_text.size()) );
            output.close();

            if( output.fail() == true )
            {
                _error = "cannot write " + _path;

                return false;
            }

            return true;
        }

        // Smallest power of two at or above _value: for 300 it goes 1, 2, ... 256, 512 and returns
        // 512; 0 and 1 both give 1.
        std::uint32_t s_powerOfTwo( std::uint32_t _value )
        {
            std::uint32_t power = 1;
            while( power < _value )
            {
                power *= 2;
            }

            return power;
        }

        // Rows of cells, tallest first, each row as full as the width allows. The answer is the
        // image height.
        std::uint32_t s_pack( std::vector<Cell *> & _cells, std::uint32_t _width )
        {
            // stable_sort keeps cells of equal height in their input order, so the same input
            // gives the same layout on every run.
            std::stable_sort( _cells.begin(), _cells.end(), []( const Cell * _a, const Cell * _b )
            {
                return _a->height > _b->height;
            } );

            std::uint32_t x = 0;
            std::uint32_t y = 0;
            std::uint32_t rowHeight = 0;

            for( Cell * cell : _cells )
            {
                // A new row starts when the cell would cross the width. With width 256 and
                // 20-pixel cells, twelve fit (240 pixels) and the thirteenth would reach 260. A
                // blank cell of width 0 always fits.
                if( x + cell->width > _width )
                {
                    x = 0;
                    y += rowHeight;
                    rowHeight = 0;
                }

                cell->x = x;
                cell->y = y;

                x += cell->width;
                rowHeight = std::max( rowHeight, cell->height );
            }

            // The last row's height is added here, because the loop adds a row's height only when
            // the next row starts.
            return y + rowHeight;
        }
    }

    bool decodeUtf8( const std::string & _text, std::vector<std::uint32_t> & _codes )
    {
        // Checking the whole text first means utf8::next below only meets valid sequences, and an
        // invalid text leaves _codes untouched; valid codes are appended to what _codes already
        // holds.
        if( utf8::is_valid( _text.begin(), _text.end() ) == false )
        {
            return false;
        }

        for( std::string::const_iterator it = _text.begin(); it != _text.end(); )
        {
            _codes.push_back( utf8::next( it, _text.end() ) );
        }

        return true;
    }

    bool make( const Options & _options, Report & _report, std::string & _error )
    {
        // A size of 0 or above 1024 is refused. The outline cap limits s_dilate, whose work per
        // pixel grows with the square of the radius.
        if( _options.size == 0 || _options.size > 1024 )
        {
            _error = "the size must lie between 1 and 1024 pixels";

            return false;
        }

        if( _options.outline > 64 )
        {
            _error = "the outline must be at most 64 pixels";

            return false;
        }

        FreeTypeFace ft;

        if( FT_Init_FreeType( &ft.library ) != 0 )
        {
            _error = "cannot start FreeType";

            return false;
        }

        if( FT_New_Face( ft.library, _options.fontPath.c_str(), 0, &ft.face ) != 0 )
        {
            _error = "cannot read the font " + _options.fontPath;

            return false;
        }

        // The 0 width tells FreeType to use the same value as the height.
        if( FT_Set_Pixel_Sizes( ft.face, 0, _options.size ) != 0 )
        {
            _error = "the font has no size " + std::to_string( _options.size );

            return false;
        }

        FT_Face face = ft.face;

        // One pixel more than the outline keeps neighbours out of filtered samples.
        std::uint32_t padding = _options.outline + 1;

        std::vector<Cell> cells;
        std::set<std::uint32_t> seen;

        for( std::uint32_t code : _options.codes )
        {
            // The first occurrence of a repeated code keeps its place; later repeats are dropped
            // without any report.
            if( seen.insert( code ).second == false )
            {
                continue;
            }

            FT_UInt index = FT_Get_Char_Index( face, code );

            // Index 0 is FreeType's missing-glyph slot, so such codes go to the report and not
            // into the font.
            if( index == 0 )
            {
                _report.missing.push_back( code );

                continue;
            }

            // FT_LOAD_RENDER leaves an 8-bit or 1-bit bitmap in face->glyph. It is copied right
            // away because the next load overwrites the slot.
            if( FT_Load_Glyph( face, index, FT_LOAD_RENDER ) != 0 )
            {
                _report.missing.push_back( code );

                continue;
            }

            FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap & bitmap = slot->bitmap;

            Cell cell;
            cell.code = code;
            cell.index = index;
            cell.bitmapWidth = bitmap.width;
            cell.bitmapHeight = bitmap.rows;
            cell.left = slot->bitmap_left;
            cell.top = slot->bitmap_top;
            // advance.x is in 1/64 pixel units, so 832 gives 13.
            cell.advance = float( slot->advance.x ) / 64.f;

            if( bitmap.width != 0 && bitmap.rows != 0 )
            {
                // With outline 2 the padding is 3, so a 10 by 14 bitmap becomes a 16 by 20 cell.
                cell.width = bitmap.width + padding * 2;
                cell.height = bitmap.rows + padding * 2;
                cell.coverage.assign( std::size_t( cell.width ) * cell.height, 0 );

                for( std::uint32_t row = 0; row != bitmap.rows; ++row )
                {
                    // Rows lie pitch bytes apart, which can be more than the width in pixels.
                    const std::uint8_t * source = bitmap.buffer + std::ptrdiff_t( row ) * bitmap.pitch;

                    for( std::uint32_t column = 0; column != bitmap.width; ++column )
                    {
                        std::uint8_t value = source[column];

                        // A monochrome font renders one bit per pixel.
                        if( bitmap.pixel_mode == FT_PIXEL_MODE_MONO )
                        {
                            // Bit 7 of each byte is the leftmost pixel: column 10 reads byte 1
                            // with mask 0x80 >> 2, which is 0x20.
                            value = (source[column / 8] & (0x80 >> (column % 8))) != 0 ? 255 : 0;
                        }

                        // Placed padding pixels in from each edge, so the border stays zero.
                        cell.coverage[std::size_t( row + padding ) * cell.width + column + padding] = value;
                    }
                }
            }

            cells.push_back( std::move( cell ) );
        }

        // Also reached when every code was missing or repeated, or when the list was empty.
        if( cells.empty() == true )
        {
            _error = "the font has none of the characters asked for";

            return false;
        }

        // order points into cells, so cells must not grow or shrink while order is in use.
        std::vector<Cell *> order;
        std::uint64_t area = 0;
        // widest starts at 1, so a font made only of blank glyphs still gets a width of at least
        // 1.
        std::uint32_t widest = 1;
        for( Cell & cell : cells )
        {
            order.push_back( &cell );
            area += std::uint64_t( cell.width ) * cell.height;
            widest = std::max( widest, cell.width );
        }

        std::uint32_t width = _options.width;
        if( width == 0 )
        {
            // The square root of the total cell area, or the widest cell if that is larger,
            // rounded up to a power of two. For example, 95 cells of 20 by 26 give an area of
            // 49400 and a root of 222.3, so 223, which rounds up to 256.
            width = s_powerOfTwo( std::max<std::uint32_t>( widest, static_cast<std::uint32_t>(std::ceil( std::sqrt( double( area ) ) )) ) );
        }

        // Only a width given in the options can fail here, because the computed one is never below
        // widest.
        if( width < widest )
        {
            _error = "the width " + std::to_string( width ) + " is narrower than the widest glyph (" + std::to_string( widest ) + ")";

            return false;
        }

        // The height is not rounded to a power of two; max keeps it at least 1 when every cell is
        // blank.
        std::uint32_t height = std::max<std::uint32_t>( s_pack( order, width ), 1 );

        std::vector<std::uint8_t> image( std::size_t( width ) * height, 0 );
        std::vector<std::uint8_t> outline;
        if( _options.outline != 0 )
        {
            outline.assign( image.size(), 0 );
        }

        // Cells are copied in their original order; s_pack reordered only the pointers in order.
        for( const Cell & cell : cells )
        {
            std::vector<std::uint8_t> grown;
            if( _options.outline != 0 )
            {
                // Each cell is dilated within its own padded bounds, so an outline never spills
                // into a neighbouring cell.
                grown = s_dilate( cell.coverage, cell.width, cell.height, _options.outline );
            }

            for( std::uint32_t row = 0; row != cell.height; ++row )
            {
                std::size_t target = std::size_t( cell.y + row ) * width + cell.x;
                std::size_t source = std::size_t( row ) * cell.width;

                std::copy( cell.coverage.begin() + source, cell.coverage.begin() + source + cell.width, image.begin() + target );

                if( _options.outline != 0 )
                {
                    // The outline image uses the same rectangles, so one rect in the XML serves
                    // both images.
                    std::copy( grown.begin() + source, grown.begin() + source + cell.width, outline.begin() + target );
                }
            }
        }

        const FT_Size_Metrics & metrics = face->size->metrics;
        // The metrics are 26.6 fixed point. The ascender is rounded up and the descender, which is
        // negative, is rounded down, so rounding never shrinks the line box.
        float ascender = std::ceil( float( metrics.ascender ) / 64.f );
        float descender = std::floor( float( metrics.descender ) / 64.f );
        float lineHeight = std::ceil( float( metrics.height ) / 64.f );

        std::ostringstream xml;
        xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is
        // printed.
        xml << "<!-- made by glyph-font from " << _options.fontPath.substr( _options.fontPath.find_last_of( '/' ) + 1 ) << " at " << _options.size << " pixels -->\n";
        xml << "<font type=\"GHL\">\n";
        xml << "  <description size=\"" << _options.size << "\"/>\n";
        xml << "  <metrics ascender=\"" << s_number( ascender ) << "\" height=\"" << s_number( lineHeight ) << "\" descender=\"" << s_number( descender ) << "\"/>\n";

        bool kerning = FT_HAS_KERNING( face );

        for( const Cell & cell : cells )
        {
            // The offset reaches from the pen to the padded cell's top-left corner; its y is
            // measured up from the baseline.
            std::int32_t offsetX = cell.left - static_cast<std::int32_t>(padding);
            // With left 1, top 17 and padding 3, the offset is -2 20.
            std::int32_t offsetY = cell.top + static_cast<std::int32_t>(padding);

            xml << "  <char id=\"" << s_escape( cell.code ) << "\" advance=\"" << s_number( cell.advance ) << "\"";

            // Blank glyphs get only an advance, with no offset or rect.
            if( cell.width != 0 )
            {
                xml << " offset=\"" << offsetX << " " << offsetY << "\" rect=\"" << cell.x << " " << cell.y << " " << cell.width << " " << cell.height << "\"";
            }

            std::ostringstream pairs;
            if( kerning == true )
            {
                // Every pair of kept glyphs is tried, including a glyph paired with itself; pairs
                // with a zero adjustment or a failed lookup are left out.
                for( const Cell & next : cells )
                {
                    FT_Vector delta;
                    if( FT_Get_Kerning( face, cell.index, next.index, FT_KERNING_DEFAULT, &delta ) != 0 || delta.x == 0 )
                    {
                        continue;
                    }

                    // Each kerning entry sits inside the left glyph's char element, names the
                    // right glyph and gives the adjustment in pixels.
                    pairs << "    <kerning id=\"" << s_escape( next.code ) << "\" advance=\"" << s_number( float( delta.x ) / 64.f ) << "\"/>\n";
                    ++_report.kernings;
                }
            }

            // When pairs is still empty, the char element closes itself.
            if( pairs.tellp() == 0 )
            {
                xml << "/>\n";
            }
            else
            {
                xml << ">\n" << pairs.str() << "  </char>\n";
            }
        }

        xml << "</font>\n";

        std::string xmlPath = _options.outputPrefix + ".xml";
        std::string imagePath = _options.outputPrefix + ".png";
        std::string outlinePath = _options.outputPrefix + "_outline.png";

        // && stops at the first write that fails, and that write's message stays in _error; the
        // outline image is written only when an outline was asked for.
        bool written = s_writeText( xmlPath, xml.str(), _error )
            && s_writePng( imagePath, image, width, height, _error )
            && (_options.outline == 0 || s_writePng( outlinePath, outline, width, height, _error ));

        if( written == false )
        {
            // All three names are removed whichever write failed, so no mix of old and new outputs
            // is left.
            std::remove( xmlPath.c_str() );
            std::remove( imagePath.c_str() );
            std::remove( outlinePath.c_str() );

            return false;
        }

        // These fields are filled only on success; missing and kernings may already hold entries
        // after a failed write.
        _report.glyphs = static_cast<std::uint32_t>(cells.size());
        _report.width = width;
        _report.height = height;

        return true;
    }
}
