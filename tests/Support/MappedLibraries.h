#pragma once

#include <fstream>
#include <string>

namespace Tavik
{
    // Whether a library whose path ends in _library ("/libTestPlugin.so") is mapped into the
    // process now.
    inline bool isLibraryMapped( const std::string & _library )
    {
        std::ifstream maps( "/proc/self/maps" );
        std::string line;

        while( std::getline( maps, line ) )
        {
            if( line.size() >= _library.size() && line.compare( line.size() - _library.size(), _library.size(), _library ) == 0 )
            {
                return true;
            }
        }

        return false;
    }
}
