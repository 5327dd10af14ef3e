/*
 * Declares the solid-colour image resource, whose colour and size are read from metadata by
 * _loader, with the colour returned by getColor.
 */
#pragma once

#include "Resources/ResourceImage/ResourceImage.h"

#include "Foundation/ColourValue.h"

namespace Tavik
{
    // A rectangle of one colour: no file and no texture.
    class ResourceImageSolid
        : public ResourceImage
    {
    public:
        ResourceImageSolid();
        ~ResourceImageSolid() override;

    public:
        const ColourValue & getColor() const noexcept
        {
            return m_color;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _compile() override;

    protected:
        // Not set by the constructor; it holds the record's colour only after _loader.
        ColourValue m_color;
    };
}
