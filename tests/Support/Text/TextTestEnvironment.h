#pragma once

#include "Support/Scene/StubRenderService.h"

#include "Support/TestLogger.h"

#include "Text/TextManager/TextManager.h"

#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Foundation/tessel/const_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Tavik
{
    class Node;

    // Keeps the quads it is handed.
    class CapturingRenderService
        : public StubRenderService
    {
    public:
        struct Quads
        {
            RenderMaterialInterfacePtr material;
            std::vector<RenderVertex2D> vertices;
        };

        void addRenderQuad( const RenderViewportInterface *, const RenderCameraInterface *, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * ) override
        {
            quads.push_back( Quads{_material, std::vector<RenderVertex2D>( _vertices, _vertices + _vertexCount )} );
        }

        std::vector<Quads> quads;
    };

    // What the text suites run on, in the program's one provider: the recording render services,
    // a file service with the folder group "pak" and the group "shortpak" whose files read short,
    // the codec service with the image codecs, the cache, constants, prototype and node services
    // ("TextField" registered), the capturing "RenderService" and this program's one
    // "TextService". Made on first use.
    class TextTestEnvironment
    {
    public:
        static TextTestEnvironment & get();

    public:
        ServiceProviderInterface * provider() const;
        TestLogger & logger() const;
        tessel::const_string cs( const char * _text ) const;

        TextManager * textService() const;
        CapturingRenderService & render();

        // The error lines (not the profiler's) logged since the last take, without their line
        // breaks; the log is emptied.
        std::vector<std::string> errors() const;

        // Drops every text and font and buries released textures: a test starts with none.
        void reset();

        // Writes a file of the folder pak "pak".
        void put( const std::string & _path, const std::string & _bytes ) const;

        // A file of "shortpak" whose stream claims more bytes than it hands out.
        void putShort( const std::string & _path, const std::string & _bytes ) const;

        // A new node of the type through the node service.
        Node * createNode( const char * _type ) const;

    private:
        TextTestEnvironment();
        ~TextTestEnvironment();

    private:
        struct Services;
        Services * m_services;
    };

    // The fixture of the text suites: every test starts and ends with no text and no font.
    class TextTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            env = &TextTestEnvironment::get();
            env->reset();
            texts = env->textService();
        }

        void TearDown() override
        {
            env->reset();
        }

    protected:
        TextTestEnvironment * env = nullptr;
        TextManager * texts = nullptr;
    };

    // A hand-made glyph font: every character of _chars 8 x 10 pixels in a row of a 256 x 16
    // image, advance 10, no offset below the ascender 8; line height 10. "A" lists the kerning
    // -2 before "V". Writes PREFIX.xml and PREFIX.png (and PREFIX_outline.png with _outline)
    // into "pak".
    void writeTestFont( const std::string & _prefix, const std::string & _chars, bool _outline );

    // A fonts INI of the one font _name over the files of writeTestFont, with extra lines for
    // its section.
    std::string testFontsIni( const std::string & _name, const std::string & _prefix, bool _outline, const std::string & _extra, const std::string & _default );
}
