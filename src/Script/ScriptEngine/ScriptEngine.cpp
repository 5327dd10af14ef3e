/*
 * Runs the embedded Python interpreter behind the script service. initialize starts it, makes the
 * Tavik module and a version number builtins, sends sys.stdout and sys.stderr to two loggers, puts
 * a module finder on sys.meta_path and turns off the cyclic collector; finalize takes these down
 * before stopping it. Class wrappers sit in m_wrappers sorted by type name, so setWrapper and wrap
 * share one binary search. Packs recorded by addModulePath are imported by bootstrapModules, and
 * their initializers are run by initializeModules, in the order they were added. The other methods
 * call script callables, build entities from script classes and turn script strings into engine
 * const strings.
 */
#include "Script/ScriptEngine/ScriptEngine.h"

#include "Script/ConstStringHolderPythonString/ConstStringHolderPythonString.h"
#include "Script/EntityPrototypeGenerator/EntityPrototypeGenerator.h"
#include "Script/ScriptLogger/ScriptLogger.h"
#include "Script/ScriptLoggerError/ScriptLoggerError.h"
#include "Script/ScriptKeeper/ScriptKeeper.h"
#include "Script/ScriptModuleFinder/ScriptModuleFinder.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Platform/PlatformInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Script/ScriptClassInterface.h"

#include "Scene/Entity/Entity.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Scriptable/ScriptBinding.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include "Host/Window/HostCloseRequest.h"

#include "quillet/class_definition.h"
#include "quillet/pyapi.h"
#include "quillet/quillet.h"
#include "quillet/quillet_exception.h"

#include <cxxabi.h>

#include <algorithm>

SERVICE_FACTORY( ScriptService, Tavik::ScriptServiceInterface, Tavik::ScriptEngine )

namespace Tavik
{
    namespace
    {
        // Gives a printable text for log formats: an empty string when the object is null or its
        // repr cannot be made, never null.
        const char * reprOf( PyObject * _object )
        {
            const char * text = _object != nullptr ? quillet::object_repr( _object ) : nullptr;

            return text != nullptr ? text : "";
        }
    }

    ScriptEngine::ScriptEngine()
        : m_moduleFinder( nullptr )
        , m_module( nullptr )
        , m_loggerOut( nullptr )
        , m_loggerError( nullptr )
        , m_factoryPythonString( new FactorableUnique<FactoryPool<ConstStringHolderPythonString, 256>>() )
        , m_initialized( false )
        , m_finalizing( false )
        , m_interruptible( false )
    {
    }

    ScriptEngine::~ScriptEngine()
    {
    }

    bool ScriptEngine::initialize()
    {
        // The interpreter's own allocations come from the engine's pools; only possible before
        // the first start of the process.
        quillet::set_pooled_allocator();

        // If the interpreter does not start, m_initialized stays false and finalize later returns
        // at once.
        if( quillet::initialize( false, false ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptEngine::initialize invalid initialize quillet"
                );

            return false;
        }

        // Set as soon as the interpreter runs, so any later step that returns false still leaves
        // finalize to stop it and free what was made up to that point.
        m_initialized = true;

        // this comes back as the user pointer of onSystemExit_, which casts it to ScriptEngine.
        quillet::set_system_exit_handler( &ScriptEngine::onSystemExit_, this );

        m_module = this->initModule_( "Tavik" );

        // initModule_ has already reported the failed import; initialize only fails.
        if( m_module == nullptr )
        {
            return false;
        }

        // Placed in builtins, so every script module sees Tavik without importing it.
        this->addGlobalModule( "Tavik", scriptobject( m_module ) );

        // PyLong_FromUnsignedLong returns a new reference and the builtins dictionary takes its
        // own, so ours is dropped right after. If the number cannot be made, addGlobalModule only
        // deals with the pending error.
        PyObject * version = PyLong_FromUnsignedLong( quillet::get_python_version() );
        this->addGlobalModule( "_PYTHON_VERSION", scriptobject( version ) );
        Py_XDECREF( version );

        quillet::set_currentmodule( m_module );

        try
        {
            // Each logger's script object replaces a standard stream. The local reference from
            // embedding() is released once handed over, and Py_XDECREF tolerates a null one. A
            // quillet_exception from either logger fails initialization; finalize still deletes
            // whichever logger was made.
            m_loggerOut = new ScriptLogger( m_serviceProvider );
            PyObject * out = m_loggerOut->embedding();
            quillet::set_stdout_handle( out );
            Py_XDECREF( out );

            m_loggerError = new ScriptLoggerError( m_serviceProvider );
            PyObject * error = m_loggerError->embedding();
            quillet::set_stderr_handle( error );
            Py_XDECREF( error );
        }
        catch( const quillet::quillet_exception & _ex )
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptEngine::initialize invalid script loggers: %s"
                , _ex.what()
                );

