#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

#include "Resources/ResourceCacheList/ResourceCacheList.h"

#include "Interface/Codec/VideoCodecInterface.h"

namespace Tavik
{
    // One video file of a pak with its decoder type. Compiling loads nothing: decoders are made
    // on demand and a given-back one serves the next node from a small cache, which cache keeps
    // across give-backs.
    class ResourceVideo
        : public ResourceReference
    {
    public:
        ResourceVideo();
        ~ResourceVideo() override;

    public:
        const tessel::const_string & getFilePath() const noexcept
        {
            return m_filePath;
        }

        const tessel::const_string & getCodecType() const noexcept
        {
            return m_codecType;
        }

        float getFrameRate() const noexcept
        {
            return m_frameRate;
        }

        bool isAlpha() const noexcept
        {
            return m_isAlpha;
        }

        bool isNoSeek() const noexcept
        {
            return m_noSeek;
        }

    public:
        // A free cached decoder, rewound, or a new one prepared on the file; null after an
        // error message.
        VideoDecoderInterfacePtr createVideDecoder();
        void destroyVideoDecoder( const VideoDecoderInterfacePtr & _decoder );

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
        VideoDecoderInterfacePtr makeDecoder_();

    protected:
        tessel::const_string m_filePath;
        tessel::const_string m_converterType;
        tessel::const_string m_codecType;

        float m_frameRate;

        ResourceCacheList<VideoDecoderInterfacePtr> m_decoders;

        bool m_isAlpha;
        bool m_noSeek;
    };
}
