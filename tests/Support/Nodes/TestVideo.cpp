/*
 * Drives video nodes in tests with a scripted decoder. VideoScript is one shared object: the test
 * sets frame colours, fps, seek failure and a forced read state, and it counts decoders made,
 * reads and seek timings. s_videoServices sets up, once, a file service with memory groups mounted
 * at "" and "Pak" and a file "Pak/clip.vid", plus a codec service with the decoder under
 * "nodeVideo". TestResourceVideo::make returns a resource pointing at that file and codec. Each
 * decoded 8x8 frame is filled with one scripted colour.
 */
#include "Support/Nodes/TestVideo.h"

#include "Support/Nodes/NodesEnvironment.h"

#include "Support/Codecs/MemoryFileGroup.h"

#include "Codecs/Codec/CodecFactory.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Tavik
{
    namespace
    {
        // The file service with the memory pak "Pak" and the codec service with "nodeVideo", in
        // the one provider, for the whole program.
        void s_videoServices()
        {
            // Setup runs only on the first call in the process; later calls return at once.
            static bool ready = false;

            if( ready == true )
            {
                return;
            }

            ready = true;

            NodesEnvironment & env = NodesEnvironment::get();
            TestServices & services = TestServices::get();

            FileServiceInterface * fileService = services.add<FileServiceInterface>( &serviceCreateFileService );
            CodecServiceInterface * codecService = services.add<CodecServiceInterface>( &serviceCreateCodecService );

            FactoryPtr memoryGroups = new FactorableUnique<FactoryDefault<DovalineTest::MemoryFileGroup>>();

            // Any failed initialize or mount aborts the program.
            bool successful = fileService->initialize()
                && codecService->initialize();

            fileService->registerFileGroupFactory( env.name( "memory" ), memoryGroups );

            successful = successful
                && fileService->mountFileSystem( env.name( "" ), env.name( "" ), env.name( "memory" ) )
                && fileService->mountFileSystem( env.name( "Pak" ), env.name( "Pak/" ), env.name( "memory" ) );

            if( successful == false )
            {
                std::abort();
            }

            codecService->registerDecoder( env.name( "nodeVideo" ), DecoderFactoryInterfacePtr( new DecoderFactory<ScriptedVideoDecoder>( env.provider(), env.name( "nodeVideo" ) ) ) );

            // decode and readNextFrame take their frames from VideoScript, not from this file's
            // content.
            DovalineTest::MemoryFileGroup::files()["Pak/clip.vid"] = "VIDEO";
        }
    }

    VideoScript & VideoScript::get()
    {
        static VideoScript script;

        return script;
    }

    // Assigning a default script resets every field, the counters and recorded seeks included.
    void VideoScript::reset()
    {
        *this = VideoScript();
    }

    ScriptedVideoDecoder::ScriptedVideoDecoder()
        : m_next( 0 )
        , m_current( 0 )
        , m_pitch( 0 )
    {
        ++VideoScript::get().made;
    }

    bool ScriptedVideoDecoder::_prepareData()
    {
        const VideoScript & script = VideoScript::get();

        m_dataInfo.frameWidth = 8;
        m_dataInfo.frameHeight = 8;
        m_dataInfo.fps = script.fps;
        // fps 25 gives frameTiming 40 ms, and with three colours a duration of 120 ms. fps 0 gives
        // 0 for both.
        m_dataInfo.frameTiming = script.fps != 0 ? 1000.f / float( script.fps ) : 0.f;
        m_dataInfo.duration = m_dataInfo.frameTiming * float( script.colours.size() );
        m_dataInfo.format = PF_A8R8G8B8;
        m_dataInfo.frameRectangle = false;

        return true;
    }

    bool ScriptedVideoDecoder::_rewind()
    {
        m_next = 0;
        m_current = 0;

        return true;
    }

    std::size_t ScriptedVideoDecoder::decode( void * _buffer, std::size_t _bufferSize )
    {
        const VideoScript & script = VideoScript::get();

        // When m_current is past the scripted colours, for example with none at all, a fixed
        // fallback colour is used.
        std::uint32_t colour = m_current < script.colours.size() ? script.colours[m_current] : 0xFF000000u;

        unsigned char * rows = static_cast<unsigned char *>(_buffer);

        for( std::uint32_t y = 0; y != m_dataInfo.frameHeight; ++y )
        {
            for( std::uint32_t x = 0; x != m_dataInfo.frameWidth; ++x )
            {
                // Rows are m_pitch bytes apart. The colour's four bytes are copied in the
                // machine's own order, and the whole buffer size is reported as decoded.
                std::memcpy( rows + y * m_pitch + x * 4, &colour, 4 );
            }
        }

        return _bufferSize;
    }

    bool ScriptedVideoDecoder::seek( float _timing )
    {
        VideoScript & script = VideoScript::get();
        // Every seek is recorded, including those made to fail.
        script.seeks.push_back( _timing );

        if( script.seekFails == true )
        {
            return false;
        }

        // Picks the frame the next read will return. The 0.001 keeps exact frame times from
        // rounding down: with 40 ms frames, a quotient of 1.9999 for 80 ms still gives frame 2.
        m_next = static_cast<std::uint32_t>(std::floor( _timing / m_dataInfo.frameTiming + 0.001f ));

        return true;
    }

    float ScriptedVideoDecoder::getTiming() const
    {
        // Reports the start of the current frame; frame 2 at 40 ms gives 80.
        return float( m_current ) * m_dataInfo.frameTiming;
    }

    void ScriptedVideoDecoder::setPitch( std::uint32_t _pitch )
    {
        m_pitch = _pitch;
    }

    EVideoDecoderReadState ScriptedVideoDecoder::readNextFrame( float & _timing )
    {
        VideoScript & script = VideoScript::get();
        ++script.reads;

        _timing = m_dataInfo.frameTiming;

        // A forced state returns before the frame advances, so frames don't move while it is set.
        if( script.forceState == true )
        {
            return script.forcedState;
        }

        if( m_next >= script.colours.size() )
        {
            // At the end, _timing is the full duration instead of one frame's time.
            _timing = m_dataInfo.duration;

            return VDRS_END_STREAM;
        }

        // m_current changes only on a successful read, so after a seek getTiming keeps the old
        // frame until the next read.
        m_current = m_next++;

        return VDRS_SUCCESS;
    }

    TestResourceVideo * TestResourceVideo::make( const char * _name, bool _alpha, float _frameRate )
    {
        s_videoServices();

        static FactoryPtr s_factory = new FactorableUnique<FactoryDefault<TestResourceVideo>>();

        NodesEnvironment & env = NodesEnvironment::get();

        TestResourceVideo * video = static_cast<TestResourceVideo *>(s_factory->createObject());
        video->setServiceProvider( env.provider() );
        video->setName( env.name( _name ) );
        // The category "Pak" and the file "clip.vid" match the mount and memory file set up by
        // s_videoServices.
        video->setCategory( env.name( "Pak" ) );
        video->m_filePath = env.name( "clip.vid" );
        video->m_codecType = env.name( "nodeVideo" );
        video->m_isAlpha = _alpha;
        video->m_frameRate = _frameRate;

        return video;
    }
}
