/*
 * Registers eleven resource classes with the prototype service directly, under the category
 * constant c_Resource, each with a new pool generator of 128 and its class name turned into the
 * prototype name. Unlike the cursor registration, one failure does not stop the rest: every class
 * is tried, each failure is logged on its own, and the result is false if any add failed.
 */
#include "Resources/ResourceTypes/GeneralResourceTypes.h"

#include "Resources/ResourceEmitter/ResourceEmitter.h"
#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourceFile/ResourceFile.h"
#include "Resources/ResourceHIT/ResourceHIT.h"
#include "Resources/ResourceInternalObject/ResourceInternalObject.h"
#include "Resources/ResourceModel3D/ResourceModel3D.h"
#include "Resources/ResourceParticle/ResourceParticle.h"
#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"
#include "Resources/ResourceShape/ResourceShape.h"
#include "Resources/ResourceSound/ResourceSound.h"
#include "Resources/ResourceVideo/ResourceVideo.h"
#include "Resources/ResourceWindow/ResourceWindow.h"

#include "Interface/PrototypeServiceInterface.h"

#include "Foundation/Consts/Consts.h"
#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/Stringize/StringizeHelper.h"

namespace Tavik
{
    namespace
    {
        // N is deduced from the argument, so _type must be a char array such as a string literal.
        template<class T, std::size_t N>
        bool s_addPrototype( ServiceProviderInterface * _serviceProvider, PrototypeServiceInterface * _prototypeService, const tessel::const_string & _category, const char (&_type)[N] )
        {
            // The literal is turned into a const_string through the provider before it serves as
            // the prototype key.
            const tessel::const_string type = Helper::stringizeString( _serviceProvider, _type );

            // Every class gets the same pool argument of 128 here, whatever its type.
            if( _prototypeService->addPrototype( _category, type, new ResourcePrototypeGenerator<T, 128>( _serviceProvider ) ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("registerGeneralResourceTypes can't register resource type '%s'"
                    , type.c_str()
                    );

                return false;
            }

            return true;
        }
    }

    bool registerGeneralResourceTypes( ServiceProviderInterface * _serviceProvider )
    {
        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( _serviceProvider );
        Consts * consts = Helper::getService<Consts>( _serviceProvider );

        // Without either service nothing is registered and no add is tried.
        if( prototypeService == nullptr || consts == nullptr )
        {
            LOGGER_ERROR( _serviceProvider )("registerGeneralResourceTypes needs the prototype service and the constants"
                );

            return false;
        }

        const tessel::const_string & category = consts->c_Resource;

        // Starts true; each &= keeps it false once any add fails, while the calls after it still
        // run because &= does not short-circuit.
        bool successful = true;

        successful &= s_addPrototype<ResourceEmitterContainer>( _serviceProvider, prototypeService, category, "ResourceEmitterContainer" );
        successful &= s_addPrototype<ResourceEmitter>( _serviceProvider, prototypeService, category, "ResourceEmitter" );
        successful &= s_addPrototype<ResourceParticle>( _serviceProvider, prototypeService, category, "ResourceParticle" );
        successful &= s_addPrototype<ResourceShape>( _serviceProvider, prototypeService, category, "ResourceShape" );
        successful &= s_addPrototype<ResourceModel3D>( _serviceProvider, prototypeService, category, "ResourceModel3D" );
        successful &= s_addPrototype<ResourceSound>( _serviceProvider, prototypeService, category, "ResourceSound" );
        successful &= s_addPrototype<ResourceVideo>( _serviceProvider, prototypeService, category, "ResourceVideo" );
        successful &= s_addPrototype<ResourceHIT>( _serviceProvider, prototypeService, category, "ResourceHIT" );
        successful &= s_addPrototype<ResourceWindow>( _serviceProvider, prototypeService, category, "ResourceWindow" );
        successful &= s_addPrototype<ResourceFile>( _serviceProvider, prototypeService, category, "ResourceFile" );
        successful &= s_addPrototype<ResourceInternalObject>( _serviceProvider, prototypeService, category, "ResourceInternalObject" );

        return successful;
    }
}
