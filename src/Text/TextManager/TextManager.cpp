/*
 * Runs the text service. loadResource reads a texts file into a pak that it keeps, then scans the
 * pak, turning each valid Text element into an entry found by its Key. loadFonts reads an ini
 * file, builds each font it lists from a glyph file, an image and optional settings, and records
 * the default font name. Entries live in a tree ordered through KeyOf, fonts in a map by name, and
 * the paks in a list that outlives the entries. validate checks, after loading, that the default
 * font and every font an entry names exist. getFont and releaseFont raise and lower a font's
 * reference count in pairs.
 */
#include "Text/TextManager/TextManager.h"

#include "Text/TextUtf8/TextUtf8.h"
#include "Text/TextFile/TextFile.h"
#include "Text/TextXmlScanner/TextXmlScanner.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/File/InputStreamInterface.h"
#include "Interface/Kernel/StringizeServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <cstdio>
#include <cstring>
#include <memory>

SERVICE_FACTORY( TextService, Tavik::TextServiceInterface, Tavik::TextManager )

namespace Tavik
{
    namespace
    {
        // Gives the tree the key of an entry, so find and insert order and compare entries by
        // their Key.
        struct KeyOf
        {
            const tessel::const_string & operator () ( const TextEntry & _entry ) const
            {
                return _entry.getKey();
            }
        };

