// glyph-font: makes a glyph font for the engine from a TrueType or OpenType font: the glyph file
// (glyph XML), the image with the glyphs and, on request, the image with their outlines.
//
//     glyph-font --font DejaVuSans.ttf --size 24 --out fonts/Main
//                [--chars TEXT | --chars-file FILE] [--outline PIXELS] [--width PIXELS]
//                [--name FONT]
//
// Without --chars or --chars-file the printable ASCII characters are taken. The fonts INI
// section that uses the files is printed on success.

#include "GlyphFontMaker.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace
{
    void s_usage()
    {
        std::cerr << "usage: glyph-font --font FILE --size PIXELS --out PREFIX\n"
                     "                  [--chars TEXT | --chars-file FILE] [--outline PIXELS]\n"
                     "                  [--width PIXELS] [--name FONT]\n";
    }

    // Parses a base-10 number that must fill the whole text: empty text, "12px" and values above
    // 4294967295 are refused.
    bool s_unsigned( const char * _text, std::uint32_t & _value )
    {
        char * end = nullptr;
        unsigned long value = std::strtoul( _text, &end, 10 );

        if( end == _text || *end != '\0' || value > 0xFFFFFFFFul )
        {
            return false;
        }

        _value = static_cast<std::uint32_t>(value);

        return true;
    }

    std::string s_fileName( const std::string & _path )
    {
        // "fonts/Main" gives "Main"; a path with no slash comes back whole.
        std::string::size_type slash = _path.find_last_of( '/' );

        return slash == std::string::npos ? _path : _path.substr( slash + 1 );
    }
}

int main( int _argc, char ** _argv )
{
    GlyphFont::Options options;
    std::string chars;
    std::string charsFile;
    // Name of the INI section printed at the end.
    std::string name = "Main";
    // Set by either chars option, even with empty text; empty text then yields no code points and
    // make fails.
    bool charsGiven = false;

    for( int index = 1; index < _argc; ++index )
    {
        std::string option = _argv[index];

        // Every option takes a value, so an option in last place is an error. The value is
        // consumed with ++index, so the loop goes on at the next option.
        if( index + 1 >= _argc )
        {
            std::cerr << "glyph-font: " << option << " needs a value\n";
            s_usage();

            return 2;
        }

        const char * value = _argv[++index];

        bool valid = true;

        if( option == "--font" )
        {
            options.fontPath = value;
        }
        else if( option == "--size" )
        {
            valid = s_unsigned( value, options.size );
        }
        else if( option == "--out" )
        {
            options.outputPrefix = value;
        }
        else if( option == "--chars" )
        {
            chars = value;
            charsGiven = true;
        }
        else if( option == "--chars-file" )
        {
            charsFile = value;
            charsGiven = true;
        }
        else if( option == "--outline" )
        {
            valid = s_unsigned( value, options.outline );
        }
        else if( option == "--width" )
        {
            valid = s_unsigned( value, options.width );
        }
        else if( option == "--name" )
        {
            name = value;
        }
        else
        {
            std::cerr << "glyph-font: unknown option " << option << "\n";
            s_usage();

            return 2;
        }

        // Checked after the option chain, so the three numeric options share one message.
        if( valid == false )
        {
            std::cerr << "glyph-font: " << option << " takes a whole number, not " << value << "\n";

            return 2;
        }
    }

    // Exit code 2 marks a command-line mistake, while 1 marks a failure during the work.
    if( options.fontPath.empty() == true || options.size == 0 || options.outputPrefix.empty() == true )
    {
        s_usage();

        return 2;
    }

    // Characters from the file are appended after any --chars text, so using both options adds the
    // two sets together.
    if( charsFile.empty() == false )
    {
        std::ifstream input( charsFile, std::ios::binary );

        if( input.is_open() == false )
        {
            std::cerr << "glyph-font: cannot read " << charsFile << "\n";

            return 1;
        }

        std::string text( (std::istreambuf_iterator<char>( input )), std::istreambuf_iterator<char>() );

        // Line breaks only arrange the file.
        for( char c : text )
        {
            if( c != '\n' && c != '\r' )
            {
                chars += c;
            }
        }
    }

    if( charsGiven == false )
    {
        // 0x20 to 0x7E, the 95 printable ASCII characters.
        for( std::uint32_t code = 0x20; code != 0x7F; ++code )
        {
            options.codes.push_back( code );
        }
    }
    else if( GlyphFont::decodeUtf8( chars, options.codes ) == false )
    {
        std::cerr << "glyph-font: the characters are not UTF-8 text\n";

        return 1;
    }

    GlyphFont::Report report;
    std::string error;

    if( GlyphFont::make( options, report, error ) == false )
    {
        std::cerr << "glyph-font: " << error << "\n";

        return 1;
    }

    // Missing glyphs are only warnings; the font has already been written without them.
    for( std::uint32_t code : report.missing )
    {
        std::fprintf( stderr, "glyph-font: the font has no glyph for U+%04X; left out\n", code );
    }

    // The INI lines name the files by their bare names, without the directory given in --out.
    std::string prefix = s_fileName( options.outputPrefix );

    // The summary line starts with a semicolon, so INI readers take it as a comment.
    std::cout << "; " << report.glyphs << " glyphs, " << report.kernings << " kerning pairs, images " << report.width << " x " << report.height << "\n";
    std::cout << "[" << name << "]\n";
    std::cout << "Glyph = " << prefix << ".xml\n";
    std::cout << "Image = " << prefix << ".png\n";
    if( options.outline != 0 )
    {
        std::cout << "Outline = " << prefix << "_outline.png\n";
    }

    return 0;
}
