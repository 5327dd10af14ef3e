/*
 * Starts an isolated embedded interpreter, or reuses one already running, then readies the
 * library's registries in a fixed order and plants a capsule in sys whose destructor releases the
 * library's Python-side objects during Py_FinalizeEx. The flag s_pythonSideReleased links these
 * steps: initialize clears it, and the keeper's destructor sets it. finalize shuts the interpreter
 * down and, if the keeper never ran, has the registries forget their objects instead of releasing
 * them. The optional parts are a pooled PyMem allocator, which must be set before any start, and a
 * SIGINT path that turns interrupt() into a KeyboardInterrupt when the engine's predicate agrees.
 */
#include "quillet/quillet.h"
#include "quillet/python.h"
#include "quillet/class_info.h"
#include "quillet/class_type_scope.h"
#include "quillet/methods.h"
#include "quillet/pyapi.h"
#include "quillet/type_cast.h"

#include "Foundation/tessel/allocator.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef QUILLET_PYTHON_STDLIB
// Used when the build does not define a path; set_python_stdlib_path replaces it at run time.
#define QUILLET_PYTHON_STDLIB "/usr/lib/python3.11"
#endif

namespace quillet
{
    namespace
    {
        // Not owned; while null, the notify functions do nothing.
        observer_bind_call * s_observer = nullptr;
        std::string s_stdlibPath = QUILLET_PYTHON_STDLIB;
        bool s_pooledAllocator = false;
        // Set on the first start attempt and never cleared, so set_pooled_allocator refuses even
        // after finalize.
        bool s_everStarted = false;

        // Python objects of the library go while the interpreter shuts down, after the scripts'
        // modules are gone but before the interpreter itself: this capsule sits in sys's dict,
        // which the interpreter clears last.
        const char * const keeper_name = "__quillet_keeper";
        // Starts true, so a finalize with no initialize before it does not ask the registries to
        // forget anything.
        bool s_pythonSideReleased = true;

        void release_python_side()
        {
            release_texts();
            finalize_classes();
            finalize_methods();
            finalize_members();
            finalize_functions();
            finalize_functors();

            // Tells finalize that the objects were released while the interpreter still existed.
            s_pythonSideReleased = true;
        }

        void keeper_destructor( PyObject * )
        {
            release_python_side();
        }

        void * pooled_malloc( void *, size_t _size )
        {
            // A zero-byte request gets a one-byte block, so PyMem_Malloc(0) still returns a
            // distinct non-null pointer as PyMem requires.
            return tessel_malloc( _size == 0 ? 1 : _size );
        }

        void * pooled_calloc( void *, size_t _count, size_t _size )
        {
            // The product is used only to detect an empty request: count 3 and size 0 give
            // tessel_calloc(1, 1), while count 4 and size 8 pass through as (4, 8).
            size_t total = _count * _size;

            return tessel_calloc( total == 0 ? 1 : _count, total == 0 ? 1 : _size );
        }

        void * pooled_realloc( void *, void * _ptr, size_t _size )
        {
            // A realloc to zero keeps a one-byte block rather than freeing the pointer.
            return tessel_realloc( _ptr, _size == 0 ? 1 : _size );
        }

        void pooled_free( void *, void * _ptr )
        {
            tessel_free( _ptr );
        }

        // Set only once the SIGINT handler is installed; while null, interrupts are ignored.
        bool (*s_interruptWanted)() = nullptr;

        // Read in signal handlers: the interpreter (3.11.2) breaks down when asked to interrupt
        // with no handler of SIGINT set.
        std::atomic<bool> s_interruptHandlerSet{false};

        // Runs as the Python-level SIGINT handler. Returning null with KeyboardInterrupt set
        // raises it in the running script, and returning None lets the script continue.
        PyObject * interrupt_handler( PyObject *, PyObject * )
        {
            if( s_interruptWanted != nullptr && s_interruptWanted() == true )
            {
                PyErr_SetNone( PyExc_KeyboardInterrupt );

                return nullptr;
            }

            Py_RETURN_NONE;
        }

        // Static because the function object made by PyCFunction_New keeps a pointer to this
        // definition.
        PyMethodDef s_interruptHandlerDef = {"quillet_interrupt", &interrupt_handler, METH_VARARGS, nullptr};

