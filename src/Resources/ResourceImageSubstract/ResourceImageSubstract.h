#pragma once

#include "Resources/ResourceImage/ResourceImage.h"

namespace Tavik
{
    // A rectangle of another image resource, drawn from that image's textures, which it holds
    // a reference on while compiled.
    class ResourceImageSubstract
        : public ResourceImage
    {
    public:
        ResourceImageSubstract();
        ~ResourceImageSubstract() override;

    public:
        const tessel::const_string & getResourceImageName() const noexcept
        {
            return m_resourceImageName;
        }

        // Null unless compiled.
        ResourceImage * getResourceImage() const noexcept
        {
            return m_resourceImage;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _compile() override;
        void _release() override;

    protected:
        ResourceImage * m_resourceImage;
        tessel::const_string m_resourceImageName;
    };
}
