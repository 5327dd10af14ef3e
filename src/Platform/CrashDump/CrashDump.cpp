/*
 * Prepares crash dumps. s_setupCrashDump fills the paths once, publishes them through an atomic
 * pointer, then installs the unhandled-exception filter. The filter reads the pointer back and
 * writes the dump to the UTF-8 path that was converted ahead of time.
 */
#include "Platform/CrashDump/CrashDump.h"

#include "Host/Text/CodePage.h"

#include <atomic>

namespace Tavik
{
    namespace
    {
        // The release store and the acquire loads pair up, so a thread running the filter sees
        // every field already filled in.
        std::atomic<const CrashDumpPaths *> s_crashDumpPaths{nullptr};

        std::string s_nativePath( const WString & _path )
        {
            if( _path.empty() == true )
            {
                return std::string();
            }

            // This first call, with no buffer, only measures the UTF-8 length in bytes. Because
            // the explicit length leaves out the terminator, an ASCII path of 8 characters gives
            // 8, with no trailing zero.
            int size = ::WideCharToMultiByte( CP_UTF8, 0, _path.c_str(), static_cast<int>(_path.size()), nullptr, 0, nullptr, nullptr );
            if( size <= 0 )
            {
                return std::string();
            }

            std::string native( static_cast<size_t>(size), '\0' );
            ::WideCharToMultiByte( CP_UTF8, 0, _path.c_str(), static_cast<int>(_path.size()), &native[0], size, nullptr, nullptr );

            return native;
        }
    }

    void s_setupCrashDump( const WString & _logPath, const WString & _dumpPath )
    {
        // Kept for the whole process: the filter may run until the very end.
        CrashDumpPaths * paths = new CrashDumpPaths();
        paths->logPath = _logPath;
        paths->dumpPath = _dumpPath;
        paths->dumpPathNative = s_nativePath( _dumpPath );

        // Published after all three fields are set and before the filter is installed, so the
        // filter never sees a half-made record.
        s_crashDumpPaths.store( paths, std::memory_order_release );

        ::SetErrorMode( SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX );
        ::SetUnhandledExceptionFilter( &s_crashDumpFilter );
    }

    LONG s_crashDumpFilter( EXCEPTION_POINTERS * _pointers )
    {
        const CrashDumpPaths * paths = s_crashDumpPaths.load( std::memory_order_acquire );

        // Every failure here is silent; the process ends in either case.
        if( paths != nullptr && paths->dumpPathNative.empty() == false )
        {
            ::HostWriteCrashDump( paths->dumpPathNative.c_str(), _pointers );
        }

        return EXCEPTION_EXECUTE_HANDLER;
    }

    const CrashDumpPaths * s_getCrashDumpPaths()
    {
        return s_crashDumpPaths.load( std::memory_order_acquire );
    }
}