        // The interpreter's handler of SIGINT: a callable, or a name of the signal module
        // (SIG_IGN).
        bool set_sigint_handler( PyObject * _handler, const char * _name )
        {
            PyObject * module = PyImport_ImportModule( "_signal" );

            if( module == nullptr )
            {
                check_error();

                return false;
            }

            // The caller's callable is only borrowed, so it gets a reference to balance the
            // Py_XDECREF below. PyObject_GetAttrString already returns a new one, and if the name
            // is missing the null handler skips the call and leads to the error path.
            PyObject * handler = _handler != nullptr ? _handler : PyObject_GetAttrString( module, _name );

            if( _handler != nullptr )
            {
                Py_INCREF( handler );
            }

            // "iO" builds the arguments (SIGINT, handler) for signal.signal.
            PyObject * result = handler != nullptr ? PyObject_CallMethod( module, "signal", "iO", SIGINT, handler ) : nullptr;

            Py_XDECREF( handler );
            Py_DECREF( module );

            if( result == nullptr )
            {
                check_error();

                return false;
            }

            // The result is the previous handler, which is not needed.
            Py_DECREF( result );

            return true;
        }

        // Isolated start: the interpreter reads no environment variables, imports no site module
        // and writes no .pyc files. A fixed hash seed of 0 gives the same str hashes on every run.
        // Without debug, optimization level 2 drops asserts and docstrings.
        bool start_interpreter( bool _debug, bool _install_signal_handlers )
        {
            PyConfig config;
            PyConfig_InitIsolatedConfig( &config );

            if( _debug == false )
            {
                config.optimization_level = 2;
            }

            config.site_import = 0;
            config.use_environment = 0;
            config.user_site_directory = 0;
            config.use_hash_seed = 1;
            config.hash_seed = 0;
            config.install_signal_handlers = _install_signal_handlers == true ? 1 : 0;
            config.write_bytecode = 0;
            config.pathconfig_warnings = 0;
            config.parse_argv = 0;

            PyStatus status = PyConfig_SetString( &config, &config.program_name, L"quillet" );

            // Each byte of the path is widened into one wide character.
            std::wstring stdlib( s_stdlibPath.begin(), s_stdlibPath.end() );

            // The whole standard library: its Python modules and its compiled ones.
            std::wstring dynload = stdlib + L"/lib-dynload";

            // Each step runs only if the one before it succeeded, so status carries the first
            // failure to the single check below.
            if( PyStatus_Exception( status ) == 0 )
            {
                // With this set, the interpreter uses exactly the two paths appended here instead
                // of computing its own.
                config.module_search_paths_set = 1;
                status = PyWideStringList_Append( &config.module_search_paths, stdlib.c_str() );
            }

            if( PyStatus_Exception( status ) == 0 )
            {
                status = PyWideStringList_Append( &config.module_search_paths, dynload.c_str() );
            }

            if( PyStatus_Exception( status ) == 0 )
            {
                status = Py_InitializeFromConfig( &config );
            }

            // Cleared on both success and failure.
            PyConfig_Clear( &config );

            if( PyStatus_Exception( status ) != 0 )
            {
                std::printf( "invalid initialize python '%s'\n", status.err_msg != nullptr ? status.err_msg : "" );

                return false;
            }

            return true;
        }

        bool install_keeper()
        {
            // A restart while the interpreter runs keeps the keeper it has: replacing it would
            // release what was just readied.
            if( PySys_GetObject( keeper_name ) != nullptr )
            {
                return true;
            }

            // PyCapsule_New needs a non-null pointer, so the name string serves as both the
            // pointer and the name. The destructor runs when sys's dict drops the last reference.
            PyObject * keeper = PyCapsule_New( (void *)keeper_name, keeper_name, &keeper_destructor );

            if( keeper == nullptr )
            {
                check_error();

                return false;
            }

            int result = PySys_SetObject( keeper_name, keeper );
            // PySys_SetObject keeps its own reference, so sys's dict is left holding the only one.
            Py_DECREF( keeper );

            if( result != 0 )
            {
                check_error();

                return false;
            }

            return true;
        }
    }

    bool initialize( bool _debug, bool _install_signal_handlers )
    {
        if( Py_IsInitialized() == 0 )
        {
            // Set before the start attempt, so even a failed start blocks set_pooled_allocator.
            s_everStarted = true;

            if( start_interpreter( _debug, _install_signal_handlers ) == false )
            {
                return false;
            }
        }

        // Cleared before the registries start, so a failure part way leads finalize to have them
        // forget their objects. The keeper goes in last.
        s_pythonSideReleased = false;

        if( initialize_class_info() == false )
        {
            return false;
        }

        if( initialize_default_type_casts() == false )
        {
            return false;
        }

        if( initialize_methods() == false )
        {
            return false;
        }

        if( initialize_members() == false )
        {
            return false;
        }

        if( initialize_classes() == false )
        {
            return false;
        }

        if( initialize_functions() == false )
        {
            return false;
        }

        if( initialize_functors() == false )
        {
            return false;
        }

        if( install_keeper() == false )
        {
            return false;
        }

        return true;
    }

