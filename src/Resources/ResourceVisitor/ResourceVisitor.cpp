/*
 * Supplies the default body for each typed visit. Each one upcasts its resource to
 * ResourceReference and forwards it to the pure generic visit. A visitor can therefore override
 * only the types it cares about and still receive every other resource through visit, in the
 * single call that the resource's accept makes.
 */
#include "Resources/ResourceVisitor/ResourceVisitor.h"

#include "Resources/ResourceAnimation/ResourceAnimation.h"
#include "Resources/ResourceEmitterContainer/ResourceEmitterContainer.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceImageMultiplyRGBAndAlpha/ResourceImageMultiplyRGBAndAlpha.h"
#include "Resources/ResourceMovie/ResourceMovie.h"
#include "Resources/ResourcePlaylist/ResourcePlaylist.h"
#include "Resources/ResourceSound/ResourceSound.h"
#include "Resources/ResourceVideo/ResourceVideo.h"
#include "Resources/ResourceWindow/ResourceWindow.h"

namespace Tavik
{
    void ResourceVisitor::visitAnimation( ResourceAnimation * _resource )
    {
        // Overriding visitAnimation replaces this forwarding. The generic visit then no longer
        // runs for animations unless the override calls it itself.
        this->visit( static_cast<ResourceReference *>(_resource) );
    }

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
        // Reached from ResourceVideo::accept. The video reaches visit as a plain
        // ResourceReference, and its video getters are lost unless visitVideo is overridden.
        this->visit( static_cast<ResourceReference *>(_resource) );
    }

    void ResourceVisitor::visitMovie( ResourceMovie * _resource )
    {
        this->visit( static_cast<ResourceReference *>(_resource) );
    }

    void ResourceVisitor::visitImageDefault( ResourceImageDefault * _resource )
    {
        this->visit( static_cast<ResourceReference *>(_resource) );
    }

    void ResourceVisitor::visitImageMultiplyRGBAndAlpha( ResourceImageMultiplyRGBAndAlpha * _resource )
    {
        this->visit( static_cast<ResourceReference *>(_resource) );
    }

    void ResourceVisitor::visitPlaylist( ResourcePlaylist * _resource )
    {
        this->visit( static_cast<ResourceReference *>(_resource) );
    }
}