            return false;
        }

        // Any Python error left pending by the steps above is dealt with here, before the finder
        // is installed.
        quillet::check_error();

        // A failure may leave m_moduleFinder allocated; finalize deletes it, because m_initialized
        // is already true.
        if( this->registerModuleFinder_() == false )
        {
            return false;
        }

        // Calls gc.disable(), which turns off Python's automatic cyclic collection for the run. If
        // the import fails, the step is skipped and the pending ImportError goes to check_error
        // below. Py_DECREF drops the reference the import returned.
        PyObject * gc = PyImport_ImportModule( "gc" );

        if( gc != nullptr )
        {
            quillet::call_method( gc, "disable", "()" );
            Py_DECREF( gc );
        }

        quillet::check_error();

        // Stays set until finalize clears it, since m_binding is a member of this engine.
        ScriptBinding::set( &m_binding );

        // A script stuck in a loop would keep the frame loop, which takes the request, from
        // ever running: the request raises KeyboardInterrupt in it, as Ctrl+C does in Python.
        // Only a request the frame loop has not taken yet does, so the callbacks of the
        // shut-down run undisturbed.
        if( HostCloseRequestsEnabled() == true && quillet::set_interrupt_handler( &HostCloseRequestWaits ) == true )
        {
            // quillet::interrupt becomes the callback the host runs on a close request.
            // m_interruptible records that finalize must take back both this and the handler.
            HostSetCloseRequestInterrupt( &quillet::interrupt );

            m_interruptible = true;
        }

        return true;
    }

    bool ScriptEngine::registerModuleFinder_()
    {
        try
        {
            // Declares ScriptModuleFinder as a script class with both the older
            // find_module/load_module and the newer find_spec/create_module/exec_module finder
            // protocols of sys.meta_path. The class must exist before quillet::ptr can wrap an
            // instance below.
            quillet::interface_scope<ScriptModuleFinder>( "ScriptModuleFinder", true )
                .define_method( "find_module", &ScriptModuleFinder::find_module )
                .define_method( "load_module", &ScriptModuleFinder::load_module )
                .define_method( "find_spec", &ScriptModuleFinder::find_spec )
                .define_method( "create_module", &ScriptModuleFinder::create_module )
                .define_method( "exec_module", &ScriptModuleFinder::exec_module );
        }
        catch( const quillet::quillet_exception & _ex )
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptEngine::initialize invalid declare ScriptModuleFinder: %s"
                , _ex.what()
                );

            return false;
        }

        // Assigned before its initialize, so each later failure returns with it still set, and
        // finalize frees it.
        m_moduleFinder = new ScriptModuleFinder();

        if( m_moduleFinder->initialize( m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptEngine::initialize invalid initialize ScriptModuleFinder"
                );

            return false;
        }

        // A null script object means a Python error is pending; check_error handles it before the
        // failure is logged.
        PyObject * embed = quillet::ptr( m_moduleFinder );

        if( embed == nullptr )
        {
            quillet::check_error();

            LOGGER_ERROR( m_serviceProvider )("ScriptEngine::initialize invalid initialize ScriptModuleFinder"
                );

            return false;
        }

        // The finder keeps its own script object, which finalize later finds in sys.meta_path and
        // unwraps.
        m_moduleFinder->setEmbed( embed );

        // sys.meta_path takes the reference.
        quillet::set_module_finder( embed );

        return true;
    }

    void ScriptEngine::finalize()
    {
        if( m_initialized == false )
        {
            return;
        }

        // Set first so that stringize, called while the keepers release below, copies texts
        // instead of holding their script objects.
        m_finalizing = true;

        // What the engine keeps of scripts (callables, classes, names lending script texts) lets
        // its script objects go while the interpreter can still free them.
        ScriptKeeper::releaseAll();

        // Undoes the ScriptBinding::set of initialize.
        ScriptBinding::set( nullptr );

        // Drops the builtins' references to the module and the version number; a name already
        // missing only leaves an error for check_error.
        this->removeGlobalModule( "Tavik" );
        this->removeGlobalModule( "_PYTHON_VERSION" );

        // The service owns every wrapper setWrapper accepted, so each is destroyed here and the
        // list emptied.
        for( WrapperDesc & desc : m_wrappers )
        {
            desc.wrapper->destroy();
        }

        m_wrappers.clear();

        // Script objects that may outlive their engine objects are cut loose first.
        if( m_moduleFinder != nullptr )
        {
            // PySys_GetObject returns a borrowed reference, so metaPath is not released.
            PyObject * metaPath = PySys_GetObject( "meta_path" );

            if( metaPath != nullptr && PyList_Check( metaPath ) != 0 )
            {
                // Walks from the end, so deleting an entry does not shift the ones not yet
                // visited: with three entries, index takes 2, 1 and 0.
                for( Py_ssize_t index = PyList_GET_SIZE( metaPath ); index-- != 0; )
                {
                    PyObject * item = PyList_GET_ITEM( metaPath, index );

                    // Each script object of ScriptModuleFinder type is unwrapped, so it no longer
                    // points at the finder deleted below, and then removed from the list.
                    if( quillet::is_class( item ) == true && quillet::instance_of_type( item, quillet::class_info<ScriptModuleFinder>() ) == true )
                    {
                        quillet::unwrap( item );
                        PySequence_DelItem( metaPath, index );
                    }
                }
            }

            // Errors from the list edits are handled before the finder itself goes.
            quillet::check_error();

            m_moduleFinder->finalize();
            delete m_moduleFinder;
            m_moduleFinder = nullptr;
        }

        // Both the current streams and the saved originals are checked, since either may still
        // hold a logger's script object; unwrapping leaves them unable to reach the loggers
        // deleted below.
        for( const char * stream : {"stdout", "stderr", "__stdout__", "__stderr__"} )
        {
            PyObject * logger = PySys_GetObject( stream );

            if( logger != nullptr && quillet::is_class( logger ) == true && quillet::is_wrap( logger ) == true )
            {
                quillet::unwrap( logger );
            }
        }

        // The stream handles are emptied, and any error left pending by the teardown is cleared
        // before the loggers are deleted.
        quillet::set_stdout_handle( nullptr );
        quillet::set_stderr_handle( nullptr );
        PyErr_Clear();

        delete m_loggerOut;
        m_loggerOut = nullptr;

        delete m_loggerError;
        m_loggerError = nullptr;

        // From here on, no SystemExit reaches onSystemExit_ with this engine.
        quillet::set_system_exit_handler( nullptr, nullptr );

        m_module = nullptr;

        // The interpreter would leave SIGINT to its default action as it ends.
        if( m_interruptible == true )
        {
            quillet::remove_interrupt_handler();
            HostSetCloseRequestInterrupt( nullptr );

            m_interruptible = false;
        }

        quillet::finalize();

        // Reset only after the interpreter stopped, so a second finalize returns at once and
        // initialize may run again.
        m_initialized = false;
        m_finalizing = false;
    }

    PyObject * ScriptEngine::initModule_( const char * _name )
    {
        LOGGER_INFO( m_serviceProvider )("init module '%s'"
            , _name
            );

        PyObject * module = quillet::import_module( _name );

        // On a null module, check_error handles the pending Python error before the failure is
        // logged; the null return makes initialize fail.
        if( module == nullptr )
        {
            quillet::check_error();

            LOGGER_ERROR( m_serviceProvider )("ScriptEngine::initialize invalid init module '%s'"
                , _name
                );
        }

        return module;
    }

    void ScriptEngine::setWrapper( const tessel::const_string & _type, ScriptClassInterface * _wrapper )
    {
        // Inserting at the lower_bound position keeps m_wrappers sorted by type, which is what
        // lets wrap find a type by binary search. Example: with Arrow and Node present, Camera
        // lands before Node, at index 1.
        std::vector<WrapperDesc>::iterator it_found = std::lower_bound( m_wrappers.begin(), m_wrappers.end(), _type, []( const WrapperDesc & _desc, const tessel::const_string & _key )
        {
            return _desc.type < _key;
        } );

        if( it_found != m_wrappers.end() && it_found->type == _type )
        {
            // The first wrapper of a type name stays; the service owns the second one too.
            _wrapper->destroy();

            return;
        }

        m_wrappers.insert( it_found, WrapperDesc{_type, _wrapper} );
    }

    ScriptObject * ScriptEngine::wrap( const tessel::const_string & _type, Scriptable * _scriptable )
    {
        std::vector<WrapperDesc>::iterator it_found = std::lower_bound( m_wrappers.begin(), m_wrappers.end(), _type, []( const WrapperDesc & _desc, const tessel::const_string & _key )
        {
            return _desc.type < _key;
        } );

        // An unregistered type name is logged and gives null; otherwise the wrapper for that type
        // makes the script object.
        if( it_found == m_wrappers.end() || it_found->type != _type )
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptEngine::wrap not found type %s"
                , _type.c_str()
                );

            return nullptr;
        }

        return it_found->wrapper->wrap( _scriptable );
    }

    bool ScriptEngine::bootstrapModules()
    {
        // Imports every pack that has a module name, in the order addModulePath added them. The
        // first failed import stops the pass with false and leaves later packs unimported. Packs
        // with an empty module name only contribute search paths.
        for( const ScriptModulePack & pack : m_modulePaths )
        {
            if( pack.module.size() == 0 )
            {
                continue;
            }

            ScriptObject * module = this->importModule( pack.module );

            if( module == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("ScriptEngine::bootstrapModules invalid import module %s"
                    , pack.module.c_str()
                    );

                return false;
            }

            // Only the import's effect is wanted, so the reference importModule returned is
            // dropped.
            Py_DECREF( pyobject( module ) );
        }

        return true;
    }

    bool ScriptEngine::initializeModules()
    {
        // For each pack naming both a module and an initializer, imports the module and calls
        // initializer() with no arguments, which must return a bool. True moves to the next pack;
        // False stops the pass with false and no log of its own. Every reference taken is dropped
        // on each path.
        for( const ScriptModulePack & pack : m_modulePaths )
        {
            if( pack.module.size() == 0 || pack.initializer.size() == 0 )
            {
                continue;
            }

            PyObject * module = pyobject( this->importModule( pack.module ) );

            if( module == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("ScriptEngine::initializeModules invalid import module %s"
                    , pack.module.c_str()
                    );

                return false;
            }

            // Checked first so a missing initializer gets its own message; the module reference is
            // released before returning.
            if( quillet::has_attr( module, pack.initializer.c_str() ) == false )
            {
                Py_DECREF( module );

                LOGGER_ERROR( m_serviceProvider )("ScriptEngine::initializeModules invalid has module %s initializer %s"
                    , pack.module.c_str()
                    , pack.initializer.c_str()
                    );

                return false;
            }

            PyObject * initializer = pyobject( this->getModuleFunction( scriptobject( module ), pack.initializer.c_str() ) );
            Py_DECREF( module );

            if( initializer == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("ScriptEngine::initializeModules module %s invalid get initializer %s"
                    , pack.module.c_str()
                    , pack.initializer.c_str()
                    );

                return false;
            }

            PyObject * result = pyobject( this->invokeCallableResult( scriptobject( initializer ), "()" ) );
            Py_DECREF( initializer );

            if( result == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("ScriptEngine::initializeModules module %s invalid call initializer %s"
                    , pack.module.c_str()
                    , pack.initializer.c_str()
                    );

                return false;
            }

            // Example: an initializer that returns 1 fails here and logs its repr '1', since an
            // int is not a bool.
            if( PyBool_Check( result ) == 0 )
            {
                LOGGER_ERROR( m_serviceProvider )("ScriptEngine::initializeModules module %s invalid call initializer %s need return bool [True|False] but return is '%s'"
                    , pack.module.c_str()
                    , pack.initializer.c_str()
                    , reprOf( result )
                    );

                Py_DECREF( result );

                return false;
            }

            // True and False are singletons, so comparing the pointer with Py_True decides the
            // value.
            bool successful = result == Py_True;
            Py_DECREF( result );

            if( successful == false )
            {
                return false;
            }
        }

        return true;
    }

    void ScriptEngine::addModulePath( const tessel::const_string & _pak, const TVectorScriptModulePack & _modules )
    {
        // Only the search paths go to the finder, under the pak name. Without a finder, before
        // initialize or after finalize, they are not registered, yet the packs are still recorded
        // for bootstrapModules and initializeModules. Nothing is checked for duplicates: a pack
        // added twice appears twice in m_modulePaths.
        std::vector<tessel::const_string> paths;
        paths.reserve( _modules.size() );

        for( const ScriptModulePack & pack : _modules )
        {
            paths.push_back( pack.path );
        }

        if( m_moduleFinder != nullptr )
        {
            m_moduleFinder->addModulePath( _pak, paths );
        }

        m_modulePaths.insert( m_modulePaths.end(), _modules.begin(), _modules.end() );
    }

    ScriptObject * ScriptEngine::importModule( const tessel::const_string & _name )
    {
        bool exist = false;
        PyObject * module = nullptr;

        try
        {
            // exist tells a module that was not found apart from one whose script failed.
            module = quillet::module_import( _name.c_str(), exist );
        }
        catch( const abi::__forced_unwind & )
        {
            throw;
        }
        catch( ... )
        {
            // Any other C++ exception becomes a pending Python error, and the import is reported
            // as failed.
            quillet::error_current_exception();

            LOGGER_ERROR( m_serviceProvider )("ScriptEngine: invalid import module '%s'(c-exception)"
                , _name.c_str()
                );

            return nullptr;
        }

        if( module != nullptr )
        {
            return scriptobject( module );
        }

        // A module that does not exist is only logged as a message; one that exists but whose
        // script failed is an error.
        if( exist == false )
        {
            LOGGER_MESSAGE( m_serviceProvider )("ScriptEngine: invalid import module '%s'(not exist)"
                , _name.c_str()
                );
        }
        else
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptEngine: invalid import module '%s'(script)"
                , _name.c_str()
                );
        }

        return nullptr;
    }

    void ScriptEngine::setCurrentModule( ScriptObject * _module )
    {
        quillet::set_currentmodule( pyobject( _module ) );
    }

    void ScriptEngine::addGlobalModule( const String & _name, ScriptObject * _object )
    {
        // PyImport_AddModule returns a borrowed reference to builtins, and names set in its
        // dictionary are visible from every module without import. PyDict_SetItemString adds its
        // own reference, so the caller keeps its own. A null object sets nothing; only the pending
        // error is handled.
        PyObject * builtins = PyImport_AddModule( "builtins" );

        if( builtins == nullptr || _object == nullptr || PyDict_SetItemString( PyModule_GetDict( builtins ), _name.c_str(), pyobject( _object ) ) != 0 )
        {
            quillet::check_error();
        }
    }

    void ScriptEngine::removeGlobalModule( const String & _name )
    {
        PyObject * builtins = PyImport_AddModule( "builtins" );

        // Deleting a name that is not there raises KeyError, which check_error handles.
        if( builtins == nullptr || PyDict_DelItemString( PyModule_GetDict( builtins ), _name.c_str() ) != 0 )
        {
            quillet::check_error();
        }
    }

    ScriptObject * ScriptEngine::getModuleFunction( ScriptObject * _module, const char * _name )
    {
        // PyObject_GetAttrString returns a new reference, which the caller must release, as
        // initializeModules does.
        PyObject * attribute = PyObject_GetAttrString( pyobject( _module ), _name );

        // A missing name must not leave its error pending for the next call into scripts.
        if( attribute == nullptr )
        {
            PyErr_Clear();
        }

        return scriptobject( attribute );
    }

    void ScriptEngine::invokeCallableVa( ScriptObject * _callable, const char * _format, va_list _args )
    {
        // Any result is discarded; callers who need it use invokeCallableResultVa and check it for
        // null, as initializeModules does.
        quillet::call_va( pyobject( _callable ), _format, _args );
    }

    ScriptObject * ScriptEngine::invokeCallableResultVa( ScriptObject * _callable, const char * _format, va_list _args )
    {
        return scriptobject( quillet::ask_va( pyobject( _callable ), _format, _args ) );
    }

    void ScriptEngine::invokeCallable( ScriptObject * _callable, const char * _format, ... )
    {
        // Builds its own va_list and calls quillet::call_va directly; each va_start needs its
        // va_end before returning.
        va_list args;
        va_start( args, _format );
        quillet::call_va( pyobject( _callable ), _format, args );
        va_end( args );
    }

    ScriptObject * ScriptEngine::invokeCallableResult( ScriptObject * _callable, const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        ScriptObject * result = this->invokeCallableResultVa( _callable, _format, args );
        va_end( args );

        return result;
    }

    PrototypeGeneratorInterfacePtr ScriptEngine::createEntityGenerator( const tessel::const_string & _category, const tessel::const_string & _prototype, ScriptObject * _finder )
    {
        EntityPrototypeGenerator * generator = new EntityPrototypeGenerator();
        generator->initialize( m_serviceProvider, _category, _prototype, pyobject( _finder ) );

        // The returned pointer owns the generator; _finder reaches it as a raw PyObject.
        return PrototypeGeneratorInterfacePtr( generator );
    }

    ScriptObject * ScriptEngine::importEntity( const tessel::const_string & _category, const tessel::const_string & _prototype )
    {
        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );

        PrototypeGeneratorInterfacePtr generator;

        // A missing prototype service and an unknown prototype both give the script None rather
        // than null.
        if( prototypeService == nullptr || prototypeService->hasPrototype( _category, _prototype, generator ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptEngine::importEntity: can't import '%s' '%s'"
                , _category.c_str()
                , _prototype.c_str()
                );

            return scriptobject( quillet::ret_none() );
        }

        // Only entity generators live under the entity categories.
        EntityPrototypeGenerator * entityGenerator = static_cast<EntityPrototypeGenerator *>(generator.get());

        return scriptobject( entityGenerator->getScriptType() );
    }

    Entity * ScriptEngine::createEntity( const tessel::const_string & _type, const tessel::const_string & _prototype, ScriptObject * _scriptType, Eventable * _events )
    {
        if( _scriptType == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptEngine.createEntity: can't create object '%s' (_generator == 0)"
                , _type.c_str()
                );

            return nullptr;
        }

        // Calling the script class with no arguments makes the instance; null means its
        // construction failed in the script.
        PyObject * object = quillet::ask( pyobject( _scriptType ), "()" );

        if( object == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptEngine.createEntity: can't create object '%s' (invalid create)"
                , _type.c_str()
                );

            return nullptr;
        }

        Entity * entity = nullptr;

        // A class that made no entity is reported here: the error never leaves into the engine.
        try
        {
            entity = quillet::extract<Entity *>( object );
        }
        catch( const quillet::quillet_exception & _ex )
        {
            // The exception text becomes a Python error and is reported at once through
            // check_error, so nothing stays pending.
            quillet::error_message( "%s", _ex.what() );
            quillet::check_error();

            entity = nullptr;
        }

        if( entity == nullptr )
        {
            Py_DECREF( object );

            LOGGER_ERROR( m_serviceProvider )("ScriptEngine.createEntity: can't extract entity '%s' (invalid cast)"
                , _type.c_str()
                );

            return nullptr;
        }

        // Type, prototype and events are set before onCreate, so it can use them.
        entity->setServiceProvider( m_serviceProvider );
        entity->setType( _type );
        entity->setPrototype( _prototype );
        entity->setScriptEventable( _events );

        // The entity keeps a reference of its own to the object it was made for.
        Py_DECREF( object );

        entity->onCreate();

        return entity;
    }

    bool ScriptEngine::stringize( ScriptObject * _object, tessel::const_string & _cstr )
    {
        PyObject * object = pyobject( _object );

        ConstStringHolderPythonString * holder = nullptr;

        // Texts handed over while the interpreter stops are copied: their objects are about to go.
        if( m_finalizing == true && object != nullptr && PyUnicode_Check( object ) != 0 )
        {
            Py_ssize_t size = 0;
            const char * text = PyUnicode_AsUTF8AndSize( object, &size );

            if( text != nullptr )
            {
                _cstr = Helper::stringizeString( m_serviceProvider, text, (std::size_t)size );

                return true;
            }

            // A text that cannot be turned into UTF-8 has its error cleared and falls through to
            // the failure below, since no holder is made while finalizing.
            PyErr_Clear();
        }
        else if( m_finalizing == true && object != nullptr && PyBytes_Check( object ) != 0 )
        {
            _cstr = Helper::stringizeString( m_serviceProvider, PyBytes_AS_STRING( object ), (std::size_t)PyBytes_GET_SIZE( object ) );

            return true;
        }
        else if( object != nullptr && (PyBytes_Check( object ) != 0 || PyUnicode_Check( object ) != 0) )
        {
            // Outside finalize, the holder refers to the script string itself; a holder that
            // refuses the string is destroyed and the call fails.
            holder = static_cast<ConstStringHolderPythonString *>(m_factoryPythonString->createObject());

            if( holder->setPythonString( object ) == false )
            {
                holder->destroy();
                holder = nullptr;
            }
        }

        // Reached for any object that is neither str nor bytes, and for the failed cases above;
        // _cstr is left unchanged.
        if( holder == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ScriptEngine::stringize invalid stringize object %s"
                , reprOf( object )
                );

            return false;
        }

        // Equal already: the new holder merges with it and goes when this copy does.
        tessel::const_string cstr( holder );

        if( _cstr != cstr )
        {
            _cstr = cstr;
        }

        return true;
    }

    void ScriptEngine::onSystemExit_( void * _user )
    {
        ScriptEngine * engine = static_cast<ScriptEngine *>(_user);

        // Only asks the platform to stop; without a platform service, the exit is logged and
        // nothing else happens.
        LOGGER_MESSAGE( engine->m_serviceProvider )("ScriptEngine: a script raised SystemExit, the application quits"
            );

        PlatformInterface * platform = Helper::getService<PlatformInterface>( engine->m_serviceProvider );

        if( platform != nullptr )
        {
            platform->stop();
        }
    }
}
