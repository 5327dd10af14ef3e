#pragma once

#include <string>

namespace ToolSupport
{
    // The whole file; false when it cannot be read.
    bool readFile( const char * _path, std::string & _bytes );

    // Written beside the target and moved over it, so that a failed write leaves no half file
    // and no stray one; false when it cannot be written.
    bool writeFile( const char * _path, const std::string & _bytes );
}
