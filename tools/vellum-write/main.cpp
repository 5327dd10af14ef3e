// vellum-write: compiles a hand-written XML description into a binary metadata file that the
// engine's loader reads (data blocks, pak descriptions, fonts, texts, key-frame packs), or a
// movie's key frames into its frame pack file.
//
//     vellum-write [--payload] description.xml out.bin
//
// --payload writes the payload alone (string table and records, or the frame pack's lists, before
// compression), for looking at the bytes. Nothing is written when the description has an error.

#include "DescriptionCompiler.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

int main( int _argc, char ** _argv )
{
    bool payloadOnly = _argc == 4 && std::string( _argv[1] ) == "--payload";

    if( _argc != 3 && payloadOnly == false )
    {
        std::cerr << "usage: vellum-write [--payload] description.xml out.bin\n";

        return 2;
    }

    const char * inputPath = _argv[_argc - 2];
    const char * outputPath = _argv[_argc - 1];

    std::ifstream input( inputPath, std::ios::binary );

    if( input.is_open() == false )
    {
        std::cerr << "vellum-write: cannot read " << inputPath << "\n";

        return 1;
    }

    std::string xml( (std::istreambuf_iterator<char>( input )), std::istreambuf_iterator<char>() );

    VellumWriter::DescriptionCompiler compiler;

    std::string file;
    bool compiled = payloadOnly == true ? compiler.compilePayload( xml, file ) : compiler.compileFile( xml, file );

    if( compiled == false )
    {
        std::cerr << "vellum-write: " << inputPath << ": " << compiler.getError() << "\n";

        return 1;
    }

    // Written beside the target and moved over it, so a failed write leaves no half file.
    std::string temporary = std::string( outputPath ) + ".tmp";

    {
        std::ofstream output( temporary, std::ios::binary | std::ios::trunc );
        output.write( file.data(), static_cast<std::streamsize>(file.size()) );
        output.close();

        if( output.good() == false )
        {
            std::remove( temporary.c_str() );

            std::cerr << "vellum-write: cannot write " << outputPath << "\n";

            return 1;
        }
    }

    if( std::rename( temporary.c_str(), outputPath ) != 0 )
    {
        std::remove( temporary.c_str() );

        std::cerr << "vellum-write: cannot write " << outputPath << "\n";

        return 1;
    }

    return 0;
}
