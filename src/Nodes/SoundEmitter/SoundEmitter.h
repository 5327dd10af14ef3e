#pragma once

#include "Scene/Animatable/Animatable.h"
#include "Scene/Node/Node.h"
#include "Scene/Soundable/Soundable.h"

#include "Nodes/ResourceHolder/ResourceHolder.h"

#include "Interface/Sound/SoundBufferInterface.h"
#include "Interface/Sound/SoundListenerInterface.h"

#include <cstdint>

namespace Tavik
{
    class ResourceSound;
    class SoundServiceInterface;

    // Plays one sound resource in a scene. While compiled it owns one source of the sound
    // service, made from a buffer of the resource's cache, and hears when it stops, which ends
    // the play ("onSoundEnd" with true). Play, stop, loop, timing and volume go to the source.
    // Deactivation leaves the sound playing. Releasing the node (on destruction, on a new
    // resource, with its scene) silences the source without an event and leaves the play state
    // as it was: a play cut off that way is ended by "stop".
    class SoundEmitter
        : public Node
        , public Animatable
        , public SoundListenerInterface
        , public Soundable
    {
    public:
        SoundEmitter();
        ~SoundEmitter() override;

    public:
        // A different resource gives back the old one and recompiles a compiled node at once.
        void setResourceSound( ResourceSound * _resourceSound );
        ResourceSound * getResourceSound() const
        {
            return m_resourceSound.get();
        }

        // 0 while not compiled.
        std::uint32_t getSourceId() const
        {
            return m_sourceId;
        }

    protected:
        bool _activate() override;
        void _deactivate() override;

        void _setEventListener( ScriptObject * _kwds ) override;

    protected:
        bool _play( float _time ) override;
        bool _restart( float _time, std::uint32_t _playId ) override;
        void _stop( std::uint32_t _playId ) override;
        void _end( std::uint32_t _playId ) override;
        bool _interrupt( std::uint32_t _playId ) override;
        void _setTiming( float _timing ) override;
        void _setLoop( bool _value ) override;

    protected:
        void _setVolume( float _volume ) override;
        float _getVolume() const override;

    public:
        void onSoundPause( std::uint32_t _emitterId ) override;
        void onSoundStop( std::uint32_t _emitterId ) override;

    protected:
        bool _compile() override;
        void _release() override;

    protected:
        SoundServiceInterface * getSoundService_() const;
        void releaseBuffer_();
        void stopSource_();
        // Gives the stored volume to the source, logging a refusal.
        void applyVolume_();
        // onSoundEnd with the play id and whether the play ran out.
        void raiseSoundEnd_( std::uint32_t _playId, bool _ended );

    protected:
        ResourceHolder<ResourceSound> m_resourceSound;

        SoundBufferInterfacePtr m_soundBuffer;
        std::uint32_t m_sourceId;

        bool m_onSoundPauseEvent;
        bool m_onSoundEndEvent;

        float m_volume;
    };
}
