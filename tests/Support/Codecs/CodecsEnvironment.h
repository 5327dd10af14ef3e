#pragma once

#include "Interface/File/ArchivatorInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Foundation/tessel/const_string.h"

#include <string>

namespace DovalineTest
{
    // The services of one test program, made once: call sites keep the services they looked up
    // for the rest of the program, as in the engine. The application folder (the empty group
    // name) is a memory group (MemoryFileGroup) of type "memory", or a "dir" group when a
    // program names a folder before its first test.
    class CodecsEnvironment
    {
    public:
        // _folder ends with '/'. Takes effect only before the services are made.
        static bool setApplicationFolder( const std::string & _folder );

        // The program's one provider (Support/TestServices.h), with the codec services.
        static Tavik::ServiceProviderInterface * provider();

        static tessel::const_string cs( const char * _text );
        static Tavik::ArchivatorInterfacePtr archivator( const char * _name );
    };
}
