#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include "Resources/ResourceCacheList/ResourceCacheList.h"

#include "Interface/Sound/SoundBufferInterface.h"

namespace Tavik
{
    // One sound file of a pak with its decoder type. Compiling loads nothing: buffers are made
    // on demand, new for each script call, or from a small cache for sound emitters, which
    // cache keeps across give-backs.
    class ResourceSound
        : public ResourceReference
    {
    public:
        ResourceSound();
        ~ResourceSound() override;

    public:
        const tessel::const_string & getFilePath() const noexcept
        {
            return m_filePath;
        }

        const tessel::const_string & getCodecType() const noexcept
        {
            return m_codecType;
        }

        float getDefaultVolume() const noexcept
        {
            return m_defaultVolume;
        }

        bool isStreamable() const noexcept
        {
            return m_isStreamable;
        }

    public:
        // A new buffer, not cached; null after an error message.
        SoundBufferInterfacePtr createSoundBuffer() const;

        // A free cached buffer, rewound, or a new one added to the cache.
        SoundBufferInterfacePtr getSoundBuffer();
        void releaseSoundBuffer( const SoundBufferInterfacePtr & _soundBuffer );

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _isValid() override;
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _convert() override;
        void _cache() override;
        void _uncache() override;

    protected:
        bool _compile() override;
        void _release() override;

    protected:
        tessel::const_string m_filePath;
        tessel::const_string m_codecType;
        tessel::const_string m_converterType;

        float m_defaultVolume;

        ResourceCacheList<SoundBufferInterfacePtr> m_buffers;

        bool m_isStreamable;
    };
}
