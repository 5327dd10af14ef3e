// vellum-write: compiles a hand-written XML description into a binary metadata file that the
// engine's loader reads (data blocks, pak descriptions, fonts, texts, key-frame packs), or a
// movie's key frames into its frame pack file.
//
//     vellum-write [--payload] description.xml out.bin
//
// --payload writes the payload alone (string table and records, or the frame pack's lists, before
// compression), for looking at the bytes. Nothing is written when the description has an error.
// --help lists every record the schema knows, with its attributes.

#include "vellum-write/DescriptionCompiler.h"
#include "vellum-write/VellumSchema.h"

#include "Support/ToolFile.h"

#include <iostream>
#include <string>

namespace
{
    const char * const s_usage = "usage: vellum-write [--payload] description.xml out.bin\n       vellum-write --help\n";
}

int main( int _argc, char ** _argv )
{
    if( _argc == 2 && (std::string( _argv[1] ) == "--help" || std::string( _argv[1] ) == "-h") )
    {
        std::cout << s_usage
            << "\nCompiles a description into a binary metadata file. The document element is a root;\n"
            << "attributes are written as name=\"value\", records as child elements. Every record the\n"
            << "schema knows, with its attributes (name, type, and whether it may be left out):\n\n"
            << VellumWriter::describeSchema()
            << "\nImage sizes (Size, MaxSize) must match the image file. Sounds and videos that are streamed\n"
            << "must be stored, not deflated, in a zip pak.\n"
            << "\nA movie's key frames, in a document whose element is FramePack (Layer, Key, TimeRemap,\n"
            << "Shape, Polygon), compile into the movie's frame pack file: see the guide, section Movies.\n";

        return 0;
    }

    bool payloadOnly = _argc == 4 && std::string( _argv[1] ) == "--payload";

    if( _argc != 3 && payloadOnly == false )
    {
        std::cerr << s_usage;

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

    for( const std::string & warning : compiler.getWarnings() )
    {
        std::cerr << "vellum-write: " << inputPath << ": warning: " << warning << "\n";
    }

    if( ToolSupport::writeFile( outputPath, file ) == false )
    {
        std::cerr << "vellum-write: cannot write " << outputPath << "\n";

        return 1;
    }

    return 0;
}
