#pragma once

#include "Support/TestLogger.h"

#include "Interface/LoaderServiceInterface.h"
#include "Interface/ServiceProviderInterface.h"

#include "Foundation/tessel/const_string.h"

#include <string>

namespace DovalineTest
{
    // The services a metadata load needs, added once to the shared test provider
    // (Tavik::TestServices): stringize, thread, file (with a memory pak "Pak"), cache, archive
    // with the lz4 archivator, and "LoaderService", initialised.
    class ResourcesEnvironment
    {
    public:
        static Tavik::ServiceProviderInterface * provider();
        static Tavik::LoaderServiceInterface * loader();
        static Tavik::TestLogger & logger();

        static tessel::const_string cs( const char * _text );

        // The memory pak every test loads from, and a file in it.
        static const tessel::const_string & pak();
        static void putFile( const std::string & _path, const std::string & _bytes );

        // Puts the bytes in the pak and loads them into _metadata; the exist flag is dropped.
        static bool loadBytes( const std::string & _bytes, Ledgrin::Metadata * _metadata );
        // The same for a payload, made into a file by the writer.
        static bool loadPayload( const std::string & _payload, Ledgrin::Metadata * _metadata );
        // The same for an XML description; a description the writer refuses fails the test.
        static bool loadDescription( const std::string & _xml, Ledgrin::Metadata * _metadata );
    };
}
