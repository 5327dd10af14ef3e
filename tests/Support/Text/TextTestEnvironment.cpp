/*
 * Builds, on first use, a shared environment for text tests on top of TestServices: a test folder,
 * a file group type "short" mounted as "shortpak" whose streams report more bytes than they hold,
 * the image codec plugin, a capturing render service, and the consts, prototype, node and text
 * services. Tests write font files with put() (on disk) or putShort() (in memory), create nodes,
 * read captured quads and logged errors, and call reset() between tests. writeTestFont writes a
 * font description and image, and testFontsIni builds the matching ini text.
 */
#include "Support/Text/TextTestEnvironment.h"

#include "Support/Services/FolderServices.h"
#include "Support/Services/RenderTestEnvironment.h"

#include "Support/Codecs/MemoryFileGroup.h"
#include "Support/Codecs/PngFileWriter.h"
#include "Support/Codecs/TestInputStream.h"

#include "Support/TestServices.h"

#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"

#include "Codecs/ImageCodecPlugin/ImageCodecPlugin.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <png.h>

#include <cstdlib>
#include <fstream>

namespace Tavik
{
    namespace
    {
        // Claims five bytes more than it holds.
        class ShortInputStream
            : public DovalineTest::TestInputStream
        {
        public:
            using DovalineTest::TestInputStream::TestInputStream;

            // A reader that trusts size() asks for five bytes the stream cannot deliver.
            std::uint32_t size() const override
            {
                return static_cast<std::uint32_t>(data.size()) + 5;
            }
        };

        class ShortFileGroup
            : public DovalineTest::MemoryFileGroup
        {
        public:
            InputStreamInterfacePtr createInputFile( const tessel::const_string & _fileName, bool ) override
            {
                // Files come from the shared in-memory map that putShort fills; an unknown name
                // gives a null stream.
                auto found = files().find( this->key_( _fileName ) );

                if( found == files().end() )
                {
                    return nullptr;
                }

                return InputStreamInterfacePtr( new FactorableUnique<ShortInputStream>( found->second ) );
            }

            // Opening always succeeds; the stream already holds its bytes from createInputFile.
            bool openInputFile( const tessel::const_string &, const InputStreamInterfacePtr &, std::uint32_t, std::uint32_t, bool ) override
            {
                return true;
            }
        };
    }

    struct TextTestEnvironment::Services
    {
        FolderServices folders{"dovaline-text"};
        PluginInterface * imageCodecs = nullptr;
        TextManager * textService = nullptr;
        CapturingRenderService render;
    };

    TextTestEnvironment & TextTestEnvironment::get()
    {
        static TextTestEnvironment environment;

        return environment;
    }

    TextTestEnvironment::TextTestEnvironment()
        : m_services( new Services )
    {
        TestServices & services = TestServices::get();
        ServiceProviderInterface * provider = services.provider();

        // Creating the cache service also creates the thread service before the file and text
        // services are used.
        services.cacheService();

        TextServiceInterface * textService = nullptr;

        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( provider );
        // The factory must be registered before mounting, because the mount names "short" as its
        // file group type.
        fileService->registerFileGroupFactory( this->cs( "short" ), new FactorableUnique<FactoryDefault<ShortFileGroup>>() );

        // The chain stops at the first failure, which aborts.
        bool successful = fileService->mountFileSystem( this->cs( "shortpak" ), this->cs( "short/" ), this->cs( "short" ) )
            && initPluginImageCodec( &m_services->imageCodecs )
            && m_services->imageCodecs->initialize( provider )
            && provider->registerService( "RenderService", &m_services->render );

        if( successful == false )
        {
            std::abort();
        }

        // add keeps these services to the program's end; this destructor does not finalise them.
        services.add<Consts>( &serviceCreateConsts )->initialize();
        services.add<PrototypeServiceInterface>( &serviceCreatePrototypeService );
        services.add<NodeServiceInterface>( &serviceCreateNodeService )->initialize();

        textService = services.add<TextServiceInterface>( &serviceCreateTextService );
        // The cast takes the created text service to be a TextManager, so tests reach its concrete
        // members.
        m_services->textService = static_cast<TextManager *>(textService);
        m_services->textService->initialize();

        if( registerApplicationNodePrototypes( provider ) == false )
        {
            std::abort();
        }
    }

    TextTestEnvironment::~TextTestEnvironment()
    {
        ServiceProviderInterface * provider = this->provider();

        // The graveyard is updated right after the text service is finalised, before the codec
        // plugin is finalised and destroyed.
        m_services->textService->finalize();
        RenderTestEnvironment::get().graveyard()->update( 1000.f );

        m_services->imageCodecs->finalize();
        m_services->imageCodecs->destroy();

        // RenderService is unregistered before m_services, which owns the render object, is
        // deleted.
        provider->unregisterService( "RenderService" );

        Helper::getService<FileServiceInterface>( provider )->unmountFileGroup( this->cs( "shortpak" ) );

        delete m_services;
    }

    ServiceProviderInterface * TextTestEnvironment::provider() const
    {
        return TestServices::get().provider();
    }

