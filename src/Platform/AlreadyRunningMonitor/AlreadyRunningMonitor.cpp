/*
 * Decides at start-up whether a second copy of the game may run. run creates a mutex named after
 * the title; when that name already exists, it applies the policy, either bringing the other
 * window forward or showing a warning. The handle is kept until the destructor closes it, so the
 * name stays taken while the monitor lives.
 */
#include "Platform/AlreadyRunningMonitor/AlreadyRunningMonitor.h"

#include "Kernel/Log/Logger.h"

#include "Host/Kernel/HandleApi.h"
#include "Host/Dialog/MessageBox.h"
#include "Host/Kernel/HostMutex.h"
#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/Window/WindowApi.h"

namespace Tavik
{
    AlreadyRunningMonitor::AlreadyRunningMonitor( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
        , m_mutex( INVALID_HANDLE_VALUE )
    {
    }

    AlreadyRunningMonitor::~AlreadyRunningMonitor()
    {
        // Null means CreateMutexW failed, and INVALID_HANDLE_VALUE means run was never called;
        // neither is closed.
        if( m_mutex != INVALID_HANDLE_VALUE && m_mutex != nullptr )
        {
            ::CloseHandle( m_mutex );
        }
    }

    bool AlreadyRunningMonitor::run( int _policy, const WString & _windowClass, const WString & _title )
    {
        WString mutexName = u"TavikonMutex_" + _title;

        // When the name already exists, CreateMutexW still returns a handle, and only GetLastError
        // tells that another instance made it, so that check must follow this call directly.
        m_mutex = ::CreateMutexW( nullptr, FALSE, mutexName.c_str() );

        // Any other failure lets the game start.
        if( m_mutex == nullptr || ::GetLastError() != ERROR_ALREADY_EXISTS )
        {
            return true;
        }

        switch( _policy )
        {
        case ALREADY_RUNNING_FOCUS:
            {
                // Both class and title must match those of the other instance's window; when no
                // window is found, this instance still stops.
                HWND otherWindow = ::FindWindowW( _windowClass.c_str(), _title.c_str() );

                if( otherWindow != nullptr )
                {
                    ::SetForegroundWindow( otherWindow );
                }

                LOGGER_ERROR( m_serviceProvider )("AlreadyRunningMonitor FOCUS to other instance of engine");

                return false;
            }
        case ALREADY_RUNNING_MESSAGEBOX:
            {
                WString text = u"Another instance of " + _title + u" is already running";

                ::MessageBoxW( nullptr, text.c_str(), _title.c_str(), MB_ICONWARNING );

                return false;
            }
        // Any other policy value lets the second instance go on, with the mutex handle still held.
        default:
            break;
        }

        return true;
    }
}
