#pragma once

#include "Support/Resources/ResourcesEnvironment.h"

#include "Resources/ResourceImage/ResourceImage.h"

#include "Codecs/Codec/VideoDecoder.h"

#include "Interface/Particle/ParticleEmitterContainerInterface.h"
#include "Interface/Render/RenderTextureInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Sound/SoundBufferInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DovalineTest
{
    // An image stand-in for the resources that hold images: compiles when its file is in its
    // pak, and counts its compiles and releases. An image to the resources that hold images;
    // registered as "CountedImage", read from ResourceImageDefault records.
    class CountedImage
        : public Tavik::ResourceImage
    {
    public:
        void accept( Tavik::ResourceVisitor * _visitor ) override;

    public:
        std::uint32_t compiles = 0;
        std::uint32_t releases = 0;

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _compile() override;
        void _release() override;

    protected:
        tessel::const_string m_path;
    };

    // A sound buffer that counts its rewinds; rewindResult is what rewind answers.
    class TestSoundBuffer
        : public Tavik::SoundBufferInterface
    {
    public:
        TestSoundBuffer();
        ~TestSoundBuffer() override;

    public:
        bool update() override;
        bool rewind() override;

    public:
        std::uint32_t rewinds = 0;
        bool rewindResult = true;

        // Buffers alive now, in the whole program.
        static std::uint32_t s_alive;
    };

    // A video decoder over a text file "VIDEO <frames per second>" that shows the options it
    // was given and counts its rewinds.
    class TestVideoDecoder
        : public Tavik::VideoDecoder
    {
    public:
        const Tavik::VideoCodecOptions & options() const
        {
            return m_options;
        }

        std::uint32_t rewinds = 0;

    public:
        std::size_t decode( void * _buffer, std::size_t _bufferSize ) override;
        bool seek( float _timing ) override;
        float getTiming() const override;
        void setPitch( std::uint32_t _pitch ) override;
        Tavik::EVideoDecoderReadState readNextFrame( float & _timing ) override;

    protected:
        bool _prepareData() override;
        bool _rewind() override;
    };

    // What the stand-ins of the render, sound and particle services were asked for.
    struct ServiceCalls
    {
        // "group:path:codec" of each texture load, and of each sound buffer made (then ":stream"
        // or ":static").
        std::vector<std::string> textures;
        std::vector<std::string> soundBuffers;

        // "<length in ms>" of each buffer the sound system made from a prepared decoder, then
        // ":stream" or ":static".
        std::vector<std::string> systemBuffers;

        // "group:path" of each container asked of each particle system.
        std::vector<std::string> containers;
        std::vector<std::string> containers2;

        void clear();
    };

    // The resource types of the general group and their neighbours, in one test program:
    // "ResourceService" (a resource manager, registered and initialised), the general types
    // registered through their registration function, "CountedImage", the codec service with
    // "hitPick" and test decoders, the data and config services, and stand-ins for
    // "RenderTextureManager", "SoundService", "ParticleService" and "ParticleService2".
    //
    // Test files in the memory pak (ResourcesEnvironment::pak()) are texts the stand-ins read:
    // - sound, decoder type "testSound": "SOUND <milliseconds>";
    // - video, decoder type "testVideo": "VIDEO <frames per second>";
    // - atlas image, extension ".tim", decoder type "testImage": "IMAGE";
    // - model, dataflow type "testModel": "MODEL";
    // - movie frame pack, dataflow type "aekMovie" (extension "aek"): the engine's own reader;
    // - particle effect, either system: "EFFECT", then a line per atlas "atlas <file name>", and a
    //   line "invalid" for a container that is not valid.
    // A sound buffer or a texture is made when its file is in the group and the type is not empty.
    class ResourceTypesEnvironment
    {
    public:
        static Tavik::ResourceServiceInterface * service();
        static ServiceCalls & calls();

        // Compiles _xml with the writer, puts it in the memory pak under _path and loads it
        // into the service.
        static bool loadBlock( const std::string & _path, const std::string & _xml );

        // A hit-mask file of the "hitPick" format around _mips (all levels, level 0 first).
        static std::string hitFile( std::uint32_t _width, std::uint32_t _height, std::uint32_t _mipCount, const std::string & _mips );

        // A particle effect file with these atlases, valid or not.
        static std::string effectFile( const std::vector<std::string> & _atlases, bool _valid );

        // The resource, without a reference, cast to the type the test knows it has.
        template<class T>
        static T * find( const char * _name )
        {
            return static_cast<T *>(service()->getResourceReference( ResourcesEnvironment::cs( _name ) ));
        }

        // Empties the service, the calls and the log between tests.
        static void reset();
    };
}
