#include "Support/Resources/ResourceTypesEnvironment.h"

#include "Support/Codecs/ArchiveBlockWriter.h"

#include "Resources/ResourcePrototypes/ResourcePrototypes.h"
#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"
#include "Resources/Vellum/Meta_DataBlock.h"

#include "Codecs/Codec/CodecFactory.h"
#include "Codecs/Codec/ImageDecoder.h"
#include "Codecs/Codec/SoundDecoder.h"
#include "Codecs/DataflowAEK/DataflowAEK.h"
#include "Codecs/DataflowFactory/DataflowFactory.h"
#include "Codecs/PickDecoderHIT/PickDecoderHIT.h"
#include "Codecs/PickEncoderHIT/PickEncoderHIT.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/Data/DataServiceInterface.h"
#include "Interface/Data/DataflowInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Particle/ParticleServiceInterface.h"
#include "Interface/Particle/ParticleServiceInterface2.h"
#include "Interface/Render/RenderTextureServiceInterface.h"
#include "Interface/Sound/SoundServiceInterface.h"
#include "Interface/Sound/SoundSystemInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Support/TestParticleContainer.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace DovalineTest
{
    using namespace Tavik;

    namespace
    {
        tessel::const_string cs( const char * _text )
        {
            return ResourcesEnvironment::cs( _text );
        }

        // Reads the whole stream into one string. If read returns fewer bytes than the stream's
        // size, the string shrinks to that count.
        std::string s_text( const InputStreamInterfacePtr & _stream )
        {
            std::string text( _stream->size(), '\0' );

            if( text.empty() == false )
            {
                text.resize( _stream->read( &text[0], static_cast<std::uint32_t>(text.size()) ) );
            }

            return text;
        }

        // The number after _word at the start of the stream; false when the stream starts otherwise.
        bool s_header( const InputStreamInterfacePtr & _stream, const char * _word, double & _value )
        {
            // Word and number are split on whitespace. "SOUND 1500" asked for "SOUND" gives true
            // and 1500, "SOUND" alone gives true and 0, and "IMAGE 3" asked for "SOUND" gives
            // false.
            std::istringstream text( s_text( _stream ) );

            std::string word;
            text >> word;

            _value = 0.0;
            text >> _value;

            return word == _word;
        }

        bool s_exists( const tessel::const_string & _group, const tessel::const_string & _path )
        {
            // Looks the file up in the given group through the file service of the shared
            // provider.
            FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( ResourcesEnvironment::provider() );

            return fileService->existFile( _group, _path, nullptr );
        }

        class TestSoundDecoder
            : public SoundDecoder
        {
        public:
            // Produces no samples: decode always returns 0 bytes, seek always succeeds and tell
            // stays at 0.
            std::size_t decode( void *, std::size_t ) override
            {
                return 0;
            }

            bool seek( float ) override
            {
                return true;
            }

            float tell() override
            {
                return 0.f;
            }

        protected:
            bool _prepareData() override
            {
                double length;
                // The number after "SOUND" becomes the length that TestSoundSystem later records.
                // A stream not starting with "SOUND" fails preparation.
                bool successful = s_header( m_stream, "SOUND", length );
                m_dataInfo.length = static_cast<float>(length);

                return successful;
            }
        };

        class TestImageDecoder
            : public ImageDecoder
        {
        public:
            std::size_t decode( void *, std::size_t ) override
            {
                return 0;
            }

        protected:
            bool _prepareData() override
            {
                double unused;

                // Preparation succeeds only for a stream that starts with "IMAGE"; the number
                // after it is read and dropped.
                return s_header( m_stream, "IMAGE", unused );
            }
        };

        // A fixed 1 x 1 texture of 4 channels whose UVs cover the whole image. It keeps only its
        // file group and name, and lock gives no memory.
        class TestTexture
            : public RenderTextureInterface
        {
        public:
            void release() override {}
            const RenderImageInterfacePtr & getImage() const override { return m_image; }
            std::uint32_t getId() const override { return 0; }
            const Rect & getRect() const override { return m_rect; }
            const Rect & getHWRect() const override { return m_rect; }
            const float * getUV() const override { return m_uv; }
            void setFileGroup( const tessel::const_string & _fileGroup ) override { m_fileGroup = _fileGroup; }
            const tessel::const_string & getFileGroup() const override { return m_fileGroup; }
            void setFileName( const tessel::const_string & _fileName ) override { m_fileName = _fileName; }
            const tessel::const_string & getFileName() const override { return m_fileName; }
            std::uint32_t getMipmaps() const override { return 1; }
            std::uint32_t getWidth() const override { return 1; }
            std::uint32_t getHeight() const override { return 1; }
            std::uint32_t getChannels() const override { return 4; }
            unsigned char * lock( std::int32_t *, std::uint32_t, const Rect &, bool ) override { return nullptr; }
            void unlock( std::uint32_t ) override {}
            std::uint32_t getMemoryUse() const override { return 4; }

        protected:
            RenderImageInterfacePtr m_image;
            Rect m_rect;
            float m_uv[4] = {0.f, 0.f, 1.f, 1.f};
            tessel::const_string m_fileGroup;
            tessel::const_string m_fileName;
        };

        class TestTextureService
            : public ServiceBase<RenderTextureServiceInterface>
        {
        public:
            bool initialize() override { return true; }
            void finalize() override {}

            RenderTextureInterfacePtr loadTexture( const tessel::const_string & _fileGroup, const tessel::const_string & _fileName, const tessel::const_string & _codecType ) override
            {
                // The request is recorded as "group:file:codec" before any check, so a test also
                // sees loads that failed.
                ResourceTypesEnvironment::calls().textures.push_back( std::string( _fileGroup.c_str() ) + ":" + _fileName.c_str() + ":" + _codecType.c_str() );

                // An empty codec type, or a file missing from the group, gives no texture. A test
                // makes a texture load fail this way.
                if( _codecType.size() == 0 || s_exists( _fileGroup, _fileName ) == false )
                {
                    return nullptr;
                }

                RenderTextureInterfacePtr texture( new FactorableUnique<TestTexture>() );
                texture->setFileGroup( _fileGroup );
                texture->setFileName( _fileName );

                return texture;
            }

            // The rest of the interface gives nothing: no textures, no saves, zero memory use.
            RenderTextureInterfacePtr createRenderTexture( const RenderImageInterfacePtr &, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t ) override { return nullptr; }
            RenderTextureInterfacePtr createTexture( std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, PixelFormat ) override { return nullptr; }
            RenderTextureInterfacePtr createDynamicTexture( std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, PixelFormat ) override { return nullptr; }
            RenderTextureInterfacePtr createRenderTargetTexture( std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, PixelFormat ) override { return nullptr; }
            RenderTextureInterfacePtr getTexture( const tessel::const_string &, const tessel::const_string & ) const override { return nullptr; }
            bool hasTexture( const tessel::const_string &, const tessel::const_string &, RenderTextureInterfacePtr * ) const override { return false; }
            std::uint32_t getImageMemoryUse( std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, PixelFormat ) const override { return 0; }
            void imageQuality_( const RenderTextureInterfacePtr &, unsigned char *, std::uint32_t ) override {}
            void cacheFileTexture( const tessel::const_string &, const tessel::const_string &, const RenderTextureInterfacePtr & ) override {}
            bool saveImage( const RenderTextureInterfacePtr &, const tessel::const_string &, const tessel::const_string &, const tessel::const_string & ) override { return false; }
            void visitTexture( VisitorRenderTextureInterface * ) override {}
            const RenderTextureDebugInfo & getTextureDebugInfo() const override { return m_debugInfo; }

        protected:
            RenderTextureDebugInfo m_debugInfo = {0, 0};
        };

        // Buffers made from a decoder someone prepared: its length, then ":stream" or ":static".
        class TestSoundSystem
            : public ServiceBase<SoundSystemInterface>
        {
        public:
            bool initialize() override { return true; }
            void finalize() override {}
            void onTurnSound( bool ) override {}

            // The data info is read as sound data, with its length taken from the "SOUND" header.
            // A decoder prepared from "SOUND 1500" and made static records "1500:static".
            SoundBufferInterfacePtr createSoundBuffer( const SoundDecoderInterfacePtr & _decoder, bool _isStream ) override
            {
                const SoundCodecDataInfo * info = static_cast<const SoundCodecDataInfo *>(_decoder->getCodecDataInfo());

                std::ostringstream record;
                record << info->length << (_isStream == true ? ":stream" : ":static");
                ResourceTypesEnvironment::calls().systemBuffers.push_back( record.str() );

                return SoundBufferInterfacePtr( new FactorableUnique<TestSoundBuffer>() );
            }

            SoundSourceInterfacePtr createSoundSource( bool, const SoundBufferInterfacePtr & ) override { return nullptr; }
        };

        class TestSoundService
            : public ServiceBase<SoundServiceInterface>
        {
        public:
            SoundBufferInterfacePtr createSoundBufferFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path, const tessel::const_string & _codecType, bool _isStream ) override
            {
                // Recorded as "group:path:codec:stream" or "group:path:codec:static" before the
                // same existence check that loadTexture makes.
                ResourceTypesEnvironment::calls().soundBuffers.push_back( std::string( _fileGroup.c_str() ) + ":" + _path.c_str() + ":" + _codecType.c_str() + (_isStream == true ? ":stream" : ":static") );

                if( _codecType.size() == 0 || s_exists( _fileGroup, _path ) == false )
                {
                    return nullptr;
                }

                return SoundBufferInterfacePtr( new FactorableUnique<TestSoundBuffer>() );
            }

            // Everything else is inert: volumes read as 1, sources are never made, and the service
            // reports silence.
            bool initialize( bool, bool ) override { return true; }
            void finalize() override {}
            void tick( float ) override {}
            bool supportStreamSound() const override { return true; }
            void addSoundVolumeProvider( SoundVolumeProviderInterface * ) override {}
            bool removeSoundVolumeProvider( SoundVolumeProviderInterface * ) override { return false; }
            void onTurnStream( bool ) override {}
            void onTurnSound( bool ) override {}
            void updateVolume() override {}
            std::uint32_t createSoundSource( bool, const SoundBufferInterfacePtr &, std::uint32_t, bool ) override { return 0; }
            void setSoundVolume( const tessel::const_string &, float ) override {}
            float getSoundVolume( const tessel::const_string & ) const override { return 1.f; }
            void setCommonVolume( const tessel::const_string &, float ) override {}
            float getCommonVolume( const tessel::const_string & ) const override { return 1.f; }
            void setMusicVolume( const tessel::const_string &, float ) override {}
            float getMusicVolume( const tessel::const_string & ) const override { return 1.f; }
            void setVoiceVolume( const tessel::const_string &, float ) override {}
            float getVoiceVolume( const tessel::const_string & ) const override { return 1.f; }
            bool setVolume( std::uint32_t, float ) override { return false; }
            float getVolume( std::uint32_t ) override { return 0.f; }
            bool releaseSoundSource( std::uint32_t ) override { return false; }
            bool validSoundSource( std::uint32_t ) const override { return false; }
            void setSourceListener( std::uint32_t, SoundListenerInterface * ) override {}
            bool play( std::uint32_t ) override { return false; }
            bool pause( std::uint32_t ) override { return false; }
            bool stop( std::uint32_t ) override { return false; }
            void setLoop( std::uint32_t, bool ) override {}
            bool getLoop( std::uint32_t ) const override { return false; }
            float getLengthMs( std::uint32_t ) const override { return 0.f; }
            bool setPosMs( std::uint32_t, float ) override { return false; }
            float getPosMs( std::uint32_t ) override { return 0.f; }
            void mute( bool ) override {}
            bool isMute() const override { return false; }
            bool isSilent() const override { return true; }
        };

        // A container whose validity the effect file sets, through an "invalid" line.
        class TestEmitterContainer
            : public TestParticleContainer
        {
        public:
            bool isValid() const override
            {
                return valid;
            }

        public:
            bool valid = true;
        };

        ParticleEmitterContainerInterfacePtr s_container( const tessel::const_string & _fileGroup, const tessel::const_string & _path )
        {
            FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( ResourcesEnvironment::provider() );

            // Reads the format that effectFile writes: a first line "EFFECT", then "atlas <name>"
            // lines and an optional "invalid". Other lines are ignored.
            InputStreamInterfacePtr stream = fileService->openInputFile( _fileGroup, _path, false );

            // A file that cannot be opened, or whose first line is not "EFFECT", gives no
            // container.
            if( stream == nullptr )
            {
                return nullptr;
            }

            std::istringstream text( s_text( stream ) );

            std::string line;
            if( !std::getline( text, line ) || line != "EFFECT" )
            {
                return nullptr;
            }

            TestEmitterContainer * container = new FactorableUnique<TestEmitterContainer>();
            // The smart pointer owns the container from here; the raw pointer is kept only to fill
            // it while parsing.
            ParticleEmitterContainerInterfacePtr result( container );

            while( std::getline( text, line ) )
            {
                if( line == "invalid" )
                {
                    container->valid = false;
                }
                else if( line.compare( 0, 6, "atlas " ) == 0 )
                {
                    // A name of the whole field's length keeps no terminator, as an effect file may.
                    ParticleEmitterAtlas atlas;
                    std::memset( atlas.file, 0, sizeof( atlas.file ) );
                    // The field is zeroed first, so a shorter name ends in zeros. "atlas a.png"
                    // copies the 5 bytes of "a.png".
                    std::memcpy( atlas.file, line.data() + 6, std::min( line.size() - 6, sizeof( atlas.file ) ) );
                    container->atlases.push_back( atlas );
                }
            }

            return result;
        }

        class TestParticleService
            : public ServiceBase<ParticleServiceInterface>
        {
        public:
            std::uint32_t renderParticlesCount( std::uint32_t ) override { return 0; }
            std::uint32_t getMaxParticlesCount() const override { return 0; }
            void update() override {}

            ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) override
            {
                // Records "group:path" in containers, while TestParticleService2 records into
                // containers2, so a test can tell which service was asked. Both parse the file the
                // same way.
                ResourceTypesEnvironment::calls().containers.push_back( std::string( _fileGroup.c_str() ) + ":" + _path.c_str() );

                return s_container( _fileGroup, _path );
            }
        };

        class TestParticleService2
            : public ServiceBase<ParticleServiceInterface2>
        {
        public:
            bool initialize() override { return true; }
            void finalize() override {}
            std::uint32_t renderParticlesCount( std::uint32_t ) override { return 0; }
            std::uint32_t getMaxParticlesCount() const override { return 0; }
            void update() override {}

            ParticleEmitterContainerInterfacePtr createEmitterContainerFromFile( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) override
            {
                ResourceTypesEnvironment::calls().containers2.push_back( std::string( _fileGroup.c_str() ) + ":" + _path.c_str() );

                return s_container( _fileGroup, _path );
            }
        };

        class TestModelData
            : public DataInterface
        {
        };

        class TestModelDataflow
            : public DataflowInterface
        {
        public:
            void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override { m_serviceProvider = _serviceProvider; }
            ServiceProviderInterface * getServiceProvider() const override { return m_serviceProvider; }
            bool initialize() override { return true; }

            // Every create gives a fresh, empty data object; load only checks that the stream
            // starts with "MODEL".
            DataInterfacePtr create() override
            {
                return DataInterfacePtr( new FactorableUnique<TestModelData>() );
            }

            bool load( const DataInterfacePtr &, const InputStreamInterfacePtr & _stream ) override
            {
                double unused;

                return s_header( _stream, "MODEL", unused );
            }

        protected:
            ServiceProviderInterface * m_serviceProvider = nullptr;
        };

        // A creation function of the shape services.add takes: it puts a new T into the interface
        // pointer and always reports success.
        template<class I, class T>
        bool s_create( I ** _service )
        {
            *_service = new T();

            return true;
        }

        template<class T>
        void s_addDecoder( CodecServiceInterface * _codecService, const char * _type )
        {
            // Registers a factory for T under _type, the name that data blocks and
            // registerCodecExt refer to.
            _codecService->registerDecoder( cs( _type ), DecoderFactoryInterfacePtr( new DecoderFactory<T>( ResourcesEnvironment::provider(), cs( _type ) ) ) );
        }

        struct Services
        {
            ResourceServiceInterface * resources = nullptr;
            ServiceCalls calls;

            Services()
            {
                ServiceProviderInterface * provider = ResourcesEnvironment::provider();
                PrototypeServiceInterface * prototypes = ResourcesEnvironment::prototypes();

                TestServices & services = TestServices::get();

                CodecServiceInterface * codecService = services.add<CodecServiceInterface>( &serviceCreateCodecService );
                // The codec service is initialized before decoders and extensions are registered
                // into it.
                codecService->initialize();
                s_addDecoder<PickDecoderHIT>( codecService, "hitPick" );
                s_addDecoder<TestSoundDecoder>( codecService, "testSound" );
                s_addDecoder<TestVideoDecoder>( codecService, "testVideo" );
                s_addDecoder<TestImageDecoder>( codecService, "testImage" );
                // Files ending in "tim" are handled by the "testImage" decoder.
                codecService->registerCodecExt( "tim", cs( "testImage" ) );

                DataServiceInterface * dataService = services.add<DataServiceInterface>( &serviceCreateDataService );
                dataService->initialize();
                dataService->registerDataflow( cs( "testModel" ), DataflowInterfacePtr( new FactorableUnique<TestModelDataflow>() ) );
                // "aekMovie" is registered as a dataflow, and the "aek" extension is then mapped
                // to that name through the codec service.
                dataService->registerDataflow( cs( "aekMovie" ), DataflowFactory<DataflowAEK>( provider ).createDataflow() );
                codecService->registerCodecExt( "aek", cs( "aekMovie" ) );

                services.add<ConfigServiceInterface>( &serviceCreateConfigService );
                services.add<RenderTextureServiceInterface>( &s_create<RenderTextureServiceInterface, TestTextureService> );
                services.add<SoundSystemInterface>( &s_create<SoundSystemInterface, TestSoundSystem> );
                services.add<SoundServiceInterface>( &s_create<SoundServiceInterface, TestSoundService> );
                services.add<ParticleServiceInterface>( &s_create<ParticleServiceInterface, TestParticleService> );
                services.add<ParticleServiceInterface2>( &s_create<ParticleServiceInterface2, TestParticleService2> );

                resources = services.add<ResourceServiceInterface>( &serviceCreateResourceService );
                resources->initialize();

                // If registration fails, no resource type can be loaded, so the program stops.
                if( registerResourcePrototypes( provider ) == false )
                {
                    std::abort();
                }

                // "CountedImage" is added under the resource category alongside the registered
                // types, built by a generator for that class.
                const tessel::const_string & category = Helper::getService<Consts>( provider )->c_Resource;
                prototypes->addPrototype( category, cs( "CountedImage" ), new ResourcePrototypeGenerator<CountedImage, 8>( provider ) );

                // Setup messages are dropped so a test's log starts empty.
                services.logger().clear();
            }
        };

        Services & s_services()
        {
            // Lives to the end of the program: cached lookups keep pointing at these services.
            static Services * services = new Services();

            return *services;
        }
    }

    void CountedImage::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool CountedImage::_loader( const Ledgrin::Metadata * _metadata )
    {
        // The metadata is read as a default image node, and only its path is kept.
        m_path = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceImageDefault *>(_metadata)->get_Path();

        return true;
    }

    bool CountedImage::_compile()
    {
        // Counts every compile, successful or not. A compile succeeds only when the path exists in
        // the resource's group.
        ++compiles;

        return s_exists( m_category, m_path );
    }

    void CountedImage::_release()
    {
        // Counted before the image's own release runs.
        ++releases;

        ResourceImage::_release();
    }

    // Number of buffers alive: each constructor adds one and each destructor takes one away.
    std::uint32_t TestSoundBuffer::s_alive = 0;

    TestSoundBuffer::TestSoundBuffer()
    {
        ++s_alive;
    }

    TestSoundBuffer::~TestSoundBuffer()
    {
        --s_alive;
    }

    bool TestSoundBuffer::update()
    {
        return false;
    }

    bool TestSoundBuffer::rewind()
    {
        // Counts rewinds and returns whatever result the test set.
        ++rewinds;

        return rewindResult;
    }

    bool TestVideoDecoder::_prepareData()
    {
        double fps;
        bool successful = s_header( m_stream, "VIDEO", fps );
        // The number after "VIDEO" is cut to a whole fps: "VIDEO 29.97" gives 29.
        m_dataInfo.fps = static_cast<std::uint32_t>(fps);

        return successful;
    }

    std::size_t TestVideoDecoder::decode( void *, std::size_t )
    {
        return 0;
    }

    bool TestVideoDecoder::seek( float )
    {
        return true;
    }

    float TestVideoDecoder::getTiming() const
    {
        return 0.f;
    }

    void TestVideoDecoder::setPitch( std::uint32_t )
    {
    }

    EVideoDecoderReadState TestVideoDecoder::readNextFrame( float & )
    {
        // Every read reports the end of the stream, with no frame before it.
        return VDRS_END_STREAM;
    }

    bool TestVideoDecoder::_rewind()
    {
        // Counts rewinds and always succeeds.
        ++rewinds;

        return true;
    }

    void ServiceCalls::clear()
    {
        // Empties each list of recorded calls. The counters of CountedImage, TestSoundBuffer and
        // TestVideoDecoder are not touched here.
        textures.clear();
        soundBuffers.clear();
        systemBuffers.clear();
        containers.clear();
        containers2.clear();
    }

    ResourceServiceInterface * ResourceTypesEnvironment::service()
    {
        // The first call of this, calls() or reset builds every service above.
        return s_services().resources;
    }

    ServiceCalls & ResourceTypesEnvironment::calls()
    {
        return s_services().calls;
    }

    bool ResourceTypesEnvironment::loadBlock( const std::string & _path, const std::string & _xml )
    {
        std::string file;

        // A description that does not compile writes no file and loads nothing.
        if( ResourcesEnvironment::compileDescription( _xml, file ) == false )
        {
            return false;
        }

        // Written into the base environment's pak under _path, then loaded from that pak by the
        // same path.
        ResourcesEnvironment::putFile( _path, file );

        return service()->loadResource( ResourcesEnvironment::pak(), cs( _path.c_str() ) );
    }

    std::string ResourceTypesEnvironment::hitFile( std::uint32_t _width, std::uint32_t _height, std::uint32_t _mipCount, const std::string & _mips )
    {
        // Magic and version come from the HIT encoder, so the header matches what the HIT decoder
        // expects.
        std::string file = ArchiveBlockWriter::magicHeader( PickEncoderHIT::magic, PickEncoderHIT::version );

        // Width, height, mip count and the byte size of _mips follow as 32-bit values, least
        // significant byte first on any machine. A width of 300 is written as 2C 01 00 00.
        for( std::uint32_t value : {_width, _height, _mipCount, static_cast<std::uint32_t>(_mips.size())} )
        {
            for( int i = 0; i != 4; ++i )
            {
                file.push_back( static_cast<char>((value >> (8 * i)) & 0xFF) );
            }
        }

        // The mip bytes follow as one archive block.
        return file + ArchiveBlockWriter::block( _mips, false );
    }

    std::string ResourceTypesEnvironment::effectFile( const std::vector<std::string> & _atlases, bool _valid )
    {
        // Produces the text that s_container reads. When _valid is false, "invalid" is appended so
        // the container reports itself invalid.
        std::string file = "EFFECT\n";

        for( const std::string & atlas : _atlases )
        {
            file += "atlas " + atlas + "\n";
        }

        if( _valid == false )
        {
            file += "invalid\n";
        }

        return file;
    }

    void ResourceTypesEnvironment::reset()
    {
        Services & services = s_services();

        // Destroys every loaded resource, then drops the recorded calls and log lines, so the next
        // test starts with none.
        services.resources->finalize();
        services.calls.clear();

        TestServices::get().logger().clear();
    }
}
