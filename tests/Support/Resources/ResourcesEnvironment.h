#pragma once

#include "Support/TestLogger.h"

#include "Interface/Resource/LoaderServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Foundation/tessel/const_string.h"

#include <string>

namespace DovalineTest
{
    // The services a metadata load needs, added once to the shared test provider
    // (Tavik::TestServices): stringize, thread, file (with a memory pak "Pak" and the root group
    // "" in memory), cache, archive with the lz4 archivator, the zip file groups, and
    // "LoaderService", initialised.
    class ResourcesEnvironment
    {
    public:
        static Tavik::ServiceProviderInterface * provider();
        static Tavik::LoaderServiceInterface * loader();
        static Tavik::TestLogger & logger();

        static tessel::const_string cs( const char * _text );

        // "PrototypeService" and "Consts" (filled), registered on first use: what the resource
        // service needs to make resources by type.
        static Tavik::PrototypeServiceInterface * prototypes();

        // Puts a zip pak in the root memory group and mounts it under _name; false when the
        // file service refuses it.
        static bool mountZip( const std::string & _name, const std::string & _bytes );

        // The memory pak every test loads from, and a file in it.
        static const tessel::const_string & pak();
        static void putFile( const std::string & _path, const std::string & _bytes );
        static void removeFile( const std::string & _path );

        // Puts the bytes in the pak and loads them into _metadata; the exist flag is dropped.
        static bool loadBytes( const std::string & _bytes, Ledgrin::Metadata * _metadata );
        // The same for a payload, made into a file by the writer.
        static bool loadPayload( const std::string & _payload, Ledgrin::Metadata * _metadata );
        // The same for an XML description; a description the writer refuses fails the test.
        static bool loadDescription( const std::string & _xml, Ledgrin::Metadata * _metadata );

        // The file the writer makes of an XML description; false, failing the test, when it
        // refuses the description.
        static bool compileDescription( const std::string & _xml, std::string & _file );
    };
}
