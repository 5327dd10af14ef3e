/*
 * Turns the process's crash signals into calls of one exception filter and writes crash dumps as
 * text. SetUnhandledExceptionFilter keeps the filter in s_filter and installs s_handler for the
 * five signals in s_signals, running on s_alternateStack. s_handler wraps the signal's details in
 * an EXCEPTION_RECORD and EXCEPTION_POINTERS and calls the filter at most once, guarded by
 * s_handling; afterwards it either ends the process or lets the signal's default action run.
 * HostWriteCrashDump, meant to be called from such a filter, formats each line through DumpWriter,
 * which needs no printf and retries interrupted and partial writes.
 */
#include "Host/System/CrashDump.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{
    // The same five signals are installed for a filter and reset to SIG_DFL when the filter is
    // removed.
    const int s_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

    // Only stored and answered back by SetErrorMode; nothing else reads it.
    UINT s_errorMode = 0;
    LPTOP_LEVEL_EXCEPTION_FILTER s_filter = nullptr;
    // Set when the filter starts and never cleared, so every later crash signal in the process
    // takes the default path.
    volatile sig_atomic_t s_handling = 0;

    // A crash from a stack overflow has no stack left to run on.
    alignas(16) char s_alternateStack[64 * 1024];
    // Stays false when sigaltstack fails, so the next call with a filter tries again and repeats
    // the backtrace warm-up.
    bool s_alternateStackSet = false;

    // Names for the dump's signal line; any number outside the five handled signals prints as
    // "UNKNOWN".
    const char * s_signalName( int _signal )
    {
        switch( _signal )
        {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "UNKNOWN";
        }
    }

    // Formatting without the C library's printf, which is not safe in a signal handler.
    class DumpWriter
    {
    public:
        // The descriptor is not owned; the caller closes it.
        explicit DumpWriter( int _descriptor )
            : m_descriptor( _descriptor )
            , m_ok( true )
        {
        }

        void text( const char * _text )
        {
            this->write_( _text, std::strlen( _text ) );
        }

        // Digits are produced from the buffer's end backwards, so no reversal is needed: 305
        // writes '5', '0', '3' and sends "305". The do-while runs at least once, so 0 prints as
        // "0". 24 characters hold the 20 digits of the largest value plus a sign.
        void decimal( std::uint64_t _value, bool _negative = false )
        {
            char buffer[24];
            char * end = buffer + sizeof( buffer );
            char * position = end;

            do
            {
                *--position = static_cast<char>('0' + _value % 10);
                _value /= 10;
            } while( _value != 0 );

            if( _negative == true )
            {
                *--position = '-';
            }

            this->write_( position, static_cast<size_t>(end - position) );
        }

        // Always 18 characters, "0x" and 16 zero-padded digits from the lowest nibble upward: 0x10
        // prints as 0x0000000000000010.
        void hex( std::uint64_t _value )
        {
            char buffer[18] = {'0', 'x'};
            for( int index = 0; index != 16; ++index )
            {
                buffer[17 - index] = "0123456789abcdef"[_value & 0xF];
                _value >>= 4;
            }

            this->write_( buffer, sizeof( buffer ) );
        }

        // The "name 0x..." line shape shared by the address and register lines.
        void line( const char * _name, std::uint64_t _hex )
        {
            this->text( _name );
            this->text( " " );
            this->hex( _hex );
            this->text( "\n" );
        }

        // False once any write failed; later writes are still attempted but cannot set it back to
        // true.
        bool ok() const
        {
            return m_ok;
        }

    private:
        // Loops until every byte is written, so a short write continues from where it stopped;
        // EINTR retries, while any other error or a zero-byte write ends this call and marks the
        // writer failed.
        void write_( const char * _data, size_t _size )
        {
            while( _size != 0 )
            {
                ssize_t written = ::write( m_descriptor, _data, _size );
                if( written < 0 && errno == EINTR )
                {
                    continue;
                }

                if( written <= 0 )
                {
                    m_ok = false;

                    return;
                }

                _data += written;
                _size -= static_cast<size_t>(written);
            }
        }

    private:
        int m_descriptor;
        bool m_ok;
    };

    // The "registers" heading is always written; register lines follow only on x86-64 with a
    // context, otherwise the section stays empty.
    void s_writeRegisters( DumpWriter & _writer, const void * _context )
    {
        _writer.text( "registers\n" );

#if defined(__x86_64__)
        if( _context == nullptr )
        {
            return;
        }

        const ucontext_t * context = static_cast<const ucontext_t *>(_context);
        // The general registers saved at the signal, indexed by the REG_ constants from
        // ucontext.h.
        const greg_t * gregs = context->uc_mcontext.gregs;

        struct Register
        {
            const char * name;
            int index;
        };

        // The order here is the order of the dump's register lines.
        const Register registers[] = {
            {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX},
            {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
            {"rdi", REG_RDI}, {"r8", REG_R8}, {"r9", REG_R9}, {"r10", REG_R10},
            {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
            {"r15", REG_R15}, {"eflags", REG_EFL}
        };

        for( const Register & reg : registers )
        {
            _writer.line( reg.name, static_cast<std::uint64_t>(gregs[reg.index]) );
        }
#else
        (void)_context;
#endif
    }

    // Installed with SA_SIGINFO, so _info and _context are the kernel's siginfo_t and ucontext_t.
    void s_handler( int _signal, siginfo_t * _info, void * _context )
    {
        // Read once so that the null check and the call use the same filter.
        LPTOP_LEVEL_EXCEPTION_FILTER filter = s_filter;

        // A crash inside the filter, or a second thread crashing meanwhile, ends in the default way.
        if( filter == nullptr || s_handling != 0 )
        {
            ::signal( _signal, SIG_DFL );
            ::raise( _signal );

            return;
        }

        // Set before the filter runs, so a crash inside the filter takes the default path above
        // instead of calling it again.
        s_handling = 1;

        // Without siginfo the flags are 0 and the address is null.
        EXCEPTION_RECORD record;
        record.ExceptionCode = static_cast<DWORD>(_signal);
        record.ExceptionFlags = static_cast<DWORD>(_info != nullptr ? _info->si_code : 0);
        record.ExceptionAddress = _info != nullptr ? _info->si_addr : nullptr;

        EXCEPTION_POINTERS pointers;
        pointers.ExceptionRecord = &record;
        pointers.ContextRecord = _context;

        // Runs in signal context on the alternate stack, so the filter is bound by
        // async-signal-safety.
        LONG result = filter( &pointers );

        // Ends at once with 128 plus the signal number, e.g. SIGSEGV (11) gives status 139. Any
        // other answer resets the signal and raises it again; since the delivered signal is
        // blocked while its handler runs, the default action takes place once this handler
        // returns.
        if( result == EXCEPTION_EXECUTE_HANDLER )
        {
            ::_exit( 128 + _signal );
        }

        ::signal( _signal, SIG_DFL );
        ::raise( _signal );
    }
}

// Only swaps the stored mode; no behaviour depends on it.
UINT SetErrorMode( UINT _mode )
{
    UINT previous = s_errorMode;
    s_errorMode = _mode;

    return previous;
}

// A second non-null filter only replaces s_filter; the same handler is installed again. Null
// restores the default action for all five signals but leaves the alternate stack registered.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter( LPTOP_LEVEL_EXCEPTION_FILTER _filter )
{
    LPTOP_LEVEL_EXCEPTION_FILTER previous = s_filter;
    s_filter = _filter;

    if( _filter == nullptr )
    {
        for( int signal : s_signals )
        {
            ::signal( signal, SIG_DFL );
        }

        return previous;
    }

    // sigaltstack registers the stack for the calling thread.
    if( s_alternateStackSet == false )
    {
        stack_t stack = {};
        stack.ss_sp = s_alternateStack;
        stack.ss_size = sizeof( s_alternateStack );

        s_alternateStackSet = ::sigaltstack( &stack, nullptr ) == 0;

        // The first backtrace loads the unwinder, which allocates: never for the first time in
        // the handler.
        void * frames[4];
        ::backtrace( frames, 4 );
    }

    // SA_ONSTACK runs the handler on the alternate stack where one is registered; the empty mask
    // blocks nothing beyond the delivered signal itself.
    struct sigaction action = {};
    action.sa_sigaction = &s_handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset( &action.sa_mask );

    for( int signal : s_signals )
    {
        ::sigaction( signal, &action, nullptr );
    }

    return previous;
}

// FALSE for null arguments, a file that cannot be opened, or any failed write of the dump's own
// lines; O_NOFOLLOW refuses a symbolic link as the last name, and a new file gets mode 0600.
BOOL HostWriteCrashDump( const char * _path, const EXCEPTION_POINTERS * _pointers )
{
    if( _path == nullptr || _pointers == nullptr || _pointers->ExceptionRecord == nullptr )
    {
        return FALSE;
    }

    int descriptor = ::open( _path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600 );
    if( descriptor < 0 )
    {
        return FALSE;
    }

    const EXCEPTION_RECORD * record = _pointers->ExceptionRecord;

    DumpWriter writer( descriptor );
    writer.text( "Dovaline crash dump 1\n" );

    writer.text( "signal " );
    writer.decimal( record->ExceptionCode );
    writer.text( " " );
    writer.text( s_signalName( static_cast<int>(record->ExceptionCode) ) );
    writer.text( "\n" );

    writer.text( "code " );
    // si_code arrives as a DWORD and is read back as signed, so negative codes print with a minus:
    // -6 becomes decimal(6, true), written as "-6".
    std::int32_t code = static_cast<std::int32_t>(record->ExceptionFlags);
    writer.decimal( code < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(code)) : static_cast<std::uint64_t>(code), code < 0 );
    writer.text( "\n" );

    writer.line( "address", reinterpret_cast<std::uintptr_t>(record->ExceptionAddress) );

    writer.text( "process " );
    writer.decimal( static_cast<std::uint64_t>(::getpid()) );
    writer.text( "\nthread " );
    // The kernel thread id, through syscall because it is not taken from the C library.
    writer.decimal( static_cast<std::uint64_t>(::syscall( SYS_gettid )) );
    writer.text( "\n" );

    s_writeRegisters( writer, _pointers->ContextRecord );

    writer.text( "backtrace\n" );

    void * frames[64];
    // Taken here, so the innermost frames are this function and the handler that called it.
    // backtrace_symbols_fd writes straight to the descriptor, and its failures are not reflected
    // in writer.ok().
    int count = ::backtrace( frames, 64 );
    ::backtrace_symbols_fd( frames, count, descriptor );

    writer.text( "end\n" );

    // Read before closing; the result of close is not checked.
    bool ok = writer.ok();

    ::close( descriptor );

    return ok == true ? TRUE : FALSE;
}
