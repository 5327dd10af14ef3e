#pragma once

#include "Support/Nodes/TestResources.h"

#include "Interface/Resource/ResourceServiceInterface.h"

namespace Tavik
{
    // "ResourceService" of this program, with the test resource types and "TestResourceImage"
    // registered as resource types: resources are made by name with make, and every one goes
    // with reset.
    class NodesResources
    {
    public:
        static ResourceServiceInterface * service();

        // A resource of the registered test type, in category "Tests".
        template<class T>
        static T * make( const char * _type, const char * _name )
        {
            return static_cast<T *>(makeResource_( _type, _name ));
        }

        // Releases and destroys every resource made.
        static void reset();

    private:
        static ResourceReference * makeResource_( const char * _type, const char * _name );
    };
}
