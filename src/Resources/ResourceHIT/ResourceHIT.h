#pragma once

#include "Resources/ResourceTestPick/ResourceTestPick.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // A hit mask decoded from a pak file: one alpha byte a pixel, level 0 first, then each mip
    // level at half the size of the one before, rows top to bottom.
    class ResourceHIT
        : public ResourceTestPick
    {
    public:
        ResourceHIT();
        ~ResourceHIT() override;

    public:
        const tessel::const_string & getFilePath() const noexcept
        {
            return m_filePath;
        }

        const tessel::const_string & getCodecType() const noexcept
        {
            return m_codecType;
        }

        std::uint32_t getMipmapLevelCount() const noexcept
        {
            return m_mipmapLevelCount;
        }

    public:
        bool testPoint( const mt::vec2f & _point, float _minAlpha ) const override;
        bool testRadius( const mt::vec2f & _point, float _radius, float _minAlpha ) const override;

        std::uint32_t getWidth() const override;
        std::uint32_t getHeight() const override;

        const std::uint8_t * getHitBuffer() const override;

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _isValid() override;
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _convert() override;

    protected:
        bool _compile() override;
        void _release() override;

    protected:
        // The level's bytes, or null after the level-buffer message; _width and _height take
        // its size.
        const std::uint8_t * getLevel_( std::uint32_t _level, std::uint32_t & _width, std::uint32_t & _height ) const;
        void logLevel_( std::uint32_t _level ) const;

    protected:
        tessel::const_string m_filePath;
        tessel::const_string m_codecType;
        tessel::const_string m_converterType;

        std::uint32_t m_width;
        std::uint32_t m_height;
        std::uint32_t m_mipmapLevelCount;
        std::uint32_t m_mipmapBufferSize;

        std::vector<std::uint8_t> m_mipmapBuffer;
    };
}
