/*
 * Declares an image resource described by two file-and-codec pairs, one giving the colour and one
 * giving the alpha. The pairs are filled from metadata by _loader and used by the _isValid and
 * _compile overrides of the ResourceImage steps. Each getter returns a reference to the stored
 * string, so it lasts as long as the resource.
 */
#pragma once

#include "Resources/ResourceImage/ResourceImage.h"

namespace Tavik
{
    // The colour from one file and the alpha from a second one, drawn as one image.
    class ResourceImageMultiplyRGBAndAlpha
        : public ResourceImage
    {
    public:
        ResourceImageMultiplyRGBAndAlpha();
        ~ResourceImageMultiplyRGBAndAlpha() override;

    public:
        const tessel::const_string & getFileRGBPath() const noexcept
        {
            return m_fileRGBPath;
        }

        const tessel::const_string & getCodecRGBType() const noexcept
        {
            return m_codecRGBType;
        }

        const tessel::const_string & getFileAlphaPath() const noexcept
        {
            return m_fileAlphaPath;
        }

        const tessel::const_string & getCodecAlphaType() const noexcept
        {
            return m_codecAlphaType;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _isValid() override;
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _compile() override;

    protected:
        // The alpha pair comes first here; the two pairs are otherwise kept the same way.
        tessel::const_string m_fileAlphaPath;
        tessel::const_string m_codecAlphaType;
        tessel::const_string m_fileRGBPath;
        tessel::const_string m_codecRGBType;
    };
}
