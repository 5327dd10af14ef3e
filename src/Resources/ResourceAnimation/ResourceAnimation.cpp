/*
 * Loads, compiles and checks a frame animation. _loader copies each entry's delay and image name,
 * leaving the image unset. _compile looks each name up in the resource service, keeps the image
 * and sums the delays into m_duration. _release, and a compile that fails, both go through
 * releaseFrames_, which hands each held image back and clears it. _isValid needs no compile: it
 * checks that each name exists and is an image, and totals the texture memory of default images
 * against a configured limit.
 */
#include "Resources/ResourceAnimation/ResourceAnimation.h"

#include "Resources/ResourceImage/ImageFileHelper.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    ResourceAnimation::ResourceAnimation()
        : m_duration( 0.f )
    {
    }

    ResourceAnimation::~ResourceAnimation()
    {
    }

    void ResourceAnimation::accept( ResourceVisitor * _visitor )
    {
        _visitor->visitAnimation( this );
    }

    // The static_cast relies on the caller passing an animation block; entries are appended after
    // whatever m_sequence already holds.
    bool ResourceAnimation::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceAnimation *>(_metadata);

        for( const Vellum::Meta_DataBlock::Meta_ResourceAnimation::Meta_Sequence & meta_sequence : metadata->get_Includes_Sequence() )
        {
            AnimationSequence sequence;
            sequence.resource = nullptr;
            sequence.delay = meta_sequence.get_Delay();
            sequence.resourceName = meta_sequence.get_ResourceImageName();

            m_sequence.push_back( sequence );
        }

        return true;
    }

    bool ResourceAnimation::_compile()
    {
        // An animation with no frames cannot compile, so getDuration and the index getters never
        // describe an empty compiled animation.
        if( m_sequence.empty() == true )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceAnimation::_compile: '%s' sequence count is empty"
                , m_name.c_str()
                );

            return false;
        }

        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        // Reset so a second compile does not add onto an earlier total; for example, delays 0.1,
        // 0.1 and 0.2 give 0.4.
        m_duration = 0.f;

        for( AnimationSequence & sequence : m_sequence )
        {
            ResourceReference * resource = nullptr;
            if( resourceService != nullptr )
            {
                resource = resourceService->getResource( sequence.resourceName );
            }

            // Frames name images; anything else is refused like a missing one.
            ResourceImage * image = dynamic_cast<ResourceImage *>(resource);

            if( image == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )( "ResourceAnimation::_compile: '%s' Image resource not found resource '%s'"
                    , m_name.c_str()
                    , sequence.resourceName.c_str()
                    );

                if( resource != nullptr )
                {
                    // A resource that was found but is not an image is handed back at once, since
                    // no frame keeps it.
                    resource->decrementReference();
                }

                // No release follows a failed compile: the images taken so far go back now.
                this->releaseFrames_();

                return false;
            }

            // The frame now holds the reference the lookup returned; releaseFrames_ gives it back.
            sequence.resource = image;

            m_duration += sequence.delay;
        }

        return true;
    }

    void ResourceAnimation::_release()
    {
        this->releaseFrames_();
    }

    void ResourceAnimation::releaseFrames_()
    {
        // Entries still null are skipped, so the loop can follow a compile that stopped partway:
        // frames from the failing one onward were never set.
        for( AnimationSequence & sequence : m_sequence )
        {
            if( sequence.resource == nullptr )
            {
                continue;
            }

            sequence.resource->decrementReference();
            sequence.resource = nullptr;
        }
    }

    bool ResourceAnimation::_isValid()
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );
        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );

        // Summed wide: many large frames must not wrap round below the limit.
        std::uint64_t total = 0;

        for( const AnimationSequence & sequence : m_sequence )
        {
            ResourceReference * resource = nullptr;

            // hasResource only finds the resource; nothing in this method gives a reference back.
            if( resourceService == nullptr || resourceService->hasResource( sequence.resourceName, &resource ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )( "ResourceAnimation::_isValid: '%s' not found image resource '%s'"
                    , m_name.c_str()
                    , sequence.resourceName.c_str()
                    );

                return false;
            }

            if( dynamic_cast<ResourceImage *>(resource) == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )( "ResourceAnimation::_isValid: '%s' resource '%s' not ResourceImage '%s'"
                    , m_name.c_str()
                    , sequence.resourceName.c_str()
                    , resource->getType().c_str()
                    );

                return false;
            }

            // Image kinds other than ResourceImageDefault pass without a file check and add
            // nothing to the total.
            const ResourceImageDefault * image = dynamic_cast<const ResourceImageDefault *>(resource);

            if( image == nullptr )
            {
                continue;
            }

            bool exist;
            ImageCodecDataInfo dataInfo;

            // Opens the image file to fill dataInfo with its size, channels, depth and format; a
            // bad file fails the whole check.
            if( Helper::validImageFile( m_serviceProvider, "ResourceAnimation::_isValid", m_name, image->getCategory(), image->getFilePath(), image->getCodecType(), false, &exist, &dataInfo ) == false )
            {
                return false;
            }

            // Without a texture service nothing is added, so the total stays within any limit.
            if( textureService != nullptr )
            {
                total += textureService->getImageMemoryUse( dataInfo.width, dataInfo.height, dataInfo.channels, dataInfo.depth, dataInfo.format );
            }
        }

        // Default limit in bytes (4 MB), which the Limit/AnimationMemoryLimit config value
        // replaces when a config service exists.
        std::uint32_t limit = 4194304;

        ConfigServiceInterface * configService = Helper::getService<ConfigServiceInterface>( m_serviceProvider );

        if( configService != nullptr )
        {
            limit = configService->getValue( "Limit", "AnimationMemoryLimit", limit );
        }

        // Example: five frames of 1048576 bytes each total 5242880, above 4194304, so the check
        // fails and logs 5.00mb, 4.00mb and coeff 1.25.
        if( total <= limit )
        {
            return true;
        }

        const double megabyte = 1048576.0;

        LOGGER_ERROR( m_serviceProvider )( "ResourceAnimation::_isValid: '%s' overflow %.2fmb max video memory %.2fmb (coeff %f)"
            , m_name.c_str()
            , static_cast<double>(total) / megabyte
            , static_cast<double>(limit) / megabyte
            , static_cast<double>(total) / static_cast<double>(limit)
            );

        return false;
    }
}
