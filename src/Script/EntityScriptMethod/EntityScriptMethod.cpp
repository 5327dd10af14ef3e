/*
 * Serves the entity module functions. The three category names are interned once in the
 * constructor. Each add*PrototypeFinder call goes through addPrototypeFinder_, which asks the
 * script service for a generator and registers it with the prototype service under that category.
 * createEntity generates from the "Entity" category and parks the result with the homeless nodes.
 * importEntity asks the script service for the class of an "Entity" prototype.
 */
#include "Script/EntityScriptMethod/EntityScriptMethod.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"

#include "Scene/Entity/Entity.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"

namespace Tavik
{
    // The category names are stringized once here, so every call passes the same const strings.
    EntityScriptMethod::EntityScriptMethod( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
        , m_categoryEntity( Helper::stringizeString( _serviceProvider, "Entity" ) )
        , m_categoryScene( Helper::stringizeString( _serviceProvider, "Scene" ) )
        , m_categoryArrow( Helper::stringizeString( _serviceProvider, "Arrow" ) )
    {
    }

    EntityScriptMethod::~EntityScriptMethod()
    {
    }

    bool EntityScriptMethod::addPrototypeFinder_( const tessel::const_string & _category, const tessel::const_string & _prototype, PyObject * _finder )
    {
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );
        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );

        // When either service is missing, the result is false and the finder is not kept anywhere.
        if( scriptService == nullptr || prototypeService == nullptr )
        {
            return false;
        }

        // Whatever createEntityGenerator returns goes straight to addPrototype, and addPrototype's
        // result is the one the script gets.
        PrototypeGeneratorInterfacePtr generator = scriptService->createEntityGenerator( _category, _prototype, scriptobject( _finder ) );

        return prototypeService->addPrototype( _category, _prototype, generator );
    }

    bool EntityScriptMethod::addEntityPrototypeFinder( const tessel::const_string & _prototype, PyObject * _finder )
    {
        return this->addPrototypeFinder_( m_categoryEntity, _prototype, _finder );
    }

    bool EntityScriptMethod::addScenePrototypeFinder( const tessel::const_string & _prototype, PyObject * _finder )
    {
        return this->addPrototypeFinder_( m_categoryScene, _prototype, _finder );
    }

    bool EntityScriptMethod::addArrowPrototypeFinder( const tessel::const_string & _prototype, PyObject * _finder )
    {
        return this->addPrototypeFinder_( m_categoryArrow, _prototype, _finder );
    }

    PyObject * EntityScriptMethod::createEntity( const tessel::const_string & _prototype )
    {
        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );

        // Only the "Entity" category is searched, so prototypes added through
        // addScenePrototypeFinder or addArrowPrototypeFinder are not made here.
        Factorable * object = prototypeService != nullptr ? prototypeService->generatePrototype( m_categoryEntity, _prototype ) : nullptr;

        if( object == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Error: can't create Entity '%s'"
                , _prototype.c_str()
                );

            // throw_exception raises, so a failed generation never reaches the cast below.
            quillet::throw_exception( "Error: can't create Entity '%s'", _prototype.c_str() );
        }

        // The entity category holds entity generators only.
        Entity * entity = static_cast<Entity *>(object);

        if( NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider ); nodeService != nullptr )
        {
            // Parking the entity with the homeless nodes is skipped when there is no node service.
            nodeService->addHomeless( entity );
        }

        // The embed is borrowed from the entity, so it gets an extra reference for the caller. A
        // missing embed returns None instead.
        PyObject * embed = pyobject( entity->getEmbed() );

        Py_XINCREF( embed );

        return embed != nullptr ? embed : quillet::ret_none();
    }

    PyObject * EntityScriptMethod::importEntity( const tessel::const_string & _prototype )
    {
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        // Like createEntity, this looks only at the "Entity" category.
        PyObject * type = scriptService != nullptr ? pyobject( scriptService->importEntity( m_categoryEntity, _prototype ) ) : nullptr;

        if( type == nullptr )
        {
            // A missing script service or a null result both give None.
            return quillet::ret_none();
        }

        // A class found is borrowed from its generator; None came with a reference of its own.
        if( type != Py_None )
        {
            Py_INCREF( type );
        }

        return type;
    }
}