        // The "Text" elements of one texts file. Keys, values and font names point into the
        // file's buffer, which the service keeps.
        class TextFileReader
            : public TextXmlListener
        {
        public:
            // The pak and path are held by reference, so the reader must not outlive the caller's
            // strings; loadResource keeps it as a local for that reason.
            TextFileReader( TextManager * _textManager, ServiceProviderInterface * _serviceProvider, const tessel::const_string & _pak, const tessel::const_string & _path )
                : m_textManager( _textManager )
                , m_serviceProvider( _serviceProvider )
                , m_stringizeService( Helper::getService<StringizeServiceInterface>( _serviceProvider ) )
                , m_pak( _pak )
                , m_path( _path )
            {
            }

        protected:
            // Elements are checked in this order: malformed ones are logged and dropped, anything
            // other than a Text with attributes is ignored, a Text with attributes that were
            // passed over is dropped whole, and an unusual one is logged but still read.
            void onXmlElement( const char * _name, const tessel::xml_attributes & _attributes, const TextXmlFlaws & _flaws ) override
            {
                // What a broken quote leaves would show on screen ("Start Font=" for "Start").
                if( _flaws.malformed == true )
                {
                    Helper::logMalformedElement( m_serviceProvider, "TextManager::loadResource", m_pak, m_path, _name, _flaws );

                    return;
                }

                if( std::strcmp( _name, "Text" ) != 0 || _attributes.count == 0 )
                {
                    return;
                }

                if( _flaws.passedOver != 0 )
                {
                    LOGGER_ERROR( m_serviceProvider )("TextManager::loadResource %s:%s invalid text with more than %u attributes"
                        , m_pak.c_str()
                        , m_path.c_str()
                        , tessel::xml_attributes_max
                        );

                    return;
                }

                // Read as written, but likely not as meant by hand: worth a look.
                if( _flaws.unusual == true )
                {
                    Helper::logUnusualElement( m_serviceProvider, "TextManager::loadResource", m_pak, m_path, _name, _flaws );
                }

                // The key shown in the log lines is whatever Key attribute was read so far, so an
                // attribute written before Key logs an empty key.
                TextEntryDesc desc;
                bool isOverride = false;

                // Attributes are applied in the order written, so a repeated attribute leaves its
                // last value.
                for( std::uint32_t index = 0; index != _attributes.count; ++index )
                {
                    const char * name = _attributes.names[index];
                    const char * text = _attributes.values[index];

                    if( std::strcmp( name, "Key" ) == 0 )
                    {
                        this->stringize_( text, desc.key );
                    }
                    else if( std::strcmp( name, "Value" ) == 0 )
                    {
                        this->readValue_( desc.key, text, desc.value );
                    }
                    else if( std::strcmp( name, "Font" ) == 0 )
                    {
                        this->stringize_( text, desc.font );
                        desc.params |= EFP_FONT;
                    }
                    else if( std::strcmp( name, "CharOffset" ) == 0 )
                    {
                        this->readFloat_( desc.key, "charOffset", text, desc.charOffset, EFP_CHAR_OFFSET, desc.params );
                    }
                    else if( std::strcmp( name, "LineOffset" ) == 0 )
                    {
                        this->readFloat_( desc.key, "lineOffset", text, desc.lineOffset, EFP_LINE_OFFSET, desc.params );
                    }
                    else if( std::strcmp( name, "MaxLength" ) == 0 )
                    {
                        this->readFloat_( desc.key, "MaxLength", text, desc.maxLength, EFP_MAX_LENGTH, desc.params );
                    }
                    else if( std::strcmp( name, "Color" ) == 0 )
                    {
                        this->readColor_( desc.key, "Color", text, desc.colorFont, EFP_COLOR_FONT, desc.params );
                    }
                    else if( std::strcmp( name, "ColorOutline" ) == 0 )
                    {
                        this->readColor_( desc.key, "ColorOutline", text, desc.colorOutline, EFP_COLOR_OUTLINE, desc.params );
                    }
                    else if( std::strcmp( name, "Override" ) == 0 )
                    {
                        int number = 0;
                        // If the number does not read, it stays 0 and the entry does not override.
                        if( std::sscanf( text, "%d", &number ) != 1 )
                        {
                            this->logRead_( desc.key, "Override", text );
                        }

                        isOverride = number != 0;
                    }
                    else
                    {
                        // An unknown attribute is logged and skipped, and the rest of the element
                        // is still read.
                        LOGGER_ERROR( m_serviceProvider )("TextManager::loadResource %s:%s invalid tag %s for text %s"
                            , m_pak.c_str()
                            , m_path.c_str()
                            , name
                            , desc.key.c_str()
                            );
                    }
                }

                // Every Text element that gets this far is added, even one that had no Key
                // attribute.
                m_textManager->addTextEntry( desc, isOverride );
            }

        protected:
            void stringize_( const char * _text, tessel::const_string & _cstr )
            {
                // Without a stringize service, the target keeps whatever value it had.
                if( m_stringizeService == nullptr )
                {
                    return;
                }

                m_stringizeService->stringize( _text, static_cast<std::size_t>(-1), true, _cstr );
            }

            void readValue_( const tessel::const_string & _key, const char * _text, tessel::const_string & _value )
            {
                // The whole value is checked for invalid UTF-8 before it is stored, so later
                // layout gets only decodable text.
                std::size_t length = std::strlen( _text );
                const char * end = _text + length;
                const char * invalid = Helper::utf8FindInvalid( _text, end );

                if( invalid == end )
                {
                    this->stringize_( _text, _value );
                }
                else
                {
                    LOGGER_ERROR( m_serviceProvider )("TextManager::loadResource %s:%s invalid read text key %s value |%s| invalid utf8 char |%s|"
                        , m_pak.c_str()
                        , m_path.c_str()
                        , _key.c_str()
                        , _text
                        , invalid
                        );

                    String repaired;
                    // The repaired copy lives only in this local string, so it is handed to the
                    // service with its own length.
                    Helper::utf8Repair( _text, end, repaired );

                    LOGGER_ERROR( m_serviceProvider )("replace to |%s|"
                        , repaired.c_str()
                        );

                    // The one value that owns its bytes.
                    if( m_stringizeService != nullptr )
                    {
                        m_stringizeService->stringize( repaired.c_str(), repaired.size(), false, _value );
                    }
                }

                // An empty value is logged but still stored with the entry.
                if( _value.size() == 0 )
                {
                    LOGGER_ERROR( m_serviceProvider )("TextManager::loadResource %s:%s invalid text key %s value is empty"
                        , m_pak.c_str()
                        , m_path.c_str()
                        , _key.c_str()
                        );
                }
            }

            // A number that does not read counts as 0, and the text still gives the setting: it
            // overrides the font and the field as a number read would.
            void readFloat_( const tessel::const_string & _key, const char * _what, const char * _text, float & _number, std::uint32_t _bit, std::uint32_t & _params )
            {
                float number = 0.f;
                if( std::sscanf( _text, "%f", &number ) != 1 )
                {
                    this->logRead_( _key, _what, _text );
                }

                _number = number;
                _params |= _bit;
            }

            // Likewise a colour: what reads is applied, and a component that does not keeps the
            // default white's 1, so that "1 0 0" is opaque red and a name is white, not unseen.
            void readColor_( const tessel::const_string & _key, const char * _what, const char * _text, ColourValue & _color, std::uint32_t _bit, std::uint32_t & _params )
            {
                // Each component starts at white's value, so sscanf overwrites only the components
                // it actually reads.
                const ColourValue white;
                float r = white.getR();
                float g = white.getG();
                float b = white.getB();
                float a = white.getA();
                if( std::sscanf( _text, "%f %f %f %f", &r, &g, &b, &a ) != 4 )
                {
                    this->logRead_( _key, _what, _text );
                }

                // ColourValue takes alpha first, so the order read from the text, r g b a, is
                // rearranged here.
                _color = ColourValue( a, r, g, b );
                _params |= _bit;
            }

            void logRead_( const tessel::const_string & _key, const char * _what, const char * _text )
            {
                LOGGER_ERROR( m_serviceProvider )("TextManager::loadResource %s:%s invalid read for text %s %s %s"
                    , m_pak.c_str()
                    , m_path.c_str()
                    , _key.c_str()
                    , _what
                    , _text
                    );
            }

        protected:
            TextManager * m_textManager;
            ServiceProviderInterface * m_serviceProvider;
            StringizeServiceInterface * m_stringizeService;
            const tessel::const_string & m_pak;
            const tessel::const_string & m_path;
        };
    }

