#include "Resources/ResourceVisitor/ResourceVisitor.h"

#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourceSound/ResourceSound.h"
#include "Resources/ResourceVideo/ResourceVideo.h"
#include "Resources/ResourceWindow/ResourceWindow.h"

namespace Tavik
{
    void ResourceVisitor::visitEmitterContainer( ResourceEmitterContainer * _resource )
    {
        this->visit( static_cast<ResourceReference *>(_resource) );
    }

    void ResourceVisitor::visitSound( ResourceSound * _resource )
    {
        this->visit( static_cast<ResourceReference *>(_resource) );
    }

    void ResourceVisitor::visitWindow( ResourceWindow * _resource )
    {
        this->visit( static_cast<ResourceReference *>(_resource) );
    }

    void ResourceVisitor::visitVideo( ResourceVideo * _resource )
    {
        this->visit( static_cast<ResourceReference *>(_resource) );
    }
}
