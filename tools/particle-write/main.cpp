// particle-write: makes a particle effect file of an effect's text, the file the particle
// plug-in opens from a pak.
//
//     particle-write effect.txt effect.fwp
//
// The text is read by the particle library's own reader first: an effect it refuses is reported
// with its line and nothing is written.

#include "Host/Magic/MagicEffectFile.h"

#include "Support/ToolFile.h"

#include <iostream>
#include <string>

int main( int _argc, char ** _argv )
{
    if( _argc != 3 )
    {
        std::cerr << "usage: particle-write effect.txt effect.fwp\n";

        return 2;
    }

    const char * inputPath = _argv[1];
    const char * outputPath = _argv[2];

    std::string text;

    if( ToolSupport::readFile( inputPath, text ) == false )
    {
        std::cerr << "particle-write: cannot read " << inputPath << "\n";

        return 1;
    }

    if( text.size() > magic::MAX_TEXT_SIZE )
    {
        std::cerr << "particle-write: " << inputPath << ": the text is larger than " << magic::MAX_TEXT_SIZE << " bytes\n";

        return 1;
    }

    const std::string file = magic::EffectFile::make( text );

    magic::EffectFile effect;
    std::string error;

    if( effect.read( file.data(), file.size(), &error ) == false )
    {
        std::cerr << "particle-write: " << inputPath << ": " << error << "\n";

        return 1;
    }

    if( ToolSupport::writeFile( outputPath, file ) == false )
    {
        std::cerr << "particle-write: cannot write " << outputPath << "\n";

        return 1;
    }

    std::cout << inputPath << ": " << effect.emitters.size() << " emitters, " << effect.atlases.size() << " atlases\n";

    return 0;
}
