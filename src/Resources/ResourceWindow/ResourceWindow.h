#pragma once

#include "Resources/ResourceImage/ResourceImage.h"

#include "Foundation/Math/vec2f.h"

#include <cstdint>

namespace Tavik
{
    // The parts of a window frame, in this order: the background, then clockwise from the
    // left-top corner.
    enum EResourceWindowElement : std::uint32_t
    {
        ResourceWindow_Background = 0,
        ResourceWindow_LeftTop = 1,
        ResourceWindow_Top = 2,
        ResourceWindow_RightTop = 3,
        ResourceWindow_Right = 4,
        ResourceWindow_RightBottom = 5,
        ResourceWindow_Bottom = 6,
        ResourceWindow_LeftBottom = 7,
        ResourceWindow_Left = 8,
        ResourceWindow_Count = 9
    };

    // A nine-part window frame made of image resources, each held with one reference while
    // compiled; the window node fits the edges and the background to the window's size.
    class ResourceWindow
        : public ResourceReference
    {
    public:
        ResourceWindow();
        ~ResourceWindow() override;

    public:
        // _index is below ResourceWindow_Count. Null for an absent background or when not compiled.
        ResourceImage * getElementResource( std::uint32_t _index ) const
        {
            return m_elements[_index].image;
        }

        const mt::vec2f & getElementOffset( std::uint32_t _index ) const
        {
            return m_elements[_index].offset;
        }

        const tessel::const_string & getElementImageName( std::uint32_t _index ) const
        {
            return m_elements[_index].imageName;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override;

    protected:
        bool _compile() override;
        void _release() override;

    protected:
        struct WindowElement
        {
            tessel::const_string imageName;
            ResourceImage * image = nullptr;
            mt::vec2f offset = mt::vec2f( 0.f, 0.f );
        };

        WindowElement m_elements[ResourceWindow_Count];
    };
}
