/*
 * Makes a fresh scene node for each request and names it after the requested prototype. The node
 * type comes from the Consts service and the node from the node service; any failure is logged and
 * yields null.
 */
#include "Application/SceneCategoryGenerator/SceneCategoryGenerator.h"

#include "Interface/Scene/NodeServiceInterface.h"

#include "Scene/Node/Node.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    SceneCategoryGenerator::SceneCategoryGenerator( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
    {
    }

    SceneCategoryGenerator::~SceneCategoryGenerator()
    {
    }

    // Runs _destroy before deleting itself, so nothing may touch the generator after this call.
    void SceneCategoryGenerator::destroy()
    {
        this->_destroy();

        delete this;
    }

    Factorable * SceneCategoryGenerator::generate( const tessel::const_string & _category, const tessel::const_string & _prototype )
    {
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );
        Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        // A missing node service or Consts service is treated like a failed creation: it is logged
        // and null is returned.
        Node * scene = nodeService != nullptr && consts != nullptr ? nodeService->createNode( consts->c_Scene ) : nullptr;

        if( scene == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("SceneCategoryGenerator can't create %s %s"
                , _category.c_str()
                , _prototype.c_str()
                );

            return nullptr;
        }

        // Only the prototype names the node; the category appears only in the error log.
        scene->setName( _prototype );

        return scene;
    }

    std::uint32_t SceneCategoryGenerator::count() const
    {
        return 0;
    }
}
