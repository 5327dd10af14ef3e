#include "Application/Application/Application.h"

#include "Interface/ServiceProviderInterface.h"

#include "Interface/NodeServiceInterface.h"

#include "Script/ConstsScriptApi/ConstsScriptApi.h"
#include "Script/EntityScriptApi/EntityScriptApi.h"
#include "Script/MathScriptApi/MathScriptApi.h"
#include "Script/NodeScriptApi/NodeScriptApi.h"
#include "Script/ScriptClassWrappers/ScriptClassWrappers.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Nodes/Arrow/Arrow.h"

#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/Stringize/StringizeHelper.h"

#include "quillet/class_definition.h"

namespace Tavik
{
    namespace
    {
        // Calling Tavik.Arrow (or a class of the game's derived from it) makes an arrow node,
        // whose own script object the new object becomes.
        void * s_newArrow( const quillet::class_type_scope_ptr & _scope, PyObject * _obj, PyObject * _args, PyObject * )
        {
            if( _args != nullptr && PyTuple_GET_SIZE( _args ) != 0 )
            {
                quillet::throw_exception( "construct have %d args, but you call %d params", 0, (int)PyTuple_GET_SIZE( _args ) );
            }

            ServiceProviderInterface * serviceProvider = static_cast<ServiceProviderInterface *>(_scope->get_user());

            NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( serviceProvider );

            Node * node = nodeService != nullptr ? nodeService->createNode( Helper::stringizeString( serviceProvider, "Arrow" ) ) : nullptr;

            if( node == nullptr )
            {
                quillet::throw_exception( "scope %s can't create node of type '%s'", _scope->get_name(), "Arrow" );
            }

            Arrow * arrow = static_cast<Arrow *>(node);

            Py_INCREF( _obj );
            arrow->setEmbed( scriptobject( _obj ) );

            return static_cast<void *>(arrow);
        }
    }

    void Application::registerScriptApi_()
    {
        // The script API lives in the interpreter: without a script service there is none.
        if( m_serviceProvider->hasService( "ScriptService" ) == false )
        {
            return;
        }

        registerConstsScriptApi( m_serviceProvider );
        registerMathScriptApi( m_serviceProvider );
        registerNodeScriptApi( m_serviceProvider );
        registerEntityScriptApi( m_serviceProvider );

        // The mouse arrow the game's default arrow prototype derives from.
        registerScriptClassWrapper<Arrow>( m_serviceProvider, "Arrow" );

        quillet::class_scope<Arrow, Entity>( "Arrow", false, m_serviceProvider, nullptr, &s_newArrow, &quillet::destroy_interface<Arrow> );
    }

    void Application::unregisterScriptApi_()
    {
        if( m_serviceProvider->hasService( "ScriptService" ) == false )
        {
            return;
        }

        unregisterConstsScriptApi();
    }
}
