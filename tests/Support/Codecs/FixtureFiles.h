#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace DovalineTest
{
    // The folder where the build wrote the paks and the tree they were packed from.
    inline std::string fixturePath( const std::string & _name )
    {
        return std::string( DOVALINE_CODECS_FIXTURES ) + "/" + _name;
    }

    inline std::string readFile( const std::string & _path )
    {
        std::ifstream in( _path, std::ios::binary );
        return std::string( std::istreambuf_iterator<char>( in ), std::istreambuf_iterator<char>() );
    }

    // Files of the packed tree, with their contents; the empty file and the folder are left out
    // of a pak's readable entries.
    inline const char * const * treeFileNames()
    {
        static const char * const names[] = {
            "application.ini",
            "Scripts/Main.py",
            "Scripts/main.py",
            "Data/noise.bin",
            "Data/text.txt",
            "Data/deep/er/leaf.dat",
            nullptr
        };

        return names;
    }
}
