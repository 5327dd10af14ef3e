#pragma once

#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Foundation/String.h"
#include "Host/Types.h"

namespace Tavik
{
    enum EAlreadyRunningPolicy
    {
        ALREADY_RUNNING_FOCUS = 1,
        ALREADY_RUNNING_MESSAGEBOX = 2
    };

    // Keeps a second copy of the same game from starting: a named mutex, "TavikonMutex_" and the
    // project title, marks the running instance until shut-down or the end of the process.
    class AlreadyRunningMonitor
    {
    public:
        explicit AlreadyRunningMonitor( ServiceProviderInterface * _serviceProvider );
        ~AlreadyRunningMonitor();

    public:
        // True when this instance may go on.
        bool run( int _policy, const WString & _windowClass, const WString & _title );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        HANDLE m_mutex;
    };
}
