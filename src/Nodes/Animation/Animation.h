#pragma once

#include "Nodes/Sprite/Sprite.h"
#include "Nodes/ResourceHolder/ResourceHolder.h"

#include "Scene/Animatable/Animatable.h"

#include <cstdint>

namespace Tavik
{
    class ResourceAnimation;

    // A sprite that shows the frames of an animation resource one after another, each for its
    // own delay, while it plays. The sprite's image is always the current frame's; it is
    // swapped, not set, so that a frame change does not recompile the node. Scripts hear each
    // frame's end ("onFrameEnd", "onFrameTick") and the end of a play ("onAnimationEnd").
    class Animation
        : public Sprite
        , public Animatable
    {
    public:
        Animation();
        ~Animation() override;

    public:
        // A different resource gives back the old one and recompiles a compiled node; an active
        // node then starts again from its first frame.
        void setAnimationResource( ResourceAnimation * _resourceAnimation );
        ResourceAnimation * getAnimationResource() const
        {
            return m_resourceAnimation.get();
        }

        // 0, after a log line, while not compiled.
        std::uint32_t getFrameCount() const;
        // Milliseconds; 0, after a log line, while not compiled or for a frame past the last.
        float getFrameDelay( std::uint32_t _frame ) const;

        // Shows the frame from its start; a frame past the last changes nothing.
        void setCurrentFrame( std::uint32_t _frame );
        std::uint32_t getCurrentFrame() const
        {
            return m_currentFrame;
        }

        // Milliseconds spent in the current frame.
        float getFrameTiming() const
        {
            return m_frameTiming;
        }

    protected:
        bool _activate() override;
        void _deactivate() override;

        void _update( float _current, float _timing ) override;

        void _setEventListener( ScriptObject * _kwds ) override;

        bool _compile() override;
        void _release() override;

    protected:
        void _setTiming( float _timing ) override;
        float _getTiming() const override;
        void _setFirstFrame() override;
        void _setLastFrame() override;
        void _setReverse( bool _value ) override;

        bool _play( float _time ) override;
        bool _restart( float _time, std::uint32_t _playId ) override;
        void _stop( std::uint32_t _playId ) override;
        void _end( std::uint32_t _playId ) override;
        bool _interrupt( std::uint32_t _playId ) override;

    protected:
        // Makes the current frame's image the sprite's image.
        void updateCurrentFrame_();
        // The frames of the compiled resource; 0 while not compiled.
        std::uint32_t frameCount_() const;
        void raiseAnimationEnd_( std::uint32_t _playId, bool _ended );

    protected:
        ResourceHolder<ResourceAnimation> m_resourceAnimation;

        float m_frameTiming;
        std::uint32_t m_currentFrame;

        bool m_onFrameEndEvent;
        bool m_onFrameTickEvent;
        bool m_onAnimationEndEvent;
    };
}