    TextManager::TextManager()
    {
    }

    TextManager::~TextManager()
    {
        this->clear_();
    }

    bool TextManager::initialize()
    {
        return true;
    }

    void TextManager::finalize()
    {
        this->clear_();
    }

    // Both the destructor and finalize call this, so a second call finds every container already
    // empty.
    void TextManager::clear_()
    {
        // Texts point into the files' buffers: they go first.
        m_entries.clear();

        m_fonts.clear();

        m_paks.clear();
    }

    bool TextManager::loadResource( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path )
    {
        // A pak whose file does not read is dropped here and never added to the list.
        TextLocalePakPtr pak = m_factoryTextLocalePak.createObject();

        if( pak->initialize( m_serviceProvider, _locale, _pakName, _path ) == false )
        {
            return false;
        }

        // The pak is kept before scanning and stays even if the scan fails, so the entries already
        // added keep valid strings.
        m_paks.push_back( pak );

        TextFileReader reader( this, m_serviceProvider, _pakName, _path );

        // The size passed leaves out the trailing NUL.
        return Helper::scanTextFile( m_serviceProvider, "TextManager::loadResource", _pakName, _path, pak->getMemory(), static_cast<std::uint32_t>(pak->getSize()), &reader );
    }

    void TextManager::addTextEntry( const TextEntryDesc & _desc, bool _isOverride )
    {
        TextEntry * entry = m_entries.find( _desc.key, KeyOf() );

        // A new key gets a node from the tree, filled before insert, so the tree only ever sees an
        // entry that has its key.
        if( entry == nullptr )
        {
            entry = m_entries.createNode();
            entry->initialize( _desc );

            m_entries.insert( entry, KeyOf() );

            return;
        }

        // An override refills the existing entry in place, so pointers to it handed out earlier
        // stay valid.
        if( _isOverride == true )
        {
            entry->initialize( _desc );

            return;
        }

        // Otherwise the first entry stays as it was, and the log shows the text that was kept.
        LOGGER_ERROR( m_serviceProvider )("TextManager::addTextEntry: duplicate key found %s with text:"
            , _desc.key.c_str()
            );

        LOGGER_ERROR( m_serviceProvider )("'%s'"
            , entry->getValue().c_str()
            );
    }

