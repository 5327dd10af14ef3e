// 1,000 text fields of 40 characters, each given a new text every frame and drawn: the format
// argument, the line layout, the glyph vertices and their world transform, handed to a render
// service that only takes them. Against a floor that does the same work plainly: the same text
// filled into the same format, split at line feeds and measured against the same maximum
// length, decoded, each glyph and kerning pair looked up in flat tables, each corner snapped
// and moved by the field's world matrix, written straight into one vertex array per field.
// Before timing, both lay out one frame and must hand over the same vertices, bit for bit.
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

#include "Kernel/Consts/Consts.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <benchmark/benchmark.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    using namespace Tavik;

    constexpr std::uint32_t s_fields = 1000;
    constexpr std::uint32_t s_length = 40;

    // Matches ascender="10" in font.xml; the glyph offsets in the file are measured down from it.
    constexpr float s_ascender = 10.f;
    // The size of the PNG made below; the floor divides glyph rectangles by these to get texture
    // coordinates.
    constexpr float s_imageWidth = 256.f;
    constexpr float s_imageHeight = 128.f;

    // One glyph as the font file gives it: the advance, the offset (y down from the ascender)
    // and the rectangle in the image (x, y, width, height). Printable ASCII, advances 6 to 13;
    // the space has an advance only.
    struct FileGlyph
    {
        float advance;
        float offsetX;
        float offsetY;
        float rect[4];
    };

    // For 'A' (65): index 33, advance 6 + 65 % 8 = 7, offset y 10 - 1 - 65 % 3 = 7, and a 12 by 12
    // rectangle at (33 % 16 * 16, 33 / 16 * 16) = (16, 32).
    FileGlyph s_glyph( std::uint32_t _code )
    {
        if( _code == ' ' )
        {
            return FileGlyph{6.f, 0.f, 0.f, {0.f, 0.f, 0.f, 0.f}};
        }

        // Cells are 16 units wide, 16 per row. Code 127 gives index 95, row 5, y 80, whose bottom
        // at 92 stays inside the 128-high image.
        std::uint32_t index = _code - 32;

        return FileGlyph{float( 6 + _code % 8 ), 0.f, s_ascender - 1.f - float( _code % 3 ), {float( (index % 16) * 16 ), float( (index / 16) * 16 ), 12.f, 12.f}};
    }

    // A kerning pair before every capital for the capitals A to J.
    float s_kerning( std::uint32_t _code, std::uint32_t _next )
    {
        // For example, s_kerning('C', 'Z') is -1, while s_kerning('K', 'A') and s_kerning('C',
        // 'a') are 0.
        return _code >= 'A' && _code <= 'J' && _next >= 'A' && _next <= 'Z' ? -1.f : 0.f;
    }

    // The text of a field in a frame: 40 characters that change every frame.
    void s_text( std::uint32_t _field, std::uint32_t _frame, String & _text )
    {
        _text.resize( s_length );

        // The seed depends only on field and frame, so the engine and the floor get the same text
        // for the same field and frame.
        std::uint32_t seed = _field * 2654435761u + _frame * 40503u;
        for( std::uint32_t index = 0; index != s_length; ++index )
        {
            seed = seed * 1103515245u + 12345u;
            // pick runs from 0 to 63. Values 0 to 7 (one in eight) give a space; 8 to 63 give 'A'
            // plus 0 to 55, codes 65 to 120, so never a line feed.
            std::uint32_t pick = (seed >> 16) % 64;
            _text[index] = pick < 8 ? ' ' : static_cast<char>('A' + (pick - 8) % 58);
        }
    }

    mt::vec3f s_fieldPosition( std::uint32_t _field )
    {
        // Four columns 256 apart, with one row every 3 units per four fields; field 5 sits at
        // (256, 3, 0).
        return mt::vec3f( float( (_field % 4) * 256 ), float( (_field / 4) * 3 ), 0.f );
    }

    // One entry per addRenderQuad call, holding that call's vertices.
    typedef std::vector<std::vector<RenderVertex2D>> Frame;

    class CountingRenderService
        : public StubRenderService
    {
    public:
        // Counts every vertex handed over. While capture is set, it also copies each call's
        // vertices as one entry of that frame.
        void addRenderQuad( const RenderViewportInterface *, const RenderCameraInterface *, const RenderMaterialInterfacePtr &, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * ) override
        {
            vertices += _vertexCount;

            if( capture != nullptr )
            {
                capture->emplace_back( _vertices, _vertices + _vertexCount );
            }

            // On a copy, and last: g++ 12 reads a parameter given to DoNotOptimize from the
            // wrong stack slot afterwards.
            const RenderVertex2D * handed = _vertices;
            benchmark::DoNotOptimize( handed );
        }

        // Grows across calls until a caller sets it back to zero.
        std::uint64_t vertices = 0;
        // Null except while a frame is being collected for comparison.
        Frame * capture = nullptr;
    };

    // The text services over the recording render system, with the font of s_glyph in a
    // folder pak, for the whole program.
    class Services
    {
    public:
        // Built on first use, so the first caller sets up every service, writes the font files and
        // loads them.
        static Services & get()
        {
            static Services services;
            return services;
        }

        // Stringizes a C string through the shared test provider.
        tessel::const_string cs( const char * _text ) const
        {
            return Helper::stringizeString( TestServices::get().provider(), _text, static_cast<std::size_t>(-1) );
        }

        // Registered as "RenderService" below. s_sameVertices captures through it, and
        // TextFieldFrame reads its count.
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

            // The && chain stops at the first step that fails; successful then stays false and the
            // constructor aborts.
            bool successful = initPluginImageCodec( &m_imageCodecs )
                && m_imageCodecs->initialize( provider )
                && provider->registerService( "RenderService", &render )
                && registerApplicationNodePrototypes( provider );

            // The font file is written from s_glyph and s_kerning, the same functions the floor's
            // tables are built from.
            std::string glyphs = "<font type=\"GHL\"><metrics ascender=\"10\" height=\"14\" descender=\"-4\"/>\n";
            // Codes 33 to 126 only; the space is added last with just an advance, as s_glyph gives
            // it.
            for( std::uint32_t code = 33; code != 127; ++code )
            {
                FileGlyph glyph = s_glyph( code );
                char line[256];
                // For 'A', this writes advance="7" offset="0 7" rect="16 32 12 12".
                std::snprintf( line, sizeof( line ), "<char id=\"&#%u;\" advance=\"%g\" offset=\"%g %g\" rect=\"%g %g %g %g\">", code, glyph.advance, glyph.offsetX, glyph.offsetY, glyph.rect[0], glyph.rect[1], glyph.rect[2], glyph.rect[3] );
                glyphs += line;

                // Each capital from A to J gets 26 kerning entries of -1, one for every capital
                // that may follow it.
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
            image.width = std::uint32_t( s_imageWidth );
            image.height = std::uint32_t( s_imageHeight );
            image.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
            // Four bytes per pixel, all 255: a fully opaque white RGBA image of 256 by 128.
            image.rows.assign( std::size_t( image.width ) * image.height * 4, 255 );

            this->put_( "font.xml", glyphs );
            this->put_( "font.png", DovalineTest::writePngFile( image ) );
            // Declares the one font Bench as the default, pointing at the two files above.
            this->put_( "fonts.ini", "[GAME_FONTS]\nFont = Bench\nDefault = Bench\n[Bench]\nGlyph = font.xml\nImage = font.png\n" );
            // LINE's value is only the first format argument, so a field's text is exactly the 40
            // characters it is given.
            this->put_( "texts.xml", "<Text Key=\"LINE\" Value=\"%1%\"/>" );

            // Fonts and texts load only if every earlier step succeeded; both are read from the
            // pak folder written above.
            successful = successful
                && textService->loadFonts( this->cs( "eng" ), this->cs( "pak" ), this->cs( "fonts.ini" ) )
                && textService->loadResource( this->cs( "eng" ), this->cs( "pak" ), this->cs( "texts.xml" ) );

            if( successful == false )
            {
                // Nothing can be measured without the font and the text, so the program stops
                // here.
                std::abort();
            }
        }

        void put_( const char * _name, const std::string & _bytes )
        {
            // Creates or truncates the named file under the folder's pak directory. m_folders is
            // already constructed, because members are initialized before this body runs.
            std::ofstream file( m_folders.folder() / "pak" / _name, std::ios::binary | std::ios::trunc );
            file.write( _bytes.data(), static_cast<std::streamsize>(_bytes.size()) );
        }

    private:
        FolderServices m_folders{"dovaline-text-bench"};
        PluginInterface * m_imageCodecs = nullptr;
    };

    // The 1,000 fields of the text "%1%", each at its place.
    class Fields
    {
    public:
        Fields()
        {
            Services & services = Services::get();
            NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( TestServices::get().provider() );

            for( std::uint32_t index = 0; index != s_fields; ++index )
            {
                // Each node comes from the TextField prototype, is given the LINE text, is placed
                // by s_fieldPosition like the floor's matrices, and is enabled.
                TextField * field = static_cast<TextField *>(nodeService->createNode( services.cs( "TextField" ) ));
                field->setTextID( services.cs( "LINE" ) );
                field->setLocalPosition( s_fieldPosition( index ) );
                field->enable();
                m_fields.push_back( field );
            }
        }

        // The fields are raw pointers destroyed here, which is why copying is deleted: a copy
        // would destroy them a second time.
        ~Fields()
        {
            for( TextField * field : m_fields )
            {
                field->destroy();
            }
        }

        Fields( const Fields & ) = delete;
        Fields & operator = ( const Fields & ) = delete;

        // Every field given its text of the frame and drawn.
        void frame( std::uint32_t _frame, TVectorString & _args )
        {
            for( std::uint32_t index = 0; index != s_fields; ++index )
            {
                // args[0] is overwritten for each field, so one vector serves all 1,000.
                s_text( index, _frame, _args[0] );

                m_fields[index]->setTextFormatArgs( _args );
                // Each field draws right after its argument changes.
                m_fields[index]->render( nullptr, nullptr, 0 );
            }
        }

    private:
        std::vector<TextField *> m_fields;
    };

    void TextFieldFrame( benchmark::State & _state )
    {
        Services & services = Services::get();
        // Created per run, outside the timed loop, so node creation is not timed.
        Fields fields;

        TVectorString args( 1 );
        // The frame number advances every iteration, so every field gets a new text each time.
        std::uint32_t frame = 0;

        for( auto _ : _state )
        {
            fields.frame( frame, args );

            ++frame;
        }

        // The average number of vertices per frame over this run. The count is then cleared so the
        // next run starts from zero.
        _state.counters["vertices/frame"] = double( services.render.vertices ) / double( _state.iterations() );
        services.render.vertices = 0;
    }

    // The floor's font: the glyphs as the font file gives them, ready to place, and every
    // kerning pair, in flat tables by code.
    struct PlainGlyph
    {
        float advance;
        float offsetX;
        float offsetY;
        float width;
        float height;
        float uv[4];
    };

    struct PlainFont
    {
        PlainFont()
        {
            const float scaleX = 1.f / s_imageWidth;
            const float scaleY = 1.f / s_imageHeight;

            for( std::uint32_t code = 32; code != 128; ++code )
            {
                FileGlyph file = s_glyph( code );
                float right = file.rect[0] + file.rect[2];
                float bottom = file.rect[1] + file.rect[3];

                // y offset becomes the distance from the top: 10 - 7 = 3 for 'A'. Its uv is
                // (16/256, 32/128, 28/256, 44/128) = (0.0625, 0.25, 0.109375, 0.34375). The space
                // gets size 0 and offset y 10.
                glyphs[code] = PlainGlyph{file.advance, file.offsetX, s_ascender - file.offsetY, file.rect[2], file.rect[3], {file.rect[0] * scaleX, file.rect[1] * scaleY, right * scaleX, bottom * scaleY}};

                for( std::uint32_t next = 32; next != 128; ++next )
                {
                    // Filled for every pair of codes 32 to 127, so a lookup is a single index
                    // [code - 32][next - 32].
                    kerning[code - 32][next - 32] = s_kerning( code, next );
                }
            }
        }

        // Entries 0 to 31 stay zero. Codes of 128 and above read entry 0, a glyph with no size and
        // no advance.
        PlainGlyph glyphs[128] = {};
        // Indexed by code - 32, for codes 32 to 127.
        float kerning[96][96] = {};
        // The line advance, matching height="14" in font.xml.
        float height = 14.f;
        float charOffset = 0.f;
        float lineOffset = 0.f;
        // Only compared with each line's length; the bench's lines never reach it.
        float maxLength = 2048.f;
        // The image's part of its texture.
        float uv[4] = {0.f, 0.f, 1.f, 1.f};
    };

    // UTF-8 as it comes, without checks.
    std::uint32_t s_decode( const char *& _it )
    {
        // The pointer is moved past every byte read, lead and trailing alike.
        std::uint32_t lead = static_cast<unsigned char>(*_it++);

        if( lead < 0x80 )
        {
            return lead;
        }

        // Worked example for bytes C3 A9: the lead gives one trailing byte and 0xC3 & 0x1F = 3,
        // then (3 << 6) | 0x29 = 233.
        std::uint32_t trail = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        std::uint32_t code = lead & (0x3F >> trail);

        for( ; trail != 0; --trail )
        {
            code = (code << 6) | (static_cast<unsigned char>(*_it++) & 0x3F);
        }

        return code;
    }

    float s_snap( float _value )
    {
        // Rounds to the nearest value, halves upward: 2.5 gives 3, -2.5 gives -2, 2.4 gives 2.
        return std::floor( _value + 0.5f );
    }

    struct PlainChar
    {
        // Points into the font's table and so lives as long as the font.
        const PlainGlyph * glyph;
        // The glyph's own offset plus the running kerning at that glyph.
        float offsetX;
    };

    // One field laid out plainly: "%1%" of the format filled in, each line between line feeds
    // measured (the bench's are never longer than the maximum, so never broken), then each
    // glyph's corners placed, snapped and moved by the field's world matrix, in rows x, y, z,
    // translation.
    void s_plainLayout( const PlainFont & _font, const float (&_matrix)[4][3], const char * _format, const String & _arg, String & _text, std::vector<PlainChar> & _chars, std::vector<RenderVertex2D> & _out )
    {
        // Only the exact three characters %1% are replaced; any other character, including a lone
        // %, is copied.
        _text.clear();
        for( const char * it = _format; *it != '\0'; ++it )
        {
            if( it[0] == '%' && it[1] == '1' && it[2] == '%' )
            {
                _text += _arg;
                it += 2;
            }
            else
            {
                _text += *it;
            }
        }

        _out.clear();

        // The translation's x and y are snapped once per field; z is used as it is.
        const float m30 = s_snap( _matrix[3][0] );
        const float m31 = s_snap( _matrix[3][1] );

        const char * line = _text.c_str();
        const char * textEnd = line + _text.size();
        float y = 0.f;

        for( ;; )
        {
            // The search is limited to the bytes left in the text.
            const char * feed = static_cast<const char *>(std::memchr( line, '\n', std::size_t( textEnd - line ) ));
            const char * lineEnd = feed != nullptr ? feed : textEnd;

            _chars.clear();

            float length = 0.f;
            float kerning = 0.f;

            const char * it = line;
            // 0 marks the end of the line, and the loop stops on it; a NUL byte inside a line
            // would end it too.
            std::uint32_t code = it != lineEnd ? s_decode( it ) : 0;

            while( code != 0 )
            {
                // One character of lookahead: next is decoded before the current glyph is placed,
                // so the pair can be kerned.
                std::uint32_t next = it != lineEnd ? s_decode( it ) : 0;
                const PlainGlyph & glyph = _font.glyphs[code < 128 ? code : 0];

                // The kerning is a running sum, so a pair shifts its first glyph and every glyph
                // after it. In "CAB", C gets -1 from C-A, A gets -2 after adding A-B, and B keeps
                // -2.
                kerning += code >= 32 && code < 128 && next >= 32 && next < 128 ? _font.kerning[code - 32][next - 32] : 0.f;
                _chars.push_back( PlainChar{&glyph, glyph.offsetX + kerning} );
                // For "AB", 7 + 0 + 8 + 0 = 15 before the trailing charOffset is taken off.
                length += glyph.advance + _font.charOffset;

                code = next;
            }

            if( _chars.empty() == false )
            {
                // Removes the charOffset counted after the last glyph; an empty line keeps length
                // 0.
                length -= _font.charOffset;
            }

            // The comparison is computed but never acted on, so lines are measured and never
            // broken.
            benchmark::DoNotOptimize( length <= _font.maxLength );

            // The size of the image's part of its texture; with the default {0, 0, 1, 1}, glyph
            // uvs pass through unchanged.
            const float width = _font.uv[2] - _font.uv[0];
            const float height = _font.uv[3] - _font.uv[1];

            float pen = 0.f;
            for( const PlainChar & c : _chars )
            {
                const PlainGlyph & glyph = *c.glyph;

                // The pen moves by advance plus charOffset only; kerning reaches x through
                // offsetX.
                float x = pen + c.offsetX;
                float top = y + glyph.offsetY;

                const float xs[2] = {s_snap( x ), s_snap( x + glyph.width )};
                const float ys[2] = {s_snap( top ), s_snap( top + glyph.height )};
                const float us[2] = {_font.uv[0] + width * glyph.uv[0], _font.uv[0] + width * glyph.uv[2]};
                const float vs[2] = {_font.uv[1] + height * glyph.uv[1], _font.uv[1] + height * glyph.uv[3]};

                // Corners in order top-left, top-right, bottom-right, bottom-left, with y growing
                // down. Spaces get zero-size quads, so 40 characters always give 160 vertices.
                const std::uint32_t corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for( const std::uint32_t (&corner)[2] : corners )
                {
                    float px = xs[corner[0]];
                    float py = ys[corner[1]];
                    float pz = 0.f;

                    RenderVertex2D vertex;
                    // The corner is a row vector times the matrix. For field 5 with an unkerned
                    // 'A' first, corner (0, 3) goes to (0 + 256, 3 + 3, 0) = (256, 6, 0).
                    vertex.position = mt::vec3f( px * _matrix[0][0] + py * _matrix[1][0] + pz * _matrix[2][0] + m30
                        , px * _matrix[0][1] + py * _matrix[1][1] + pz * _matrix[2][1] + m31
                        , px * _matrix[0][2] + py * _matrix[1][2] + pz * _matrix[2][2] + _matrix[3][2] );
                    // The fixed color and zeroed second uv must match what the engine hands over,
                    // since the comparison is bytewise.
                    vertex.color = 0xFFFFFFFF;
                    vertex.uv = mt::vec2f( us[corner[0]], vs[corner[1]] );
                    vertex.uv2 = mt::vec2f( 0.f, 0.f );
                    _out.push_back( vertex );
                }

                pen += glyph.advance + _font.charOffset;
            }

            // Stops when no line feed is left; a trailing line feed leads to one more, empty line
            // with no vertices.
            if( feed == nullptr )
            {
                break;
            }

            line = feed + 1;
            // The next line starts 14 units lower, since lineOffset is 0.
            y += _font.height + _font.lineOffset;
        }
    }

    // The floor's fields: their world matrices and their vertices.
    class PlainFields
    {
    public:
        // Sized once: one matrix and one vertex array per field.
        PlainFields()
            : m_matrices( s_fields )
            , m_vertices( s_fields )
        {
            for( std::uint32_t index = 0; index != s_fields; ++index )
            {
                mt::vec3f position = s_fieldPosition( index );
                // Identity rotation with the translation row last, built from the same
                // s_fieldPosition that places the engine's fields.
                const float matrix[4][3] = {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, {position.x, position.y, position.z}};
                // Matrix wraps the array so it can be held in a vector; this copies all 12 floats.
                std::memcpy( m_matrices[index].rows, matrix, sizeof( matrix ) );
            }
        }

        void frame( std::uint32_t _frame, String & _arg, CountingRenderService & _render )
        {
            for( std::uint32_t index = 0; index != s_fields; ++index )
            {
                s_text( index, _frame, _arg );

                std::vector<RenderVertex2D> & out = m_vertices[index];
                // The field's array is cleared and refilled, keeping its capacity from frame to
                // frame.
                s_plainLayout( m_font, m_matrices[index].rows, "%1%", _arg, m_text, m_chars, out );

                // One call per field, so the captured frame has one entry per field like the
                // engine's.
                _render.addRenderQuad( nullptr, nullptr, nullptr, out.data(), static_cast<std::uint32_t>(out.size()), nullptr );
            }
        }

    private:
        struct Matrix
        {
            float rows[4][3];
        };

        PlainFont m_font;
        std::vector<Matrix> m_matrices;
        std::vector<std::vector<RenderVertex2D>> m_vertices;
        // Scratch buffers reused for every field and every frame.
        String m_text;
        std::vector<PlainChar> m_chars;
    };

    // The fields and the floor lay out one frame: they must hand over the same vertices.
    bool s_sameVertices()
    {
        Services & services = Services::get();

        // Both sides lay out frame 7, so they get the same 1,000 texts.
        Frame engine;
        Frame plain;

        {
            // These fields are destroyed at the end of the block, before the floor runs.
            Fields fields;
            TVectorString args( 1 );

            // Capture is on only for this one frame, and the count is cleared so TextFieldFrame's
            // counter starts from zero.
            services.render.capture = &engine;
            fields.frame( 7, args );
            services.render.capture = nullptr;
            services.render.vertices = 0;
        }

        // A separate service: the floor calls it directly rather than through the provider.
        CountingRenderService render;
        render.capture = &plain;

        PlainFields fields;
        String arg;
        fields.frame( 7, arg, render );

        // First the number of calls must agree, then each call's vertex count and bytes.
        if( engine.size() != plain.size() )
        {
            return false;
        }

        for( std::size_t index = 0; index != engine.size(); ++index )
        {
            if( engine[index].size() != plain[index].size() || std::memcmp( engine[index].data(), plain[index].data(), engine[index].size() * sizeof( RenderVertex2D ) ) != 0 )
            {
                return false;
            }
        }

        return true;
    }

    void BaselineLayout( benchmark::State & _state )
    {
        // Computed once, on the first run of this benchmark; later runs reuse the result.
        static const bool same = s_sameVertices();

        if( same == false )
        {
            _state.SkipWithError( "the floor hands over other vertices than the text fields" );

            return;
        }

        // Made per run, outside the timed loop.
        CountingRenderService render;
        PlainFields fields;
        String arg;
        std::uint32_t frame = 0;

        for( auto _ : _state )
        {
            fields.frame( frame, arg, render );

            ++frame;
        }

        // For the floor this is always 160,000: 1,000 fields times 160 vertices.
        _state.counters["vertices/frame"] = double( render.vertices ) / double( _state.iterations() );
    }

    // Used across repetitions to pick the fastest one.
    double s_min( const std::vector<double> & _values )
    {
        return *std::min_element( _values.begin(), _values.end() );
    }
}

// With --benchmark_repetitions, each benchmark also reports this minimum next to the mean, median
// and standard deviation.
BENCHMARK( BaselineLayout )->Unit( benchmark::kMicrosecond )->ComputeStatistics( "min", s_min );
BENCHMARK( TextFieldFrame )->Unit( benchmark::kMicrosecond )->ComputeStatistics( "min", s_min );

BENCHMARK_MAIN();
