#pragma once

#include "Resources/ResourceImage/ResourceImage.h"

namespace Tavik
{
    // One image file of the pak decoded into one texture.
    class ResourceImageDefault
        : public ResourceImage
    {
    public:
        ResourceImageDefault();
        ~ResourceImageDefault() override;

    public:
        const tessel::const_string & getFilePath() const noexcept
        {
            return m_filePath;
        }

        const tessel::const_string & getCodecType() const noexcept
        {
            return m_codecType;
        }

        bool isValidNoExist() const noexcept
        {
            return m_validNoExist;
        }

        // Points the resource at another file: the texture goes now, the next compile loads it.
        void setImagePath( const tessel::const_string & _path );

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _isValid() override;
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _compile() override;

    protected:
        tessel::const_string m_filePath;
        tessel::const_string m_codecType;

        bool m_validNoExist;
    };
}
