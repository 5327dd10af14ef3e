#pragma once

#include <cstdint>

namespace quillet
{
    // The engine's observer of bound calls; the library never deletes it.
    class observer_bind_call
    {
    public:
        virtual void begin_bind_call( const char * _className, const char * _name, void * _args, void * _kwds ) = 0;
        virtual void end_bind_call( const char * _className, const char * _name, void * _args, void * _kwds ) = 0;
    };

    // Starts the interpreter (when it does not run yet) and readies the library.
    bool initialize( bool _debug, bool _install_signal_handlers );
    void finalize();
    bool is_initialized();

    // The interpreter's version as digits: 3.11.2 is 3112.
    std::uint32_t get_python_version();

    // Where the interpreter finds its standard library; set before initialize.
    void set_python_stdlib_path( const char * _path );

    // Routes the interpreter's PyMem functions to the pooled allocator. Only before the first
    // initialize of the process (false after it); off unless asked for.
    bool set_pooled_allocator();

    // Ctrl+C as the interpreter's own program has it, for an embedding that keeps the signals
    // to itself: after interrupt() the running script raises KeyboardInterrupt at its next step,
    // when _wanted answers true then. Setting the handler takes SIGINT from the process's handler
    // and removing it leaves SIGINT ignored, so the embedding puts its own handler back after
    // either. Main thread only; false when the interpreter does not run or refuses.
    bool set_interrupt_handler( bool (*_wanted)() );
    void remove_interrupt_handler();

    // Async-signal-safe: called from a signal handler on the interpreter's main thread. Does
    // nothing while no interrupt handler is set.
    void interrupt();

    void set_observer_bind_call( observer_bind_call * _observer );
    void notify_bind_call_begin( const char * _className, const char * _name, void * _args, void * _kwds );
    void notify_bind_call_end( const char * _className, const char * _name, void * _args, void * _kwds );
}
