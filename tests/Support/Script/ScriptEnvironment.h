#pragma once

#include "Support/TestLogger.h"

#include "Interface/Script/ScriptServiceInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Foundation/Math/vec2f.h"
#include "Foundation/tessel/const_string.h"

#include "quillet/python.h"

#include <map>
#include <string>

namespace DovalineTest
{
    // The real "ScriptService" started on the tests' provider with what it needs (file service
    // with folder and zip paks, archive and cache services, prototypes, nodes) and the script API
    // registered in its order: const strings, value classes, node classes, entities. Made once
    // per test program; the paks live in a temporary folder removed at exit.
    class ScriptEnvironment
    {
    public:
        static Tavik::ServiceProviderInterface * provider();
        static Tavik::ScriptServiceInterface * script();
        static Tavik::TestLogger & logger();

        static tessel::const_string cs( const char * _text );

        // What was logged at _level since the last clear, the pieces as they came: script output
        // and tracebacks arrive a few characters at a time.
        static std::string output( Tavik::EMessageLevel _level );

        typedef std::map<std::string, std::string> Files;

        // Mounts a pak of the files under _name: a folder, or a zip file made in the test.
        static bool mountFolderPak( const std::string & _name, const Files & _files );
        static bool mountZipPak( const std::string & _name, const Files & _files );

        // Makes the pak's script folder importable: the folder prefix (with its trailing "/").
        static void addScripts( const std::string & _pak, const std::string & _prefix );

        // The .pyz bytes of a source text.
        static std::string module( const std::string & _source, const std::string & _filename = "<test>" );

        // Runs the code in the module "__main__"; false when it raised (see lastError).
        static bool run( const std::string & _code );
        // The value of an expression (a new reference), or null when it raised.
        static PyObject * eval( const std::string & _expression );
        // "Type: message" of the last failed run or eval.
        static const std::string & lastError();
        // The error text of running the code, empty when it raised nothing.
        static std::string errorOf( const std::string & _code );

        // How often the main loop was asked to end.
        static int platformStops();
        // Where the platform was last asked to put the cursor, in window coordinates.
        static mt::vec2f platformCursor();

        // Undoes the "Consts" registration, then stops the script service (shut-down tests only).
        static void unregisterConsts();
        static void stop();
    };
}
