/*
 * Reads settings files into an IniStore and writes settings back as text. loadIni copies the whole
 * stream into the store's fixed buffer and lets the parser in _ini.ini index it, and the values
 * the parser hands out point into that buffer. The getIniValue overloads look up one value and
 * turn it into text, wide text, an interned string, a number, a resolution or a colour;
 * getIniValues does the same for each value of a repeated key and appends the results. The writers
 * build lines of the form key = value and quote a value when the reader would otherwise change it.
 */
#include "Kernel/Ini/IniUtil.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include "Interface/Kernel/StringizeServiceInterface.h"
#include "Interface/Kernel/UnicodeServiceInterface.h"

#include <cstdio>
#include <cstring>

namespace Tavik
{
    namespace IniUtil
    {
        namespace
        {
            // The scale of colour channels in files, 0 to 255, to that of ColourValue.
            constexpr float s_oneOver255 = 0.003921569f;

            // A written value's UTF-8 form, with its terminating zero.
            constexpr uint32_t s_settingValueBuffer = 512;

            // Interns _length bytes of _text into _value; false when there is no stringize
            // service.
            bool s_stringize( ServiceProviderInterface * _serviceProvider, const char * _text, std::size_t _length, tessel::const_string & _value )
            {
                StringizeServiceInterface * stringizeService = Helper::getService<StringizeServiceInterface>( _serviceProvider );
                if( stringizeService == nullptr )
                {
                    return false;
                }

                return stringizeService->stringize( _text, _length, false, _value );
            }

            // One number of the setting, read with _format; _number is left alone when there is none.
            template<class T>
            bool s_scanSetting( const IniStore & _ini, const char * _section, const char * _key, const char * _format, T & _number )
            {
                const char * value = _ini.ini.getSettingValue( _section, _key );
                if( value == nullptr )
                {
                    return false;
                }

                T number;
                // Reading into a local leaves _number untouched when the text holds no number;
                // text after the number is ignored, so "12px" still reads as 12.
                if( std::sscanf( value, _format, &number ) != 1 )
                {
                    return false;
                }

                _number = number;

                return true;
            }

            bool s_write( const OutputStreamInterfacePtr & _stream, const char * _text, std::size_t _length )
            {
                // The length is narrowed to the 32-bit size that the stream's write takes.
                return _stream->write( _text, static_cast<uint32_t>(_length) );
            }

            // The quote that keeps the value whole when it is read back: 0 when none is needed,
            // -1 when none can.
            int s_settingQuote( const char * _value )
            {
                // Unquoted, the reader cuts at ";" or "#", skips white space after "=", and takes a
                // leading quote for the start of a quoted value.
                bool needed = std::strpbrk( _value, ";#" ) != nullptr
                    || (_value[0] != '\0' && std::strchr( " \t\v\f\"'", _value[0] ) != nullptr);

                // An empty value, or one that starts with neither white space nor a quote and
                // holds no ";" or "#", is written bare.
                if( needed == false )
                {
                    return 0;
                }

                // Double quotes come first: "a;b" gets them, a value like say "hi"; ok already
                // holds one and gets single quotes, and a value holding both kinds gets -1.
                if( std::strchr( _value, '"' ) == nullptr )
                {
                    return '"';
                }

                if( std::strchr( _value, '\'' ) == nullptr )
                {
                    return '\'';
                }

                return -1;
            }
        }

