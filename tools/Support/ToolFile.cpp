/*
 * Reads a whole file into a string, and writes one by first writing a temporary file beside the
 * target and then renaming it over the target; the temporary file is removed whenever either step
 * fails.
 */
#include "Support/ToolFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace ToolSupport
{
    bool readFile( const char * _path, std::string & _bytes )
    {
        std::ifstream input( _path, std::ios::binary );

        if( input.is_open() == false )
        {
            return false;
        }

        // assign replaces whatever _bytes held before; the extra parentheses stop the first
        // argument from being parsed as a function declaration.
        _bytes.assign( (std::istreambuf_iterator<char>( input )), std::istreambuf_iterator<char>() );

        return true;
    }

    bool writeFile( const char * _path, const std::string & _bytes )
    {
        const std::string temporary = std::string( _path ) + ".tmp";

        {
            std::ofstream output( temporary, std::ios::binary | std::ios::trunc );
            output.write( _bytes.data(), static_cast<std::streamsize>(_bytes.size()) );
            output.close();

            // good() after close also reports a failed open or a failed flush, because each of
            // them sets a fail flag.
            if( output.good() == false )
            {
                std::remove( temporary.c_str() );

                return false;
            }
        }

        if( std::rename( temporary.c_str(), _path ) != 0 )
        {
            std::remove( temporary.c_str() );

            return false;
        }

        return true;
    }
}
