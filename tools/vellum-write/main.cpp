// vellum-write: compiles a hand-written XML description into a binary metadata file that the
// engine's loader reads (data blocks, pak descriptions, fonts, texts, key-frame packs).
//
//     vellum-write description.xml out.bin
//
// Nothing is written when the description has an error.

#include "DescriptionCompiler.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

int main( int _argc, char ** _argv )
{
    if( _argc != 3 )
    {
        std::cerr << "usage: vellum-write description.xml out.bin\n";

        return 2;
    }

    std::ifstream input( _argv[1], std::ios::binary );

    if( input.is_open() == false )
    {
        std::cerr << "vellum-write: cannot read " << _argv[1] << "\n";

        return 1;
    }

    std::string xml( (std::istreambuf_iterator<char>( input )), std::istreambuf_iterator<char>() );

    VellumWriter::DescriptionCompiler compiler;

    std::string file;
    if( compiler.compileFile( xml, file ) == false )
    {
        std::cerr << "vellum-write: " << _argv[1] << ": " << compiler.getError() << "\n";

        return 1;
    }

    // Written beside the target and moved over it, so a failed write leaves no half file.
    std::string temporary = std::string( _argv[2] ) + ".tmp";

    {
        std::ofstream output( temporary, std::ios::binary | std::ios::trunc );
        output.write( file.data(), static_cast<std::streamsize>(file.size()) );
        output.close();

        if( output.good() == false )
        {
            std::remove( temporary.c_str() );

            std::cerr << "vellum-write: cannot write " << _argv[2] << "\n";

            return 1;
        }
    }

    if( std::rename( temporary.c_str(), _argv[2] ) != 0 )
    {
        std::remove( temporary.c_str() );

        std::cerr << "vellum-write: cannot write " << _argv[2] << "\n";

        return 1;
    }

    return 0;
}
