/*
 * Checks how the binding library starts, restarts and shuts down the embedded interpreter, and
 * what it destroys on the way. A local bind() declares Owned and Caller in the Tavik module and
 * publishes the static Caller as Tavik.caller. Each test must call bind() after
 * quillet::initialize, because a restart empties the scope table. The tests cover objects that
 * scripts still own at finalize, a second initialize on a running interpreter, the fixed size of
 * the functor table, and daemon threads cut off inside a bound call.
 */
#include "Support/quillet/QuilletFixture.h"

#include "quillet/class_definition.h"
#include "quillet/functor_proxy_adapter.h"
#include "quillet/pyapi.h"
#include "quillet/quillet.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace QuilletTest;

namespace
{
    // Counts its live instances in s_alive, so a test can check after finalize that every object a
    // script owned was destroyed.
    struct Owned
    {
        Owned() { ++s_alive; }
        ~Owned() { --s_alive; }

        std::int32_t value() const { return 5; }

        static int s_alive;
    };

    int Owned::s_alive = 0;

    struct Holder
    {
        std::int32_t ping() { return 1; }
    };

    Holder s_holder;

    // Calls a script callable again and again from inside a bound call.
    struct Caller
    {
        // Calls _callable with no arguments up to _count times and returns how many calls
        // completed; it stops at the first null result and leaves that script error pending for
        // the binding to report.
        std::int32_t callMany( PyObject * _callable, std::int32_t _count )
        {
            std::int32_t done = 0;

            for( ; done != _count; ++done )
            {
                PyObject * result = quillet::ask( _callable, "()" );

                if( result == nullptr )
                {
                    break;
                }

                // Each result is a new reference and is released at once, so a long loop does not
                // keep results alive.
                Py_DECREF( result );
            }

            return done;
        }
    };

    Caller s_caller;

    void bind()
    {
        quillet::set_currentmodule( quillet::import_module( "Tavik" ) );

        quillet::class_scope<Owned>( "Owned", true )
            .define_constructor( quillet::init<>() )
            .define_method( "value", &Owned::value );

        quillet::interface_scope<Caller>( "Caller", true )
            .define_method( "callMany", &Caller::callMany );

        // Wraps the static s_caller for scripts; PyModule_AddObject takes over this reference when
        // it succeeds.
        PyObject * caller = quillet::ptr( &s_caller );
        PyModule_AddObject( quillet::get_currentmodule(), "caller", caller );
    }
}

TEST( QuilletLifecycleTest, ShutDownWithLiveObjectsDestroysWhatScriptsOwn )
{
    // Two rounds show that the interpreter can start again after finalize and that the second
    // shut-down also clears everything.
    for( int round = 0; round != 2; ++round )
    {
        ASSERT_TRUE( quillet::initialize( false, false ) );
        bind();

        // Objects in module globals, in a cycle and in a container are all alive at shut-down.
        ASSERT_TRUE( run( "import Tavik\nkept = Tavik.Owned()\nclass Cycle:\n    pass\nc = Cycle()\nc.me = c\nc.owned = Tavik.Owned()\nitems = [Tavik.Owned(), Tavik.Owned()]\nif kept.value() != 5:\n    raise RuntimeError('value')" ) ) << lastError();
        // kept, c.owned and the two list items make 4 live Owned objects; the Cycle instance is
        // not an Owned.
        EXPECT_EQ( Owned::s_alive, 4 );

        quillet::finalize();

        EXPECT_FALSE( quillet::is_initialized() );
        // Reaching 0 means the Owned held only through the self-referencing Cycle object was
        // destroyed too, not just the ones in globals and the list.
        EXPECT_EQ( Owned::s_alive, 0 ) << "round " << round;
    }
}

