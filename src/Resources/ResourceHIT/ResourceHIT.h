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

        // What testPoint compares a pixel's alpha with for _minAlpha: the integer part of
        // alpha x 255 in its low eight bits, so alphas outside 0..1 wrap; 0 for a value with no
        // integer part to speak of (not a number, beyond any integer).
        static std::uint32_t alphaThreshold( float _minAlpha );

        // testPoint with its threshold already made: here, so that a hot spot that tests the
        // mask at every cursor move takes it in whole.
        bool testPointThreshold( const mt::vec2f & _point, std::uint32_t _threshold ) const
        {
            return this->testLevel0_( _point, [_threshold]()
            {
                return _threshold;
            } );
        }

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
        // The point test at level 0; _threshold makes the alpha threshold, asked only for a
        // point inside the mask.
        template<class F>
        bool testLevel0_( const mt::vec2f & _point, F _threshold ) const
        {
            // Written so that a coordinate that is not a number answers false too.
            if( (_point.x >= 0.f && _point.y >= 0.f) == false )
            {
                return false;
            }

            if( _point.x >= static_cast<float>(m_width) || _point.y >= static_cast<float>(m_height) )
            {
                return false;
            }

            // Level 0 must lie in the decoded bytes, as getLevel_ checks it.
            if( m_mipmapBufferSize == 0 || static_cast<std::uint64_t>(m_width) * m_height > m_mipmapBufferSize )
            {
                this->logLevel_( 0 );

                return false;
            }

            const std::uint32_t ix = static_cast<std::uint32_t>(_point.x);
            const std::uint32_t iy = static_cast<std::uint32_t>(_point.y);

            return _threshold() < m_mipmapBuffer.data()[iy * m_width + ix];
        }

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
