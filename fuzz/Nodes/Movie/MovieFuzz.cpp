// A movie built from bytes: its record (timing, layers of every type that needs no outside
// service, their indices, parents, intervals and options, movies that hold themselves) and its
// frame pack's payload; then played, moved, searched and destroyed by a list of steps the bytes
// give. Whatever the bytes hold, nothing crashes, hangs or stays behind: every node goes with the
// movie and every resource reference comes back.

#include "Support/FuzzPakFolder.h"
#include "Support/TestApplication.h"
#include "Support/TestScript.h"

#include "vellum-write/DescriptionCompiler.h"
#include "vellum-write/FramePackCompiler.h"

#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"

#include "Nodes/Movie/Movie.h"

#include "Resources/ResourceMovie/ResourceMovie.h"
#include "Resources/ResourcePrototypes/ResourcePrototypes.h"

#include "Codecs/DataflowAEK/DataflowAEK.h"
#include "Codecs/DataflowFactory/DataflowFactory.h"

#include "Interface/Data/DataServiceInterface.h"
#include "Interface/Resource/LoaderServiceInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/NotificationServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"

#include "Kernel/Consts/Consts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
    const char * const s_types[] = {
        "MovieNullObject", "MovieSlot", "MovieEvent", "MovieSceneEffect", "Movie", "SubMovie",
        "Image", "SolidSprite", "MovieSprite", "MovieText", "Cartoon"
    };

    const float s_frameDurations[] = {40.f, 40.f, 40.f, 20.f, 0.f, -40.f, 0.000005f};

    const char * const s_blendingModes[] = {"", "BlendingModeNormal", "BlendingModeAdd", "BlendingModeDarken"};

    // A frame pack the leaf movie always has.
    const char * const s_leafPack = "<FramePack><Layer Index=\"1\" Frames=\"100\"><Key Frame=\"0\" Position=\"0 0 0\"/><Key Frame=\"99\" Position=\"99 0 0\"/></Layer></FramePack>";

    struct Movies
        : Tavik::FuzzPakFolder
    {
        Tavik::ResourceServiceInterface * resources = nullptr;
        Tavik::NodeServiceInterface * nodes = nullptr;
        Tavik::PrototypeServiceInterface * prototypes = nullptr;

        Movies()
            : Tavik::FuzzPakFolder( "dovaline-movie-fuzz-" )
        {
            Tavik::TestServices & services = Tavik::TestServices::get();

            services.add<Tavik::Consts>( &Tavik::serviceCreateConsts )->initialize();
            services.add<Tavik::NotificationServiceInterface>( &Tavik::serviceCreateNotificationService );
            prototypes = services.add<Tavik::PrototypeServiceInterface>( &Tavik::serviceCreatePrototypeService );
            nodes = services.add<Tavik::NodeServiceInterface>( &Tavik::serviceCreateNodeService );

            Tavik::DataServiceInterface * dataService = services.add<Tavik::DataServiceInterface>( &Tavik::serviceCreateDataService );
            dataService->initialize();
            dataService->registerDataflow( this->cs( "aekMovie" ), Tavik::DataflowFactory<Tavik::DataflowAEK>( provider ).createDataflow() );

            resources = services.add<Tavik::ResourceServiceInterface>( &Tavik::serviceCreateResourceService );

            Tavik::TestApplication::get();
            Tavik::TestScriptService::get();
            Tavik::TestScript::get();

            VellumWriter::DescriptionCompiler compiler;
            std::string leaf;

            bool successful = services.add<Tavik::LoaderServiceInterface>( &Tavik::serviceCreateLoaderService )->initialize( this->cs( "protocol.xml" ) )
                && resources->initialize()
                && Tavik::registerResourcePrototypes( provider )
                && nodes->initialize()
                && Tavik::registerApplicationNodePrototypes( provider )
                && compiler.compileFile( s_leafPack, leaf );

            if( successful == false )
            {
                std::abort();
            }

            this->put( "leaf.aek", leaf );
        }

        ~Movies()
        {
            resources->finalize();
            nodes->finalize();
        }

        std::uint32_t liveNodes() const
        {
            struct Counter
                : Tavik::VisitorPrototypeGenerator
            {
                void visit( const tessel::const_string & _category, const tessel::const_string &, const Tavik::PrototypeGeneratorInterfacePtr & _generator ) override
                {
                    if( std::strcmp( _category.c_str(), "Node" ) == 0 )
                    {
                        count += _generator->count();
                    }
                }

                std::uint32_t count = 0;
            };

            Counter counter;
            prototypes->visitGenerators( &counter );

            return counter.count;
        }
    };

    std::string s_number( float _value )
    {
        char text[32];
        std::snprintf( text, sizeof( text ), "%g", static_cast<double>(_value) );

        return text;
    }

    // The data block of the fuzzed movie "Fuzz" and its neighbours, from the front of the input.
    std::string s_block( Tavik::FuzzInput & _input )
    {
        const float frameDuration = s_frameDurations[_input.byte() % (sizeof( s_frameDurations ) / sizeof( s_frameDurations[0] ))];
        const float duration = static_cast<float>(_input.byte()) * 40.f;
        const std::uint32_t layerCount = _input.byte() % 8 + 1;

        std::string layers;

        for( std::uint32_t layer = 0; layer != layerCount; ++layer )
        {
            const char * type = s_types[_input.byte() % (sizeof( s_types ) / sizeof( s_types[0] ))];
            const std::uint32_t index = _input.byte() % 10;
            const std::uint32_t parentByte = _input.byte() % 12;
            const std::uint32_t parent = parentByte == 11 ? 0xFFFFFFFFu : parentByte;
            const float in = static_cast<float>(static_cast<std::int8_t>(_input.byte())) * 40.f;
            const float out = static_cast<float>(_input.byte()) * 40.f;
            const std::uint8_t flags = _input.byte();

            const bool nested = std::strcmp( type, "Movie" ) == 0 || std::strcmp( type, "SubMovie" ) == 0;
            const char * source = nested == true ? ((flags & 0x40) != 0 ? "Fuzz" : "Leaf") : "Solid";

            layers += "<MovieLayer2D Name=\"L" + std::to_string( layer ) + "\" Source=\"" + source + "\" Type=\"" + type
                + "\" Index=\"" + std::to_string( index ) + "\" In=\"" + s_number( in ) + "\" Out=\"" + s_number( out )
                + "\" Parent=\"" + std::to_string( parent ) + "\""
                + ((flags & 0x01) != 0 ? " HideOnEnd=\"1\"" : "")
                + ((flags & 0x02) != 0 ? " TimeRemap=\"1\"" : "")
                + ((flags & 0x04) != 0 ? " Shape=\"1\"" : "")
                + ((flags & 0x08) != 0 ? " Polygon=\"1\"" : "")
                + " BlendingMode=\"" + s_blendingModes[(flags >> 4) & 0x03] + "\"/>";
        }

        return "<DataBlock Name=\"Fuzz\">"
            "<ResourceImageSolid Name=\"Solid\" Type=\"ResourceImageSolid\" Size=\"4 4\" Color=\"255 0 0 255\"/>"
            "<ResourceImageSolid Name=\"WhitePixel\" Type=\"ResourceImageSolid\" Size=\"1 1\" Color=\"255 255 255 255\"/>"
            "<ResourceMovie Name=\"Leaf\" Type=\"ResourceMovie\" FrameDuration=\"40\" Duration=\"4000\" KeyFramesPackPath=\"leaf.aek\" KeyFramesPackCodec=\"aekMovie\">"
            "<MovieLayer2D Name=\"Leaf\" Source=\"Leaf\" Type=\"MovieNullObject\" Index=\"1\" In=\"0\" Out=\"4000\"/></ResourceMovie>"
            "<ResourceMovie Name=\"Fuzz\" Type=\"ResourceMovie\" FrameDuration=\"" + s_number( frameDuration ) + "\" Duration=\"" + s_number( duration )
            + "\" LoopSegment=\"0 " + s_number( duration / 2.f ) + "\" KeyFramesPackPath=\"fuzz.aek\" KeyFramesPackCodec=\"aekMovie\">" + layers + "</ResourceMovie>"
            "</DataBlock>";
    }

    struct Visitor
        : Tavik::VisitorMovieNode
    {
        void visit( Tavik::Movie *, Tavik::Node * ) override
        {
        }
    };

    void s_steps( const Movies & _movies, Tavik::Movie * _movie, Tavik::FuzzInput & _input )
    {
        float now = 0.f;

        const std::uint32_t steps = _input.byte() % 32;

        for( std::uint32_t step = 0; step != steps; ++step )
        {
            const std::uint8_t argument = _input.byte();

            switch( _input.byte() % 12 )
            {
            case 0:
                now += static_cast<float>(argument) * 4.f;
                _movie->update( now, static_cast<float>(argument) * 4.f );
                break;
            case 1:
                _movie->setTiming( static_cast<float>(static_cast<std::int8_t>(argument)) * 40.f );
                break;
            case 2:
                _movie->stop();
                break;
            case 3:
                _movie->play( now );
                break;
            case 4:
                _movie->setReverse( _movie->getReverse() == false );
                break;
            case 5:
                _movie->setLoop( (argument & 1) != 0 );
                _movie->setPlayCount( argument % 4 );
                break;
            case 6:
                _movie->interrupt();
                break;
            case 7:
                _movie->setFirstFrame();
                _movie->setLastFrame();
                break;
            case 8:
                {
                    Visitor visitor;
                    _movie->filterLayer( tessel::const_string::none(), &visitor );

                    Tavik::Node * node = nullptr;
                    Tavik::Movie * owner = nullptr;
                    const Tavik::MovieLayer * layer = nullptr;
                    _movie->hasMovieNode( _movies.cs( "L1" ), _movies.cs( "MovieSlot" ), &node, &owner );
                    _movie->getLayer( _movies.cs( "L2" ), &layer, &owner );
                }break;
            case 9:
                _movie->setSpeedFactor( static_cast<float>(argument) / 16.f );
                break;
            case 10:
                _movie->disable();
                _movie->enable();
                break;
            case 11:
                {
                    Tavik::ResourceMovie * resource = _movie->getResourceMovie();
                    _movie->setResourceMovie( nullptr );
                    _movie->setResourceMovie( resource );
                    _movie->enable();
                }break;
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    static const Movies movies;

    Tavik::fuzzProvider();

    const std::uint32_t before = movies.liveNodes();

    Tavik::FuzzInput input( _data, _size );

    const std::string block = s_block( input );
    const std::uint32_t stepsLength = input.byte() % 64;
    const std::string steps( reinterpret_cast<const char *>(input.data()), stepsLength < input.size() ? stepsLength : input.size() );

    for( std::uint32_t skipped = 0; skipped != steps.size(); ++skipped )
    {
        input.byte();
    }

    std::string pack;
    VellumWriter::DescriptionCompiler compiler;
    std::string metadata;

    if( VellumWriter::makeFramePackFile( input.rest(), pack ) == false || compiler.compileFile( block, metadata ) == false )
    {
        return 0;
    }

    movies.put( "fuzz.aek", pack );
    movies.put( "fuzz.bin", metadata );

    if( movies.resources->loadResource( movies.pak, movies.cs( "fuzz.bin" ) ) == true )
    {
        Tavik::ResourceMovie * resource = dynamic_cast<Tavik::ResourceMovie *>(movies.resources->getResourceReference( movies.cs( "Fuzz" ) ));

        if( resource != nullptr )
        {
            resource->isValid();

            Tavik::Movie * movie = static_cast<Tavik::Movie *>(movies.nodes->createNode( movies.cs( "Movie" ) ));
            movie->setName( movies.cs( "Fuzz" ) );
            movie->setResourceMovie( resource );
            movie->enable();
            movie->play( 0.f );

            Tavik::FuzzInput stepInput( reinterpret_cast<const std::uint8_t *>(steps.data()), steps.size() );
            s_steps( movies, movie, stepInput );

            movie->destroy();
            movies.nodes->clearHomeless();

            for( const char * name : {"Fuzz", "Leaf", "Solid", "WhitePixel"} )
            {
                // A layer or a failed compile kept a reference, or a release did not give one back.
                if( movies.resources->getResourceReference( movies.cs( name ) )->countReference() != 0 )
                {
                    std::abort();
                }
            }
        }
    }

    movies.resources->finalize();

    // A layer node outlived its movie.
    if( movies.liveNodes() != before )
    {
        std::abort();
    }

    Tavik::TestScript::get().reset();

    return 0;
}
