#pragma once

#include "Foundation/tessel/const_string.h"

#include "quillet/python.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // The module functions of "Tavik" that register entity, scene and arrow prototypes and make
    // entities.
    class EntityScriptMethod
    {
    public:
        explicit EntityScriptMethod( ServiceProviderInterface * _serviceProvider );
        ~EntityScriptMethod();

    public:
        bool addEntityPrototypeFinder( const tessel::const_string & _prototype, PyObject * _finder );
        bool addScenePrototypeFinder( const tessel::const_string & _prototype, PyObject * _finder );
        bool addArrowPrototypeFinder( const tessel::const_string & _prototype, PyObject * _finder );

        // The new entity's script object; it waits with the homeless nodes until a script puts it
        // somewhere. A failure raises.
        PyObject * createEntity( const tessel::const_string & _prototype );

        // The prototype's script class, or None.
        PyObject * importEntity( const tessel::const_string & _prototype );

    protected:
        bool addPrototypeFinder_( const tessel::const_string & _category, const tessel::const_string & _prototype, PyObject * _finder );

    protected:
        ServiceProviderInterface * m_serviceProvider;

        tessel::const_string m_categoryEntity;
        tessel::const_string m_categoryScene;
        tessel::const_string m_categoryArrow;
    };
}
