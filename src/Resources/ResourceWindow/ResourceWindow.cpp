/*
 * Builds a nine-part window frame out of named image resources. _loader stores the optional
 * background name, then the eight border names and offsets in enum order. _compile resolves each
 * name through the resource service into a ResourceImage and keeps one reference per part.
 * _release hands those references back.
 */
#include "Resources/ResourceWindow/ResourceWindow.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Resource/ResourceServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    ResourceWindow::ResourceWindow()
    {
    }

    ResourceWindow::~ResourceWindow()
    {
    }

    void ResourceWindow::accept( ResourceVisitor * _visitor )
    {
        _visitor->visitWindow( this );
    }

    bool ResourceWindow::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceWindow *>(_metadata);

        if( metadata->has_Background() == true )
        {
            m_elements[ResourceWindow_Background].imageName = metadata->get_Background();
        }

        const struct
        {
            const tessel::const_string & name;
            const mt::vec2f & offset;
        } parts[] = {
            {metadata->get_LeftTop(), metadata->get_LeftTopOffset()},
            {metadata->get_Top(), metadata->get_TopOffset()},
            {metadata->get_RightTop(), metadata->get_RightTopOffset()},
            {metadata->get_Right(), metadata->get_RightOffset()},
            {metadata->get_RightBottom(), metadata->get_RightBottomOffset()},
            {metadata->get_Bottom(), metadata->get_BottomOffset()},
            {metadata->get_LeftBottom(), metadata->get_LeftBottomOffset()},
            {metadata->get_Left(), metadata->get_LeftOffset()},
        };

        // parts follows the enum order without the background, so the enum index minus 1 selects
        // the entry. For example, index 1 (LeftTop) reads parts[0], and index 8 (Left) reads
        // parts[7].
        for( std::uint32_t index = ResourceWindow_LeftTop; index != ResourceWindow_Count; ++index )
        {
            m_elements[index].imageName = parts[index - 1].name;
            m_elements[index].offset = parts[index - 1].offset;
        }

        return true;
    }

    bool ResourceWindow::_compile()
    {
        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        for( std::uint32_t index = 0; index != ResourceWindow_Count; ++index )
        {
            WindowElement & element = m_elements[index];

            // Cleared before the lookup so that an element whose lookup fails holds nothing for
            // _release to decrement.
            element.image = nullptr;

            // Only the background may be left out. An empty name on any border part is still
            // looked up, and that lookup decides whether it fails.
            if( index == ResourceWindow_Background && element.imageName.size() == 0 )
            {
                continue;
            }

            // The reference returned here is the one that _release later gives back.
            ResourceReference * resource = resourceService != nullptr ? resourceService->getResource( element.imageName ) : nullptr;

            // A part names an image; anything else is refused like a missing one.
            element.image = dynamic_cast<ResourceImage *>(resource);

            if( element.image == nullptr )
            {
                if( resource != nullptr )
                {
                    // A resource that is not an image is not kept, so the reference taken for it
                    // is returned at once.
                    resource->decrementReference();
                }

                LOGGER_ERROR( m_serviceProvider )("ResourceWindow: '%s' Image resource not found resource '%s'"
                    , this->getName().c_str()
                    , element.imageName.c_str()
                    );

                // The parts obtained so far go back: a failed compile holds no image.
                this->_release();

                return false;
            }
        }

        return true;
    }

    void ResourceWindow::_release()
    {
        // Elements that are already null are skipped, so a second call does nothing.
        for( WindowElement & element : m_elements )
        {
            if( element.image != nullptr )
            {
                element.image->decrementReference();
                element.image = nullptr;
            }
        }
    }
}
