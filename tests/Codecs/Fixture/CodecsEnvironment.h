#pragma once

#include "../../Foundation/Log/RecordingLogger.h"

#include "Interface/ServiceProviderInterface.h"

#include <string>

namespace DovalineTest
{
    // The services of one test program, made once: call sites keep the services they looked up
    // for the rest of the program, as in the engine.
    class CodecsEnvironment
    {
    public:
        static Tavik::ServiceProviderInterface * provider();
        static Tavik::RecordingLogger & logger();

        // Messages logged since the last clear, one per line.
        static std::string messages();
        static bool logged( const std::string & _text );
        static void clearMessages();
    };
}