    bool TextManager::existText( const tessel::const_string & _key, const TextEntryInterface ** _entry ) const
    {
        const TextEntry * entry = m_entries.find( _key, KeyOf() );

        if( entry == nullptr )
        {
            return false;
        }

        // _entry is optional, which lets a caller ask only whether the key exists.
        if( _entry != nullptr )
        {
            *_entry = entry;
        }

        return true;
    }

    const TextEntryInterface * TextManager::getTextEntry( const tessel::const_string & _key ) const
    {
        const TextEntry * entry = m_entries.find( _key, KeyOf() );

        if( entry == nullptr )
        {
            // A miss is logged here but not in existText, which is the quiet check.
            LOGGER_ERROR( m_serviceProvider )("TextManager::getTextEntry: TextManager can't find string associated with key - '%s'"
                , _key.c_str()
                );

            return nullptr;
        }

        return entry;
    }

    bool TextManager::loadFonts( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        InputStreamInterfacePtr stream;
        // A missing file service leaves the stream null, so it is reported as a file that would
        // not open.
        if( fileService != nullptr )
        {
            stream = fileService->openInputFile( _pakName, _path, false );
        }

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("TextManager::loadFonts Invalid open settings %s"
                , _path.c_str()
                );

            return false;
        }

        // The ini store lives on the heap and is freed on every return.
        std::unique_ptr<IniUtil::IniStore> ini( new IniUtil::IniStore );

        if( IniUtil::loadIni( *ini, stream, m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextManager::loadFonts Invalid load settings %s"
                , _path.c_str()
                );

            return false;
        }

        TVectorConstString fonts;
        IniUtil::getIniValues( *ini, "GAME_FONTS", "Font", fonts, m_serviceProvider );

        // Fonts load in the listed order. The first one that fails ends the call, leaving the
        // fonts before it in the map and the default name unread.
        for( const tessel::const_string & name : fonts )
        {
            if( this->loadFont_( _locale, _pakName, _path, *ini, name ) == false )
            {
                return false;
            }
        }

        // The default name is read only after every listed font has loaded, and it is checked
        // later by validate.
        IniUtil::getIniValue( *ini, "GAME_FONTS", "Default", m_defaultFontName, m_serviceProvider );