TEST( QuilletLifecycleTest, SecondInitializeKeepsTheInterpreterAndIds )
{
    ASSERT_TRUE( quillet::initialize( false, false ) );
    bind();
    // The id is taken before the second initialize so the test can check that the same id still
    // maps to the same type afterwards.
    std::uint32_t id = quillet::class_info<Owned>();

    // A running interpreter keeps its settings; only the library is readied again.
    ASSERT_TRUE( quillet::initialize( true, false ) );
    EXPECT_STREQ( quillet::class_info_name( id ), typeid(Owned).name() );
    // Optimisation level 2 from the first start is still in force even though the second call
    // passed different arguments.
    EXPECT_TRUE( run( "import sys\nif sys.flags.optimize != 2:\n    raise RuntimeError('optimize')" ) ) << lastError();
    // Once the interpreter is running, switching the allocator is expected to be refused.
    EXPECT_FALSE( quillet::set_pooled_allocator() );

    // The restart emptied the scope table; the class is declared again.
    bind();
    EXPECT_TRUE( run( "import Tavik\no = Tavik.Owned()\nif o.value() != 5:\n    raise RuntimeError('value')\ndel o" ) ) << lastError();
    // del o drops the only reference, so the count falls back to 0 before finalize.
    EXPECT_EQ( Owned::s_alive, 0 );

    quillet::finalize();
}

TEST( QuilletLifecycleTest, TheFunctorTableHoldsFiveHundredElevenFunctions )
{
    ASSERT_TRUE( quillet::initialize( false, false ) );
    bind();

    int added = 0;
    std::string failure;

    // The loop asks for 520 registrations so that it runs past the limit; every call after the
    // limit throws, and failure keeps the last message.
    for( int index = 0; index != 520; ++index )
    {
        try
        {
            quillet::def_functor_proxy( "ping", &s_holder, &Holder::ping, nullptr );
            ++added;
        }
        catch( const quillet::quillet_exception & _ex )
        {
            failure = _ex.what();
        }
    }

    // Exactly 511 registrations succeed before the library reports its limit of 512.
    EXPECT_EQ( added, 511 );
    EXPECT_EQ( failure, "quillet maximize functor count QUILLET_FUNCTOR_COUNT == 512 (more?)" );
    // All 511 registrations share the name "ping", and the script still reaches a working ping
    // that returns 1.
    EXPECT_TRUE( run( "import Tavik\nif Tavik.ping() != 1:\n    raise RuntimeError('ping')" ) ) << lastError();

    quillet::set_currentmodule( nullptr );
    // The module is cleared and the table is already full, and the registration is expected to
    // throw.
    EXPECT_THROW( quillet::def_functor_proxy( "ping", &s_holder, &Holder::ping, nullptr ), quillet::quillet_exception );

    quillet::finalize();
}

TEST( QuilletLifecycleTest, DaemonThreadsEndedInsideBoundCallsAtShutDownLeaveCleanly )
{
    // At shut-down the interpreter ends each daemon thread that wants the GIL back with a forced
    // unwind, here through a bound call. Swallowing it aborts the process or runs on in a thread
    // that no longer holds the interpreter; each round runs in a child process of its own.
    for( int round = 0; round != 10; ++round )
    {
        pid_t child = fork();
        ASSERT_NE( child, -1 );

        if( child == 0 )
        {
            bool started = quillet::initialize( false, false );

            if( started == true )
            {
                bind();

                started = run( "import threading, time, Tavik\n"
                    "def work():\n"
                    "    return sum(range(64))\n"
                    "def loop():\n"
                    "    caller = Tavik.caller\n"
                    "    while True:\n"
                    "        caller.callMany(work, 100000)\n"
                    "for i in range(4):\n"
                    "    threading.Thread(target=loop, daemon=True).start()\n"
                    "time.sleep(0.02)\n" );
            }

            quillet::finalize();

            // _exit ends the child without running the parent's test-framework teardown or static
            // destructors; status 2 marks a failed start or a failed script, and 0 means finalize
            // returned normally.
            _exit( started == true ? 0 : 2 );
        }

        int status = 0;
        ASSERT_EQ( waitpid( child, &status, 0 ), child );
        // A signal, such as an abort from a swallowed unwind, shows up here as a non-exited status
        // together with its signal number.
        EXPECT_TRUE( WIFEXITED( status ) ) << "round " << round << " ended by signal " << (WIFSIGNALED( status ) ? WTERMSIG( status ) : 0);
        EXPECT_EQ( WIFEXITED( status ) ? WEXITSTATUS( status ) : -1, 0 ) << "round " << round;
    }
}