        bool loadIni( IniStore & _ini, const InputStreamInterfacePtr & _stream, ServiceProviderInterface * _serviceProvider )
        {
            uint32_t size = _stream->size();
            // One byte of the buffer is kept for the terminating zero, so a file of exactly
            // buffer_size bytes is already refused.
            if( size >= IniStore::buffer_size )
            {
                LOGGER_ERROR( _serviceProvider )("IniUtil::loadIni ini size %d max %d"
                    , size
                    , IniStore::buffer_size
                    );

                return false;
            }

            // Only what was read is parsed: nothing of an earlier text can be mistaken for this one.
            uint32_t read = _stream->read( _ini.buffer, size );
            // A stream that reports more than was asked is clamped, so the zero still lands inside
            // the buffer.
            if( read > size )
            {
                read = size;
            }

            _ini.buffer[read] = '\0';

            if( read != size )
            {
                LOGGER_ERROR( _serviceProvider )("IniUtil::loadIni ini read %u of %u bytes"
                    , read
                    , size
                    );

                // The buffer now holds other text: no earlier entry may point into it.
                char empty[] = "";
                _ini.ini.load( empty );

                return false;
            }

            // A parse error is logged with the parser's own error text.
            if( _ini.ini.load( _ini.buffer ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("IniUtil::loadIni ini invalid load '%s'"
                    , _ini.ini.getError()
                    );

                return false;
            }

            return true;
        }

        bool setIniValue( IniStore & _ini, const char * _section, const char * _key, const char * _value, ServiceProviderInterface * _serviceProvider )
        {
            if( _ini.ini.setSettingValue( _section, _key, _value ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("setIniValue invalid set section %s key %s value %s"
                    , _section
                    , _key
                    , _value
                    );

                return false;
            }

            return true;
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, String & _value )
        {
            // A missing setting returns false and leaves _value as it was.
            const char * value = _ini.ini.getSettingValue( _section, _key );
            if( value == nullptr )
            {
                return false;
            }

            // The text is copied, so the string stays valid after the store is loaded again.
            _value.assign( value );

            return true;
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, WString & _value, ServiceProviderInterface * _serviceProvider )
        {
            const char * value = _ini.ini.getSettingValue( _section, _key );
            if( value == nullptr )
            {
                return false;
            }

            return Helper::utf8ToUnicode( _serviceProvider, value, static_cast<std::size_t>(-1), _value );
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, tessel::const_string & _value, ServiceProviderInterface * _serviceProvider )
        {
            const char * value = _ini.ini.getSettingValue( _section, _key );
            if( value == nullptr )
            {
                return false;
            }

            // The length is measured here, so the whole value up to its zero is interned.
            return s_stringize( _serviceProvider, value, std::strlen( value ), _value );
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, bool & _value )
        {
            int number;
            // The value is read as an integer: "0" gives false, "1" or "-3" gives true, and "yes"
            // fails with _value unchanged.
            if( s_scanSetting( _ini, _section, _key, "%d", number ) == false )
            {
                return false;
            }

            _value = (number != 0);

            return true;
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, int32_t & _value )
        {
            return s_scanSetting( _ini, _section, _key, "%d", _value );
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, uint32_t & _value )
        {
            // Each format matches the type of _value, so sscanf writes exactly as many bytes as
            // _value holds.
            return s_scanSetting( _ini, _section, _key, "%u", _value );
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, float & _value )
        {
            return s_scanSetting( _ini, _section, _key, "%f", _value );
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, Resolution & _value, ServiceProviderInterface * _serviceProvider )
        {
            const char * value = _ini.ini.getSettingValue( _section, _key );
            if( value == nullptr )
            {
                return false;
            }

            int width;
            int height;
            // Width and height are separated by white space, as in "1024 768"; anything after the
            // second number is ignored.
            if( std::sscanf( value, "%d %d", &width, &height ) != 2 )
            {
                LOGGER_ERROR( _serviceProvider )("getIniValue section %s key %s value %s invalid parse resolution"
                    , _section
                    , _key
                    , value
                    );

                return false;
            }

            _value.setWidth( static_cast<uint32_t>(width) );
            _value.setHeight( static_cast<uint32_t>(height) );

            return true;
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, ColourValue & _value, ServiceProviderInterface * _serviceProvider )
        {
            const char * value = _ini.ini.getSettingValue( _section, _key );
            if( value == nullptr )
            {
                return false;
            }

            float r;
            float g;
            float b;
            float a;
            // The file gives red, green, blue and alpha in that order, each from 0 to 255.
            if( std::sscanf( value, "%f %f %f %f", &r, &g, &b, &a ) != 4 )
            {
                LOGGER_ERROR( _serviceProvider )("getIniValue section %s key %s value %s invalid parse ColourValue"
                    , _section
                    , _key
                    , value
                    );

                return false;
            }

            // Each channel is scaled into ColourValue's range and passed with alpha first: "255
            // 128 0 255" gives alpha 1, red 1, green about 0.502 and blue 0.
            _value = ColourValue( a * s_oneOver255, r * s_oneOver255, g * s_oneOver255, b * s_oneOver255 );

            return true;
        }

        bool getIniValues( const IniStore & _ini, const char * _section, const char * _key, TVectorString & _values )
        {
            // Values are appended without clearing _values, and a key with no values succeeds with
            // nothing added.
            uint32_t count = _ini.ini.countSettingValues( _section, _key );
            for( uint32_t index = 0; index != count; ++index )
            {
                _values.emplace_back( _ini.ini.getSettingValues( _section, _key, index ) );
            }

            return true;
        }

        bool getIniValues( const IniStore & _ini, const char * _section, const char * _key, TVectorConstString & _values, ServiceProviderInterface * _serviceProvider )
        {
            uint32_t count = _ini.ini.countSettingValues( _section, _key );
            for( uint32_t index = 0; index != count; ++index )
            {
                const char * value = _ini.ini.getSettingValues( _section, _key, index );

                tessel::const_string cstr;
                // The interning result is not checked: a default-constructed string is appended in
                // place of a value that fails, so the count still matches the file.
                s_stringize( _serviceProvider, value, static_cast<std::size_t>(-1), cstr );

                _values.push_back( cstr );
            }

            return true;
        }

        bool getIniValues( const IniStore & _ini, const char * _section, const char * _key, TVectorWString & _values, ServiceProviderInterface * _serviceProvider )
        {
            uint32_t count = _ini.ini.countSettingValues( _section, _key );
            for( uint32_t index = 0; index != count; ++index )
            {
                const char * value = _ini.ini.getSettingValues( _section, _key, index );

                WString text;
                // A value that does not convert is kept as an empty string, so positions still
                // line up with the file's values.
                if( Helper::utf8ToUnicode( _serviceProvider, value, static_cast<std::size_t>(-1), text ) == false )
                {
                    text.clear();
                }

                _values.push_back( text );
            }

            return true;
        }

        bool getIniValues( const IniStore & _ini, const char * _section, const char * _key, TVectorAspectRatioViewports & _values, ServiceProviderInterface * _serviceProvider )
        {
            uint32_t count = _ini.ini.countSettingValues( _section, _key );
            for( uint32_t index = 0; index != count; ++index )
            {
                const char * value = _ini.ini.getSettingValues( _section, _key, index );

                AspectRatioViewports entry;
                float beginX;
                float beginY;
                float endX;
                float endY;
                // Each entry holds width, height and the viewport's begin and end points, six
                // numbers in all, such as "4 3 0 0 1 1".
                if( std::sscanf( value, "%f %f %f %f %f %f", &entry.width, &entry.height, &beginX, &beginY, &endX, &endY ) != 6 )
                {
                    LOGGER_ERROR( _serviceProvider )("getIniValue section %s key %s value %s invalid parse aspect ration"
                        , _section
                        , _key
                        , value
                        );

                    // Parsing stops at the first bad entry; entries already appended stay in
                    // _values.
                    return false;
                }

                entry.viewport = Viewport( beginX, beginY, endX, endY );

                _values.push_back( entry );
            }

            return true;
        }

        bool getIniAllSettings( const IniStore & _ini, const char * _section, tessel::map<tessel::const_string, WString> & _settings, ServiceProviderInterface * _serviceProvider )
        {
            uint32_t count = _ini.ini.countSettings( _section );
            for( uint32_t index = 0; index != count; ++index )
            {
                const char * key;
                const char * value;
                // The first failing key or value ends the walk with false; settings added before
                // it stay in the map.
                if( _ini.ini.getSettings( _section, index, key, value ) == false )
                {
                    return false;
                }

                tessel::const_string cstr;
                if( s_stringize( _serviceProvider, key, std::strlen( key ), cstr ) == false )
                {
                    return false;
                }

                WString text;
                if( Helper::utf8ToUnicode( _serviceProvider, value, static_cast<std::size_t>(-1), text ) == false )
                {
                    return false;
                }

                _settings.emplace( cstr, text );
            }

            return true;
        }

        bool writeIniSection( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const char * _text, uint32_t _length )
        {
            // The section text is written as given, followed by a line break; this code adds no
            // brackets, so the caller supplies any.
            if( s_write( _stream, _text, _length ) == false || s_write( _stream, "\n", 1 ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("IniUtil::writeIniSection invalid write section '%.*s'"
                    , static_cast<int>(_length)
                    , _text
                    );

                return false;
            }

            return true;
        }

        bool writeIniSetting( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const char * _key, const WString & _value )
        {
            // A missing unicode service fails the same way as a value that does not convert.
            UnicodeServiceInterface * unicodeService = Helper::getService<UnicodeServiceInterface>( _serviceProvider );

            // The value is converted and checked before anything is written, so that a failure
            // never leaves half a line for the next setting to run into.
            char value[s_settingValueBuffer];
            uint32_t length = 0;
            // Only s_settingValueBuffer - 1 bytes are offered, so the terminating zero always fits
            // after length bytes; a value whose UTF-8 form is longer fails.
            if( unicodeService == nullptr
                || unicodeService->unicodeToUtf8( _value.c_str(), static_cast<int32_t>(_value.size()), value, s_settingValueBuffer - 1, &length ) == false )
            {
                LOGGER_ERROR( _serviceProvider )("IniUtil::writeIniSetting key '%s' invalid convert value (%u units, at most %u bytes)"
                    , _key
                    , static_cast<uint32_t>(_value.size())
                    , s_settingValueBuffer - 1
                    );

                return false;
            }

            // writeIniSettingText compares the length with strlen, so the zero must sit right
            // after the converted bytes.
            value[length] = '\0';

            return writeIniSettingText( _serviceProvider, _stream, _key, value, length );
        }

        bool writeIniSettingText( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const char * _key, const char * _value, uint32_t _length )
        {
            // A line break would start a new line when the file is read back, and a zero inside
            // the length shows up as a shorter strlen; both are refused before anything is
            // written.
            if( std::memchr( _value, '\n', _length ) != nullptr || std::memchr( _value, '\r', _length ) != nullptr || std::strlen( _value ) != _length )
            {
                LOGGER_ERROR( _serviceProvider )("IniUtil::writeIniSetting key '%s' value holds a line break or a zero and would not read back"
                    , _key
                    );

                return false;
            }

            // Quoting is decided only once the text is known to hold no line break and no zero.
            int quote = s_settingQuote( _value );
            if( quote == -1 )
            {
                LOGGER_ERROR( _serviceProvider )("IniUtil::writeIniSetting key '%s' value '%s' needs quotes but holds both kinds"
                    , _key
                    , _value
                    );

                return false;
            }

            // Unused when quote is 0, since no quote is written then.
            char quoteText[1] = {static_cast<char>(quote)};

            // The line is written as key = value with the chosen quote on each side: key "name"
            // and value "a;b" give name = "a;b". The first piece that fails to write skips all
            // later pieces.
            bool written = s_write( _stream, _key, std::strlen( _key ) )
                && s_write( _stream, " = ", 3 )
                && (quote == 0 || s_write( _stream, quoteText, 1 ))
                && s_write( _stream, _value, _length )
                && (quote == 0 || s_write( _stream, quoteText, 1 ))
                && s_write( _stream, "\n", 1 );

            if( written == false )
            {
                LOGGER_ERROR( _serviceProvider )("IniUtil::writeIniSetting key '%s' invalid write"
                    , _key
                    );

                return false;
            }

            return true;
        }
    }
}
