#pragma once

#include <cstdint>

namespace Tavik
{
    // Thrown by value for a fatal service problem; the program entry catches it. The texts are
    // stored as given, so they must live as long as the program (literals, __FILE__).
    struct ServiceException
    {
        const char * name;
        const char * message;
        const char * file;
        std::uint32_t line;
    };
}
