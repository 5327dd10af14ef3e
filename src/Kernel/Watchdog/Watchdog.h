#pragma once

#include "Interface/Kernel/WatchdogInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/String.h"
#include "Foundation/tessel/stl_allocator.h"

#include <functional>
#include <map>

namespace Tavik
{
    // "Watchdog": the time of each tag's last call, in seconds of the program's running time.
    // Tags are compared byte for byte and never forgotten. Main thread only.
    class Watchdog
        : public ServiceBase<WatchdogInterface>
    {
    public:
        Watchdog();
        ~Watchdog() override;

    public:
        float watch( const String & _tag ) override;

    protected:
        typedef std::map<String, float, std::less<String>, tessel::stl_allocator<std::pair<const String, float>>> TMapWatchers;
        TMapWatchers m_watchers;
    };
}
