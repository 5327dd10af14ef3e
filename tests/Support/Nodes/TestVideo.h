#pragma once

#include "Resources/ResourceVideo/ResourceVideo.h"

#include "Codecs/Codec/VideoDecoder.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // What the next video decoders do: 8 x 8 frames at 25 per second, one colour each, and the
    // states the test forces on them.
    struct VideoScript
    {
        std::vector<std::uint32_t> colours;
        std::uint32_t fps = 25;

        // Every read answers this state instead of a frame, while set.
        bool forceState = false;
        EVideoDecoderReadState forcedState = VDRS_SKIP;

        bool seekFails = false;

        // Decoders made, reads and seeks asked of them, since the last reset.
        std::uint32_t made = 0;
        std::uint32_t reads = 0;
        std::vector<float> seeks;

        static VideoScript & get();
        void reset();
    };

    // "nodeVideo": frames from the script; decoding fills the locked texture with the colour of
    // the frame read last.
    class ScriptedVideoDecoder
        : public VideoDecoder
    {
    public:
        ScriptedVideoDecoder();

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;
        bool seek( float _timing ) override;
        float getTiming() const override;
        void setPitch( std::uint32_t _pitch ) override;
        EVideoDecoderReadState readNextFrame( float & _timing ) override;

    protected:
        bool _prepareData() override;
        bool _rewind() override;

    protected:
        std::uint32_t m_next;
        std::uint32_t m_current;
        std::uint32_t m_pitch;
    };

    // A video resource over the file "clip.vid" of the memory pak, decoded by "nodeVideo".
    class TestResourceVideo
        : public ResourceVideo
    {
    public:
        // Made with the test provider, the file and decoder services ready; destroyed by the
        // caller.
        static TestResourceVideo * make( const char * _name, bool _alpha, float _frameRate );
    };
}
