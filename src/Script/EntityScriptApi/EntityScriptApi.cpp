/*
 * Declares the script classes "Entity", "Arrow" and "Scene" of the module "Tavik", each on the
 * class below it (Entity on Node, Arrow and Scene on Entity), and binds their methods to the
 * engine types. Calling one of these classes from a script runs newEntity, which asks the node
 * service for a node of the class's own name and makes the new script object that node's embed.
 * The entity module functions all go to one EntityScriptMethod, made on the first registration.
 */
#include "Script/EntityScriptApi/EntityScriptApi.h"

#include "Script/EntityScriptMethod/EntityScriptMethod.h"
#include "Script/ScriptClassWrappers/ScriptClassWrappers.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Interface/Scene/NodeServiceInterface.h"

#include "Nodes/Arrow/Arrow.h"

#include "Scene/Entity/Entity.h"
#include "Scene/Layer/Layer.h"
#include "Scene/Scene/Scene.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include "quillet/class_definition.h"
#include "quillet/functor_proxy_adapter.h"

namespace Tavik
{
    namespace
    {
        // Calling the class makes a node of the node type of the same name, and the new script
        // object becomes that node's own: the node keeps a reference to it.
        template<class T>
        void * newEntity( const quillet::class_type_scope_ptr & _scope, PyObject * _obj, PyObject * _args, PyObject * )
        {
            // A null argument tuple counts as zero arguments. Any positional argument raises, for
            // example Entity(1) gives "construct have 0 args, but you call 1 params". The keyword
            // dictionary is not looked at.
            std::size_t given = _args != nullptr ? (std::size_t)PyTuple_GET_SIZE( _args ) : 0;

            if( given != 0 )
            {
                quillet::throw_exception( "construct have %d args, but you call %d params", 0, (int)given );
            }

            // The scope's user pointer is the service provider passed as the third argument of
            // class_scope below.
            ServiceProviderInterface * serviceProvider = static_cast<ServiceProviderInterface *>(_scope->get_user());

            NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( serviceProvider );

            // The scope name is used as the node type, so calling "Scene" asks the node service
            // for a "Scene" node.
            Node * node = nodeService != nullptr ? nodeService->createNode( Helper::stringizeString( serviceProvider, _scope->get_name(), (std::size_t)-1 ) ) : nullptr;

            if( node == nullptr )
            {
                quillet::throw_exception( "scope %s can't create node of type '%s'", _scope->get_name(), _scope->get_name() );
            }

            // The cast relies on the node service returning a T for the type named after T's
            // scope.
            T * entity = static_cast<T *>(node);

            // The node's embed keeps this extra reference to the script object.
            Py_INCREF( _obj );
            entity->setEmbed( scriptobject( _obj ) );

            return static_cast<void *>(entity);
        }

        EntityScriptMethod * s_entityScriptMethod = nullptr;
    }

    void registerEntityScriptApi( ServiceProviderInterface * _serviceProvider )
    {
        // Each of the three engine types gets a script class wrapper under the same name as its
        // class scope below.
        registerScriptClassWrapper<Entity>( _serviceProvider, "Entity" );
        registerScriptClassWrapper<Arrow>( _serviceProvider, "Arrow" );
        registerScriptClassWrapper<Scene>( _serviceProvider, "Scene" );

        // The node lives by its own rules: the script object's end changes nothing of it.
        quillet::class_scope<Entity, Node>( "Entity", false, _serviceProvider, nullptr, &newEntity<Entity>, &quillet::destroy_interface<Entity> )
            .define_method( "getPrototype", &Entity::getPrototype );

        // Arrow is declared with Entity as its base, adding hit-area methods: click offset,
        // polygon and radius.
        quillet::class_scope<Arrow, Entity>( "Arrow", false, _serviceProvider, nullptr, &newEntity<Arrow>, &quillet::destroy_interface<Arrow> )
            .define_method( "setOffsetClick", &Arrow::setOffsetClick )
            .define_method( "getOffsetClick", &Arrow::getOffsetClick )
            .define_method( "setPolygon", &Arrow::setPolygon )
            .define_method( "getPolygon", &Arrow::getPolygon )
            .define_method( "setRadius", &Arrow::setRadius )
            .define_method( "getRadius", &Arrow::getRadius );

        // Scene also builds on Entity and adds its scene-tree and main-layer accessors.
        quillet::class_scope<Scene, Entity>( "Scene", false, _serviceProvider, nullptr, &newEntity<Scene>, &quillet::destroy_interface<Scene> )
            .define_method( "isSubScene", &Scene::isSubScene )
            .define_method( "getParentScene", &Scene::getParentScene )
            .define_method( "getMainLayer", &Scene::getMainLayer )
            .define_method( "setMainLayer", &Scene::setMainLayer );

        // One for the rest of the run: the module functions keep pointing at it.
        if( s_entityScriptMethod == nullptr )
        {
            s_entityScriptMethod = new EntityScriptMethod( _serviceProvider );
        }

        // Each module function forwards its script call to the matching method of the single
        // EntityScriptMethod.
        quillet::def_functor_proxy( "addEntityPrototypeFinder", s_entityScriptMethod, &EntityScriptMethod::addEntityPrototypeFinder, nullptr );
        quillet::def_functor_proxy( "addScenePrototypeFinder", s_entityScriptMethod, &EntityScriptMethod::addScenePrototypeFinder, nullptr );
        quillet::def_functor_proxy( "addArrowPrototypeFinder", s_entityScriptMethod, &EntityScriptMethod::addArrowPrototypeFinder, nullptr );
        quillet::def_functor_proxy( "createEntity", s_entityScriptMethod, &EntityScriptMethod::createEntity, nullptr );
        quillet::def_functor_proxy( "importEntity", s_entityScriptMethod, &EntityScriptMethod::importEntity, nullptr );
    }
}
