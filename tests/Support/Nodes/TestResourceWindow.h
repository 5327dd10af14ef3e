#pragma once

#include "Resources/ResourceWindow/ResourceWindow.h"

namespace Tavik
{
    // A window resource whose parts the test hands over as images and offsets; compiling takes
    // one reference on each part given.
    class TestResourceWindow
        : public ResourceWindow
    {
    public:
        static TestResourceWindow * make( const char * _name );

    public:
        void setPart( std::uint32_t _index, ResourceImage * _image, const mt::vec2f & _offset );

    protected:
        bool _compile() override;
        void _release() override;

    private:
        ResourceImage * m_images[ResourceWindow_Count] = {};
    };
}
