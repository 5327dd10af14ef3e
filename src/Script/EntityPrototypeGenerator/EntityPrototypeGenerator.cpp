/*
 * Builds the entities of one prototype for the script side. initialize stores the category, the
 * prototype name and the finder callable. The first getScriptType call asks the finder for the
 * prototype's script class, sets it up as a derived type, fills the shared event table from its
 * event methods and caches it. generate hands that cached class to the script service for each new
 * entity and counts the successes. releaseScript clears the event table, and destroy deletes the
 * generator itself.
 */
#include "Script/EntityPrototypeGenerator/EntityPrototypeGenerator.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Script/ScriptServiceInterface.h"

#include "Scene/Entity/Entity.h"

#include "Kernel/Eventable/EventId.h"
#include "Kernel/Log/Logger.h"

#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"
#include "quillet/type_cast.h"
#include "quillet/wrapper.h"

namespace Tavik
{
    namespace
    {
        // Each event listed here gets a method looked up on the prototype's script class by its
        // script name in getScriptType. An event left out of this list is never routed to the
        // script class.
        const EventId s_entityEvents[] = {
            EVENT_CREATE,
            EVENT_DESTROY,
            EVENT_PREPARATION,
            EVENT_ACTIVATE,
            EVENT_PREPARATION_DEACTIVATE,
            EVENT_DEACTIVATE,
            EVENT_COMPILE,
            EVENT_RELEASE
        };
    }

    EntityPrototypeGenerator::EntityPrototypeGenerator()
        : m_serviceProvider( nullptr )
        , m_count( 0 )
    {
    }

    EntityPrototypeGenerator::~EntityPrototypeGenerator()
    {
    }

    void EntityPrototypeGenerator::initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _category, const tessel::const_string & _prototype, PyObject * _finder )
    {
        m_serviceProvider = _serviceProvider;
        m_category = _category;
        m_prototype = _prototype;

        // m_finder keeps the callable so that the class can be resolved lazily, on the first
        // getScriptType call rather than at registration.
        m_finder.set( _finder );

        this->keep_();
    }

    void EntityPrototypeGenerator::releaseScript()
    {
        this->removeEvents();
    }

    PyObject * EntityPrototypeGenerator::getScriptType()
    {
        // A cached class ends the lookup, so the finder is called again only while no resolution
        // has succeeded yet.
        if( m_scriptType.get() != nullptr )
        {
            return m_scriptType.get();
        }

        if( m_finder.get() == nullptr )
        {
            return nullptr;
        }

        // The prototype name becomes a Python string that is passed as the single argument ("(O)"
        // builds a one-element tuple). The temporary is released right after the call, whatever
        // the call returned.
        PyObject * prototype = quillet::ptr( m_prototype );
        PyObject * type = prototype != nullptr ? quillet::ask( m_finder.get(), "(O)", prototype ) : nullptr;
        Py_XDECREF( prototype );

        // A null result and None are both failures. A null result leaves a Python error behind,
        // which check_error deals with before the failure is logged.
        if( type == nullptr || type == Py_None )
        {
            Py_XDECREF( type );
            quillet::check_error();

            LOGGER_ERROR( m_serviceProvider )("PythonPrototypeGenerator prototype %s invalid type create"
                , m_category.c_str()
                );

            return nullptr;
        }

        bool derived = false;

        // Only type objects go on to setup_derived_type. A function or an instance returned by the
        // finder falls through with derived still false and is logged as "invalid type
        // initialize".
        if( PyType_Check( type ) != 0 )
        {
            try
            {
                derived = quillet::setup_derived_type( (PyTypeObject *)type );
            }
            catch( const quillet::quillet_exception & )
            {
                derived = false;
            }
        }

        if( derived == false )
        {
            Py_DECREF( type );
            // The Python error state is cleared, so a rejected class leaves no pending exception
            // for the caller.
            PyErr_Clear();

            LOGGER_ERROR( m_serviceProvider )("PythonPrototypeGenerator prototype %s invalid type initialize"
                , m_category.c_str()
                );

            return nullptr;
        }

        // The event methods are registered from the class before it is cached, each under the name
        // that getEventScriptName gives for its event.
        for( EventId event : s_entityEvents )
        {
            this->registerEventMethod( event, getEventScriptName( event ), scriptobject( type ), nullptr );
        }

        // m_scriptType holds its own reference, so the finder's reference is dropped here and the
        // pointer returned is borrowed.
        m_scriptType.set( type );
        Py_DECREF( type );

        return m_scriptType.get();
    }

    Factorable * EntityPrototypeGenerator::generate( const tessel::const_string & _category, const tessel::const_string & _prototype )
    {
        (void)_prototype;

        // If resolution fails, nothing is generated, and the next generate call tries the finder
        // again.
        PyObject * type = this->getScriptType();

        if( type == nullptr )
        {
            return nullptr;
        }

        // The requested _prototype is ignored; the entity is always built for m_prototype.
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        Entity * entity = scriptService != nullptr ? scriptService->createEntity( _category, m_prototype, scriptobject( type ), this ) : nullptr;

        if( entity == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("EntityPrototypeGenerator can't generate %s %s"
                , _category.c_str()
                , m_prototype.c_str()
                );

            return nullptr;
        }

        // Only successful generations are counted.
        ++m_count;

        return entity;
    }

    std::uint32_t EntityPrototypeGenerator::count() const
    {
        return m_count;
    }

    void EntityPrototypeGenerator::destroy()
    {
        // The generator is gone after this call, so no caller may touch it afterwards.
        delete this;
    }
}