        return true;
    }

    bool TextManager::loadFont_( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path, const IniUtil::IniStore & _ini, const tessel::const_string & _name )
    {
        const char * section = _name.c_str();

        // Each listed font needs a section of its own name in the same ini file.
        if( _ini.ini.hasSection( section ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextManager::loadFonts invalid %s:%s section for FONT %s"
                , _pakName.c_str()
                , _path.c_str()
                , section
                );

            return false;
        }

        // The font is made before the required keys are checked; on any failure below it is
        // dropped without being added to the map.
        TextFontPtr font = m_factoryTextFont.createObject();

        font->setServiceProvider( m_serviceProvider );
        font->setName( _name );

        tessel::const_string glyphPath;
        // Glyph and Image are required. Outline, the two colours and the two offsets are optional,
        // and each is applied only when it reads.
        if( IniUtil::getIniValue( _ini, section, "Glyph", glyphPath, m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextManager::loadFonts invalid %s:%s font %s don't setup Glyph"
                , _pakName.c_str()
                , _path.c_str()
                , section
                );

            return false;
        }

        TextGlyphPtr glyph = m_factoryTextGlyph.createObject();

        // The glyph file is looked up in the same pak as the ini file.
        if( glyph->initialize( m_serviceProvider, _locale, _pakName, glyphPath ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextManager::loadFonts invalid %s:%s font %s don't load Glyph %s"
                , _pakName.c_str()
                , _path.c_str()
                , section
                , glyphPath.c_str()
                );

            return false;
        }

        font->setGlyph( glyph );

        tessel::const_string imagePath;
        if( IniUtil::getIniValue( _ini, section, "Image", imagePath, m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextManager::loadFonts invalid %s:%s font %s dont setup Image"
                , _pakName.c_str()
                , _path.c_str()
                , section
                );

            return false;
        }

        tessel::const_string outlinePath;
        IniUtil::getIniValue( _ini, section, "Outline", outlinePath, m_serviceProvider );

        font->setTexturePath( _pakName, imagePath, outlinePath );

        ColourValue colorFont;
        if( IniUtil::getIniValue( _ini, section, "ColorFont", colorFont, m_serviceProvider ) == true )
        {
            font->setColorFont( colorFont );
        }

        ColourValue colorOutline;
        if( IniUtil::getIniValue( _ini, section, "ColorOutline", colorOutline, m_serviceProvider ) == true )
        {
            font->setColorOutline( colorOutline );
        }

        float lineOffset = 0.f;
        if( IniUtil::getIniValue( _ini, section, "LineOffset", lineOffset ) == true )
        {
            font->setLineOffset( lineOffset );
        }

        float charOffset = 0.f;
        if( IniUtil::getIniValue( _ini, section, "CharOffset", charOffset ) == true )
        {
            font->setCharOffset( charOffset );
        }

        // A name declared before keeps its first font.
        m_fonts.insert( _name, font );

        return true;
    }

    bool TextManager::existFont( const tessel::const_string & _name, TextFontInterfacePtr & _font ) const
    {
        const TextFontPtr * font = m_fonts.find( _name );

        if( font == nullptr )
        {
            // A miss also clears _font, so the caller never keeps a font from an earlier call.
            _font = nullptr;

            return false;
        }

        _font = *font;

        return true;
    }

    TextFontInterfacePtr TextManager::getFont( const tessel::const_string & _name )
    {
        const TextFontPtr * font = m_fonts.find( _name );

        if( font == nullptr )
        {
            return nullptr;
        }

        // A font whose count cannot be raised is reported as not found, although it stays in the
        // map.
        if( (*font)->incrementReference() == false )
        {
            return nullptr;
        }

        return *font;
    }

    void TextManager::releaseFont( const TextFontInterfacePtr & _font )
    {
        // A null font is ignored, so releasing the result of a failed getFont does nothing.
        if( _font == nullptr )
        {
            return;
        }

        // Every font is made by this service.
        TextFont * font = static_cast<TextFont *>(_font.get());

        font->decrementReference();
    }

    void TextManager::visitFonts( VisitorTextFontInterface * _visitor )
    {
        m_fonts.foreach( [_visitor]( const tessel::const_string &, const TextFontPtr & _font )
        {
            // Each font is passed to the visitor as the interface pointer type it expects.
            TextFontInterfacePtr font = _font;

            _visitor->visit( font );
        } );
    }

    const tessel::const_string & TextManager::getDefaultFontName() const
    {
        return m_defaultFontName;
    }

    bool TextManager::validate()
    {
        bool successful = true;

        // Only a scratch out-parameter for existFont; its value is never used.
        TextFontInterfacePtr font;

        // A default font is checked only when one was named, and an empty name passes.
        if( m_defaultFontName.size() != 0 && this->existFont( m_defaultFontName, font ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextManager::validate not found default font %s"
                , m_defaultFontName.c_str()
                );

            successful = false;
        }

        // Every entry is checked, not just up to the first failure, so one call logs all the
        // missing fonts; an entry without a font name passes.
        m_entries.foreach( [this, &font, &successful]( TextEntry * _entry )
        {
            const tessel::const_string & fontName = _entry->getFont();

            if( fontName.size() == 0 || this->existFont( fontName, font ) == true )
            {
                return;
            }

            LOGGER_ERROR( m_serviceProvider )("TextManager::loadResource not found font %s for text %s"
                , fontName.c_str()
                , _entry->getKey().c_str()
                );

            successful = false;
        } );

        return successful;
    }
}