    TestLogger & TextTestEnvironment::logger() const
    {
        return TestServices::get().logger();
    }

    tessel::const_string TextTestEnvironment::cs( const char * _text ) const
    {
        return Helper::stringizeString( this->provider(), _text, static_cast<std::size_t>(-1) );
    }

    std::vector<std::string> TextTestEnvironment::errors() const
    {
        std::vector<std::string> lines;

        for( const TestLogger::Entry & entry : this->logger().entries() )
        {
            // Only error-level entries with flag 0 are reported.
            if( entry.level != LM_ERROR || entry.flag != 0 )
            {
                continue;
            }

            // A trailing newline is dropped, so lines compare against plain text.
            std::string text = entry.text;
            if( text.empty() == false && text.back() == '\n' )
            {
                text.pop_back();
            }

            lines.push_back( text );
        }

        this->logger().take();

        return lines;
    }

    TextManager * TextTestEnvironment::textService() const
    {
        return m_services->textService;
    }

    CapturingRenderService & TextTestEnvironment::render()
    {
        return m_services->render;
    }

    void TextTestEnvironment::reset()
    {
        // Clears what a test leaves: the text service is finalised, captured quads dropped, the
        // graveyard updated, in-memory short files erased and log entries cleared.
        m_services->textService->finalize();
        m_services->render.quads.clear();

        RenderTestEnvironment::get().graveyard()->update( 1000.f );

        DovalineTest::MemoryFileGroup::files().clear();

        this->logger().clear();
    }

    void TextTestEnvironment::put( const std::string & _path, const std::string & _bytes ) const
    {
        // Files go under the pak subfolder of the test folder; missing directories are created and
        // an existing file is overwritten.
        std::filesystem::path path = m_services->folders.folder() / "pak" / _path;
        std::filesystem::create_directories( path.parent_path() );

        std::ofstream file( path, std::ios::binary | std::ios::trunc );
        file.write( _bytes.data(), static_cast<std::streamsize>(_bytes.size()) );
    }

    void TextTestEnvironment::putShort( const std::string & _path, const std::string & _bytes ) const
    {
        // Keyed with "short/" in front, the folder given when shortpak was mounted.
        DovalineTest::MemoryFileGroup::files()["short/" + _path] = _bytes;
    }

    Node * TextTestEnvironment::createNode( const char * _type ) const
    {
        return Helper::getService<NodeServiceInterface>( this->provider() )->createNode( this->cs( _type ) );
    }

    void writeTestFont( const std::string & _prefix, const std::string & _chars, bool _outline )
    {
        // Each glyph advances 10 and takes an 8 by 10 cell of the image by its index: the third
        // char has rect "16 0 8 10".
        std::string xml = "<font type=\"GHL\">\n<description size=\"10\"/>\n<metrics ascender=\"8\" height=\"10\" descender=\"-2\"/>\n";

        for( std::size_t index = 0; index != _chars.size(); ++index )
        {
            std::string id( 1, _chars[index] );
            // A double quote would end the attribute, so it is escaped.
            if( id == "\"" )
            {
                id = "&quot;";
            }

            xml += "<char id=\"" + id + "\" advance=\"10\" offset=\"0 8\" rect=\"" + std::to_string( index * 8 ) + " 0 8 10\"";

            // Only 'A' carries kerning: -2 before 'V'.
            if( _chars[index] == 'A' )
            {
                xml += "><kerning id=\"V\" advance=\"-2\"/></char>\n";
            }
            else
            {
                xml += "/>\n";
            }
        }

        xml += "</font>\n";

        TextTestEnvironment & env = TextTestEnvironment::get();
        env.put( _prefix + ".xml", xml );

        DovalineTest::PngImage image;
        // 256 pixels wide holds 32 glyph cells of 8; every byte 255 makes each RGBA pixel opaque
        // white.
        image.width = 256;
        image.height = 16;
        image.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        image.rows.assign( std::size_t( image.width ) * image.height * 4, 255 );

        env.put( _prefix + ".png", DovalineTest::writePngFile( image ) );

        // The outline image is an identical copy.
        if( _outline == true )
        {
            env.put( _prefix + "_outline.png", DovalineTest::writePngFile( image ) );
        }
    }

    std::string testFontsIni( const std::string & _name, const std::string & _prefix, bool _outline, const std::string & _extra, const std::string & _default )
    {
        // For name "F", prefix "f", no outline, no default and no extra, this yields
        // "[GAME_FONTS]\nFont = F\n[F]\nGlyph = f.xml\nImage = f.png\n".
        std::string ini = "[GAME_FONTS]\nFont = " + _name + "\n";

        if( _default.empty() == false )
        {
            ini += "Default = " + _default + "\n";
        }

        ini += "[" + _name + "]\nGlyph = " + _prefix + ".xml\nImage = " + _prefix + ".png\n";

        if( _outline == true )
        {
            ini += "Outline = " + _prefix + "_outline.png\n";
        }

        // _extra is appended verbatim after the font's section, so it can add keys to that section
        // or begin new ones.
        return ini + _extra;
    }
}
