// vellum-write: compiles a hand-written XML description into a binary metadata file that the
// engine's loader reads (data blocks, pak descriptions, fonts, texts, key-frame packs).
//
//     vellum-write [--payload] description.xml out.bin
//
// --payload writes the payload alone (string table and records, before compression), for
// looking at the bytes. Nothing is written when the description has an error.

#include "DescriptionCompiler.h"

#include "ToolFile.h"

#include <iostream>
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

    std::string xml;

    if( ToolSupport::readFile( inputPath, xml ) == false )
    {
        std::cerr << "vellum-write: cannot read " << inputPath << "\n";

        return 1;
    }

    VellumWriter::DescriptionCompiler compiler;

    std::string file;
    bool compiled = payloadOnly == true ? compiler.compilePayload( xml, file ) : compiler.compileFile( xml, file );

    if( compiled == false )
    {
        std::cerr << "vellum-write: " << inputPath << ": " << compiler.getError() << "\n";

        return 1;
    }

    if( ToolSupport::writeFile( outputPath, file ) == false )
    {
        std::cerr << "vellum-write: cannot write " << outputPath << "\n";

        return 1;
    }

    return 0;
}
