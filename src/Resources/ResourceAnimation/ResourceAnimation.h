#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ResourceImage;

    // A frame-by-frame animation: image resources in play order, each shown for its own delay.
    // Compiled, every frame holds a reference on its image.
    class ResourceAnimation
        : public ResourceReference
    {
    public:
        ResourceAnimation();
        ~ResourceAnimation() override;

    public:
        // Indices run from 0 to count - 1; the caller keeps to that.
        std::uint32_t getSequenceCount() const noexcept
        {
            return static_cast<std::uint32_t>(m_sequence.size());
        }

        float getSequenceDelay( std::uint32_t _index ) const
        {
            return m_sequence[_index].delay;
        }

        const tessel::const_string & getSequenceResourceName( std::uint32_t _index ) const
        {
            return m_sequence[_index].resourceName;
        }

        // Null unless compiled.
        ResourceImage * getSequenceResource( std::uint32_t _index ) const
        {
            return m_sequence[_index].resource;
        }

        float getDuration() const noexcept
        {
            return m_duration;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _isValid() override;
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _compile() override;
        void _release() override;

    protected:
        void releaseFrames_();

    protected:
        struct AnimationSequence
        {
            ResourceImage * resource;
            float delay;
            tessel::const_string resourceName;
        };

        std::vector<AnimationSequence> m_sequence;

        float m_duration;
    };
}
