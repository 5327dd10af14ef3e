/*
 * Loads a particle effect resource in steps. _loader reads the effect's file path, an optional
 * converter and one image name per atlas index. _isValid builds an emitter container from the file
 * and checks that every atlas name resolves to an image resource. _compile builds the container
 * again and collects the atlas images into a list whose positions match the atlas indices.
 * _release drops the container and gives back the reference held on each image, so _loader must
 * have run before the other steps.
 */
#include "Resources/ResourceParticle/ResourceParticle.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Particle/ParticleServiceInterface2.h"
#include "Interface/Resource/ResourceServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    namespace
    {
        // The count comes from the pak's metadata and sizes a vector: a count no effect can
        // have would only ask for memory.
        const std::uint32_t MAX_ATLAS_COUNT = 4096;
    }

    ResourceParticle::ResourceParticle()
    {
    }

    ResourceParticle::~ResourceParticle()
    {
    }

    void ResourceParticle::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceParticle::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceParticle *>(_metadata);

        m_filePath = metadata->get_Path();

        if( metadata->has_Converter() == true )
        {
            m_converterType = metadata->get_Converter();
        }

        const std::uint32_t atlasCount = metadata->get_AtlasCount();

        // Past the limit the whole load fails, instead of only dropping records.
        if( atlasCount > MAX_ATLAS_COUNT )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceParticle::_loader %s atlas count %u is more than %u"
                , this->getName().c_str()
                , atlasCount
                , MAX_ATLAS_COUNT
                );

            return false;
        }

        // resize gives every index a name slot, so atlas records may come in any order; the
        // reserve only prepares m_atlasImages, which _compile fills.
        m_atlasImageNames.resize( atlasCount );
        m_atlasImages.reserve( atlasCount );

        for( const Vellum::Meta_DataBlock::Meta_ResourceParticle::Meta_Atlas & atlas : metadata->get_Includes_Atlas() )
        {
            const std::uint32_t index = atlas.get_Index();

            // An index past the count names no slot; the record is still usable without it.
            if( index >= atlasCount )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceParticle::_loader %s atlas '%s' index %u is not below count %u"
                    , this->getName().c_str()
                    , atlas.get_ResourceName().c_str()
                    , index
                    , atlasCount
                    );

                continue;
            }

            // A second record with the same index replaces the first one's name.
            m_atlasImageNames[index] = atlas.get_ResourceName();
        }

        return true;
    }

    bool ResourceParticle::_convert()
    {
        return this->convertDefault_( m_converterType, m_filePath, m_filePath );
    }

    bool ResourceParticle::_isValid()
    {
        ParticleServiceInterface2 * particleService = Helper::getService<ParticleServiceInterface2>( m_serviceProvider );

        // This container only serves the check and is dropped on return; _compile builds its own.
        ParticleEmitterContainerInterfacePtr container = particleService != nullptr ? particleService->createEmitterContainerFromFile( m_category, m_filePath ) : nullptr;

        if( container == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceParticle::_isValid %s can't create container file '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        if( container->isValid() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceParticle::_isValid %s can't valid container '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        // Names are checked in index order, and the first one that fails ends the check.
        for( const tessel::const_string & name : m_atlasImageNames )
        {
            ResourceReference * resource = nullptr;

            // Found but not an image is refused too: the compile would leave its slot empty.
            if( resourceService == nullptr || resourceService->hasResource( name, &resource ) == false || dynamic_cast<ResourceImage *>(resource) == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceParticle::_isValid %s can't get image resource '%s'"
                    , this->getName().c_str()
                    , name.c_str()
                    );

                return false;
            }
        }

        return true;
    }

    bool ResourceParticle::_compile()
    {
        ParticleServiceInterface2 * particleService = Helper::getService<ParticleServiceInterface2>( m_serviceProvider );

        // The container's own validity is not checked here; _isValid does that.
        m_container = particleService != nullptr ? particleService->createEmitterContainerFromFile( m_category, m_filePath ) : nullptr;

        if( m_container == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceParticle::_compile %s can't create container file '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        for( const tessel::const_string & name : m_atlasImageNames )
        {
            // A name that does not resolve leaves its slot empty; the resource service says why.
            ResourceReference * resource = resourceService != nullptr ? resourceService->getResource( name ) : nullptr;

            ResourceImage * image = dynamic_cast<ResourceImage *>(resource);

            // A slot holds an image; anything else goes back and leaves the slot empty, as a
            // missing one does.
            if( image == nullptr && resource != nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceParticle::_compile %s resource '%s' not ResourceImage '%s'"
                    , this->getName().c_str()
                    , name.c_str()
                    , resource->getType().c_str()
                    );

                resource->decrementReference();
            }

            // Pushed even when null, so the image at position i is always the one for atlas index
            // i.
            m_atlasImages.push_back( image );
        }

        return true;
    }

    void ResourceParticle::_release()
    {
        m_container = nullptr;

        for( ResourceImage * image : m_atlasImages )
        {
            if( image != nullptr )
            {
                // Each non-null image was kept by _compile with the reference getResource gave it,
                // and this gives that reference back.
                image->decrementReference();
            }
        }

        // Emptied so that a later compile fills the list from index zero again.
        m_atlasImages.clear();
    }
}
