/*
 * Tells, for each tag, how many seconds have passed since the tag was last watched.
 */
#include "Kernel/Watchdog/Watchdog.h"

#include "Kernel/ServiceProvider/ServiceCreator.h"

#include "Host/Time/RuntimeClock.h"

SERVICE_FACTORY( Watchdog, Tavik::WatchdogInterface, Tavik::Watchdog )

namespace Tavik
{
    Watchdog::Watchdog()
    {
    }

    Watchdog::~Watchdog()
    {
    }

    float Watchdog::watch( const String & _tag )
    {
        // The clock value is divided by 1000, e.g. 2500 becomes 2.5.
        float now = static_cast<float>(static_cast<double>(RuntimeClock()) / 1000.0);

        TMapWatchers::iterator it_found = m_watchers.find( _tag );

        if( it_found == m_watchers.end() )
        {
            // A tag's first call stores the time and reports 0.
            m_watchers.emplace( _tag, now );

            return 0.f;
        }

        float last = it_found->second;
        it_found->second = now;

        return now - last;
    }
}
