// 1,000 text fields of 40 characters, each given a new text every frame and drawn: the format
// argument, the line layout, the glyph vertices and their world transform, handed to a render
// service that only takes them. Against a floor that does the same work plainly: the same
// glyph metrics in a flat table, the same quads written straight into one vertex array.
//
// Run the two interleaved, for instance:
//   TextFieldBench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true

#include "Support/Services/FolderServices.h"
#include "Support/Services/RenderTestEnvironment.h"

#include "Support/Scene/StubRenderService.h"

#include "Support/Codecs/PngFileWriter.h"

#include "Support/TestServices.h"

#include "Text/TextField/TextField.h"
#include "Text/TextManager/TextManager.h"
#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"

#include "Codecs/ImageCodecPlugin/ImageCodecPlugin.h"

#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Foundation/Consts/Consts.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/Stringize/StringizeHelper.h"

#include <benchmark/benchmark.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    using namespace Tavik;

    constexpr std::uint32_t s_fields = 1000;
    constexpr std::uint32_t s_length = 40;

    // Printable ASCII, 10 pixels high, advances 6 to 13, a kerning pair before every capital
    // for the capitals A to J.
    struct Metrics
    {
        float advance;
        float offsetX;
        float offsetY;
        float rect[4];
    };

    Metrics s_metrics( std::uint32_t _code )
    {
        std::uint32_t index = _code - 32;
        float advance = float( 6 + _code % 8 );

        return Metrics{advance, 0.f, 1.f + float( _code % 3 ), {float( (index % 16) * 16 ), float( (index / 16) * 16 ), float( (index % 16) * 16 + 12 ), float( (index / 16) * 16 + 12 )}};
    }

    float s_kerning( std::uint32_t _code, std::uint32_t _next )
    {
        return _code >= 'A' && _code <= 'J' && _next >= 'A' && _next <= 'Z' ? -1.f : 0.f;
    }

    // The text of a field in a frame: 40 characters that change every frame.
    void s_text( std::uint32_t _field, std::uint32_t _frame, String & _text )
    {
        _text.resize( s_length );

        std::uint32_t seed = _field * 2654435761u + _frame * 40503u;
        for( std::uint32_t index = 0; index != s_length; ++index )
        {
            seed = seed * 1103515245u + 12345u;
            std::uint32_t pick = (seed >> 16) % 64;
            _text[index] = pick < 8 ? ' ' : static_cast<char>('A' + (pick - 8) % 58);
        }
    }

    class CountingRenderService
        : public StubRenderService
    {
    public:
        void addRenderQuad( const RenderViewportInterface *, const RenderCameraInterface *, const RenderMaterialInterfacePtr &, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * ) override
        {
            vertices += _vertexCount;
            benchmark::DoNotOptimize( _vertices );
        }

        std::uint64_t vertices = 0;
    };

    // The text services over the recording render system, with the font of s_metrics in a
    // folder pak, for the whole program.
    class Services
    {
    public:
        static Services & get()
        {
            static Services services;
            return services;
        }

        tessel::const_string cs( const char * _text ) const
        {
            return Helper::stringizeString( TestServices::get().provider(), _text, static_cast<std::size_t>(-1) );
        }

        CountingRenderService render;

    private:
        Services()
        {
            TestServices & services = TestServices::get();
            ServiceProviderInterface * provider = services.provider();

            RenderTestEnvironment::get();
            services.cacheService();
            services.add<Consts>( &serviceCreateConsts )->initialize();
            services.add<PrototypeServiceInterface>( &serviceCreatePrototypeService );
            services.add<NodeServiceInterface>( &serviceCreateNodeService )->initialize();
            TextServiceInterface * textService = services.add<TextServiceInterface>( &serviceCreateTextService );

            bool successful = initPluginImageCodec( &m_imageCodecs )
                && m_imageCodecs->initialize( provider )
                && provider->registerService( "RenderService", &render )
                && registerApplicationNodePrototypes( provider );

            std::string glyphs = "<font type=\"GHL\"><metrics ascender=\"10\" height=\"14\" descender=\"-4\"/>\n";
            for( std::uint32_t code = 33; code != 127; ++code )
            {
                Metrics m = s_metrics( code );
                char line[256];
                std::snprintf( line, sizeof( line ), "<char id=\"&#%u;\" advance=\"%g\" offset=\"%g %g\" rect=\"%g %g 12 12\">", code, m.advance, m.offsetX, 10.f - m.offsetY, m.rect[0], m.rect[1] );
                glyphs += line;

                for( std::uint32_t next = 'A'; next <= 'Z'; ++next )
                {
                    if( s_kerning( code, next ) != 0.f )
                    {
                        std::snprintf( line, sizeof( line ), "<kerning id=\"%c\" advance=\"%g\"/>", char( next ), s_kerning( code, next ) );
                        glyphs += line;
                    }
                }

                glyphs += "</char>\n";
            }
            glyphs += "<char id=\" \" advance=\"6\"/></font>\n";

            DovalineTest::PngImage image;
            image.width = 256;
            image.height = 128;
            image.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
            image.rows.assign( std::size_t( image.width ) * image.height * 4, 255 );

            this->put_( "font.xml", glyphs );
            this->put_( "font.png", DovalineTest::writePngFile( image ) );
            this->put_( "fonts.ini", "[GAME_FONTS]\nFont = Bench\nDefault = Bench\n[Bench]\nGlyph = font.xml\nImage = font.png\n" );
            this->put_( "texts.xml", "<Text Key=\"LINE\" Value=\"%1%\"/>" );

            successful = successful
                && textService->loadFonts( this->cs( "eng" ), this->cs( "pak" ), this->cs( "fonts.ini" ) )
                && textService->loadResource( this->cs( "eng" ), this->cs( "pak" ), this->cs( "texts.xml" ) );

            if( successful == false )
            {
                std::abort();
            }
        }

        void put_( const char * _name, const std::string & _bytes )
        {
            std::ofstream file( m_folders.folder() / "pak" / _name, std::ios::binary | std::ios::trunc );
            file.write( _bytes.data(), static_cast<std::streamsize>(_bytes.size()) );
        }

    private:
        FolderServices m_folders{"dovaline-text-bench"};
        PluginInterface * m_imageCodecs = nullptr;
    };

    void TextFieldFrame( benchmark::State & _state )
    {
        Services & services = Services::get();
        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( TestServices::get().provider() );

        std::vector<TextField *> fields;
        for( std::uint32_t index = 0; index != s_fields; ++index )
        {
            TextField * field = static_cast<TextField *>(nodeService->createNode( services.cs( "TextField" ) ));
            field->setTextID( services.cs( "LINE" ) );
            field->setLocalPosition( mt::vec3f( float( (index % 4) * 256 ), float( (index / 4) * 3 ), 0.f ) );
            field->enable();
            fields.push_back( field );
        }

        TVectorString args( 1 );
        std::uint32_t frame = 0;

        for( auto _ : _state )
        {
            for( std::uint32_t index = 0; index != s_fields; ++index )
            {
                s_text( index, frame, args[0] );

                fields[index]->setTextFormatArgs( args );
                fields[index]->render( nullptr, nullptr, 0 );
            }

            ++frame;
        }

        _state.counters["vertices/frame"] = double( services.render.vertices ) / double( _state.iterations() );
        services.render.vertices = 0;

        for( TextField * field : fields )
        {
            field->destroy();
        }
    }

    // The floor: the same text per field and frame, decoded, measured and written as quads
    // from a flat metrics table, moved by the field's position with pixel snap.
    void BaselineLayout( benchmark::State & _state )
    {
        Metrics table[128];
        for( std::uint32_t code = 32; code != 128; ++code )
        {
            table[code] = s_metrics( code );
        }
        table[' '] = Metrics{6.f, 0.f, 0.f, {0.f, 0.f, 0.f, 0.f}};

        const float scaleX = 1.f / 256.f;
        const float scaleY = 1.f / 128.f;

        CountingRenderService render;
        std::vector<std::vector<RenderVertex2D>> vertices( s_fields );
        String text;
        std::uint32_t frame = 0;

        for( auto _ : _state )
        {
            for( std::uint32_t field = 0; field != s_fields; ++field )
            {
                s_text( field, frame, text );

                float x = float( (field % 4) * 256 );
                float y = float( (field / 4) * 3 );

                std::vector<RenderVertex2D> & out = vertices[field];
                out.clear();

                float pen = 0.f;
                float kerning = 0.f;
                for( std::size_t index = 0; index != text.size(); ++index )
                {
                    std::uint32_t code = static_cast<unsigned char>(text[index]);
                    std::uint32_t next = index + 1 != text.size() ? static_cast<unsigned char>(text[index + 1]) : 0;

                    const Metrics & m = table[code];
                    kerning += s_kerning( code, next );

                    float left = std::floor( x + pen + m.offsetX + kerning + 0.5f );
                    float top = std::floor( y + m.offsetY + 0.5f );
                    float width = m.rect[2] - m.rect[0];
                    float height = m.rect[3] - m.rect[1];

                    const float corners[4][2] = {{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}};
                    const float uvs[4][2] = {{m.rect[0], m.rect[1]}, {m.rect[2], m.rect[1]}, {m.rect[2], m.rect[3]}, {m.rect[0], m.rect[3]}};

                    for( std::uint32_t corner = 0; corner != 4; ++corner )
                    {
                        RenderVertex2D vertex;
                        vertex.position = mt::vec3f( corners[corner][0], corners[corner][1], 0.f );
                        vertex.color = 0xFFFFFFFF;
                        vertex.uv = mt::vec2f( uvs[corner][0] * scaleX, uvs[corner][1] * scaleY );
                        vertex.uv2 = mt::vec2f( 0.f, 0.f );
                        out.push_back( vertex );
                    }

                    pen += m.advance;
                }

                render.addRenderQuad( nullptr, nullptr, nullptr, out.data(), static_cast<std::uint32_t>(out.size()), nullptr );
            }

            ++frame;
        }

        _state.counters["vertices/frame"] = double( render.vertices ) / double( _state.iterations() );
    }

    double s_min( const std::vector<double> & _values )
    {
        return *std::min_element( _values.begin(), _values.end() );
    }
}

BENCHMARK( BaselineLayout )->Unit( benchmark::kMicrosecond )->ComputeStatistics( "min", s_min );
BENCHMARK( TextFieldFrame )->Unit( benchmark::kMicrosecond )->ComputeStatistics( "min", s_min );

BENCHMARK_MAIN();