    void finalize()
    {
        // Cleared first, so a signal that arrives during shut-down makes interrupt() do nothing.
        s_interruptWanted = nullptr;
        s_interruptHandlerSet.store( false );

        if( Py_IsInitialized() != 0 )
        {
            // Script objects still alive are released inside Py_FinalizeEx, while their classes
            // still exist; the keeper then releases the library's own objects.
            if( Py_FinalizeEx() != 0 )
            {
                // A nonzero result only reports a failed flush; the interpreter is finalized
                // either way.
                std::printf( "quillet finalize: flushing the script output failed\n" );
            }
        }

        if( s_pythonSideReleased == false )
        {
            // The keeper never ran: the interpreter's objects are gone and must not be touched.
            forget_classes();
            // Also reached when the interpreter never ran, or when initialize failed before the
            // keeper was installed.
            forget_methods();
            s_pythonSideReleased = true;
        }

        // Type casts are emptied whether or not the interpreter ran.
        finalize_default_type_casts();
        finalize_type_casts();
        set_currentmodule( nullptr );
    }

    bool is_initialized()
    {
        return Py_IsInitialized() != 0;
    }

    std::uint32_t get_python_version()
    {
        // For example, 3.11.2 gives 3*1000 + 11*10 + 2 = 3112.
        return PY_MAJOR_VERSION * 1000 + PY_MINOR_VERSION * 10 + PY_MICRO_VERSION;
    }

    void set_python_stdlib_path( const char * _path )
    {
        // Copied; it is read only when an interpreter is started, so it affects the next start.
        s_stdlibPath = _path;
    }

    bool set_pooled_allocator()
    {
        // Memory of an earlier interpreter may still be freed later, by the allocator that gave it.
        if( s_everStarted == true )
        {
            return false;
        }

        if( s_pooledAllocator == true )
        {
            return true;
        }

        // Only the MEM domain is routed; the RAW and OBJ domains keep their allocators. The
        // context stays null because the hooks ignore it.
        PyMemAllocatorEx allocator = {nullptr, &pooled_malloc, &pooled_calloc, &pooled_realloc, &pooled_free};
        PyMem_SetAllocator( PYMEM_DOMAIN_MEM, &allocator );

        s_pooledAllocator = true;

        return true;
    }

    bool set_interrupt_handler( bool (*_wanted)() )
    {
        if( Py_IsInitialized() == 0 )
        {
            return false;
        }

        PyObject * handler = PyCFunction_New( &s_interruptHandlerDef, nullptr );

        if( handler == nullptr )
        {
            check_error();

            return false;
        }

        // Once installed, the signal module holds the handler, so the local reference is dropped
        // in either case.
        bool set = set_sigint_handler( handler, nullptr );
        Py_DECREF( handler );

        if( set == false )
        {
            return false;
        }

        // Set only after the handler is installed, so interrupt() never trips SIGINT while no
        // Python-level handler exists.
        s_interruptWanted = _wanted;
        s_interruptHandlerSet.store( true );

        return true;
    }

    void remove_interrupt_handler()
    {
        s_interruptWanted = nullptr;

        // exchange lets only one call restore SIG_IGN, and only while the interpreter runs.
        if( s_interruptHandlerSet.exchange( false ) == true && Py_IsInitialized() != 0 )
        {
            set_sigint_handler( nullptr, "SIG_IGN" );
        }
    }

    void interrupt()
    {
        if( s_interruptHandlerSet.load() == true )
        {
            // This only marks SIGINT as tripped; the interpreter calls interrupt_handler later, on
            // its main thread, at its next evaluation check.
            PyErr_SetInterruptEx( SIGINT );
        }
    }

    void set_observer_bind_call( observer_bind_call * _observer )
    {
        s_observer = _observer;
    }

    void notify_bind_call_begin( const char * _className, const char * _name, void * _args, void * _kwds )
    {
        if( s_observer != nullptr )
        {
            // The arguments and keywords are passed through untouched.
            s_observer->begin_bind_call( _className, _name, _args, _kwds );
        }
    }

    void notify_bind_call_end( const char * _className, const char * _name, void * _args, void * _kwds )
    {
        if( s_observer != nullptr )
        {
            s_observer->end_bind_call( _className, _name, _args, _kwds );
        }
    }
}
