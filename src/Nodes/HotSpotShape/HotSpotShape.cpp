/*
 * Makes a hot spot whose polygon is copied from a shape resource: compile takes the resource and
 * sets the polygon, and release gives it back.
 */
#include "Nodes/HotSpotShape/HotSpotShape.h"

#include "Resources/ResourceShape/ResourceShape.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    HotSpotShape::HotSpotShape()
    {
    }

    HotSpotShape::~HotSpotShape()
    {
    }

    void HotSpotShape::setResourceShape( ResourceShape * _resourceShape )
    {
        // When set reports false, the node is left as it is, without a recompile.
        if( m_resourceShape.set( _resourceShape ) == false )
        {
            return;
        }

        this->recompile();
    }

    bool HotSpotShape::_compile()
    {
        ResourceShape * resource = m_resourceShape.get();

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("HotSpotShape::_compile: '%s' resource is null"
                , m_name.c_str()
                );

            return false;
        }

        // A failed take fails the whole compile, so the polygon is not touched.
        if( m_resourceShape.take() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("HotSpotShape::_compile: '%s' resource '%s' not compile"
                , m_name.c_str()
                , resource->getName().c_str()
                );

            return false;
        }

        // The polygon is set only here, at each compile.
        this->setPolygon( resource->getPolygon() );

        return true;
    }

    void HotSpotShape::_release()
    {
        m_resourceShape.release();
    }
}
