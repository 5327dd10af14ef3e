/*
 * Typed reads and writes over a parsed INI table held in an IniStore. Each getter fetches the raw
 * text with getSettingValue, parses it with sscanf, and writes the output only after a full parse,
 * so a caller can preset a default and keep it on any failure. A missing key returns false with no
 * log line. A malformed resolution, colour or viewport entry is logged through the service
 * provider, while a malformed scalar is not. The multi-value readers walk a repeated key by index
 * from zero to countSettingValues.
 */
#include "Foundation/Ini/IniUtil.h"

#include "Foundation/Log/Logger.h"

#include <cstdio>

namespace Tavik
{
    namespace IniUtil
    {
        namespace
        {
            // The scale of colour channels in files, 0 to 255, to that of ColourValue.
            constexpr float s_oneOver255 = 0.003921569f;
        }

        bool setIniValue( IniStore & _ini, const char * _section, const char * _key, const char * _value, ServiceProviderInterface * _serviceProvider )
        {
            // A false return from the table is reported with all three texts, so the log shows
            // which write was refused.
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
            // A null pointer means the section or key is absent, which is distinct from a present
            // but empty value.
            const char * value = _ini.ini.getSettingValue( _section, _key );
            if( value == nullptr )
            {
                return false;
            }

            // This copies the text, so the result does not depend on the store's buffer staying
            // alive.
            _value.assign( value );

            return true;
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, bool & _value )
        {
            const char * value = _ini.ini.getSettingValue( _section, _key );
            if( value == nullptr )
            {
                return false;
            }

            int number;
            // "%d" skips leading blanks and stops at the first non-digit, so "1abc" reads as 1,
            // while a word such as "true" fails the parse and returns false.
            if( std::sscanf( value, "%d", &number ) != 1 )
            {
                return false;
            }

            // Any nonzero integer is true: "0" gives false, while "2" or "-1" gives true.
            _value = (number != 0);

            return true;
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, int32_t & _value )
        {
            const char * value = _ini.ini.getSettingValue( _section, _key );
            if( value == nullptr )
            {
                return false;
            }

            int number;
            if( std::sscanf( value, "%d", &number ) != 1 )
            {
                return false;
            }

            _value = number;

            return true;
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, uint32_t & _value )
        {
            const char * value = _ini.ini.getSettingValue( _section, _key );
            if( value == nullptr )
            {
                return false;
            }

            unsigned int number;
            // "%u" is used to match the unsigned output type, and the parsed number is then
            // assigned to _value.
            if( std::sscanf( value, "%u", &number ) != 1 )
            {
                return false;
            }

            _value = number;

            return true;
        }

        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, float & _value )
        {
            const char * value = _ini.ini.getSettingValue( _section, _key );
            if( value == nullptr )
            {
                return false;
            }

            float number;
            if( std::sscanf( value, "%f", &number ) != 1 )
            {
                return false;
            }

            _value = number;

            return true;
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
            // Width and height are separated by whitespace, as in "1024 768". The parse must fill
            // both numbers, so a value with only one number is logged and rejected.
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
            // All four channels are required and read in the order r g b a, on the 0 to 255 scale
            // used in files.
            if( std::sscanf( value, "%f %f %f %f", &r, &g, &b, &a ) != 4 )
            {
                LOGGER_ERROR( _serviceProvider )("getIniValue section %s key %s value %s invalid parse ColourValue"
                    , _section
                    , _key
                    , value
                    );

                return false;
            }

            // Each channel is scaled by 1/255, so "255 128 0 255" becomes 1.0, about 0.502, 0.0
            // and 1.0. Alpha is passed as the first constructor argument.
            _value = ColourValue( a * s_oneOver255, r * s_oneOver255, g * s_oneOver255, b * s_oneOver255 );

            return true;
        }

        bool getIniValues( const IniStore & _ini, const char * _section, const char * _key, TVectorString & _values )
        {
            // With a count of zero nothing is appended. The vector is not cleared first, so
            // earlier contents stay, and this overload always returns true.
            uint32_t count = _ini.ini.countSettingValues( _section, _key );
            for( uint32_t index = 0; index != count; ++index )
            {
                _values.emplace_back( _ini.ini.getSettingValues( _section, _key, index ) );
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
                // Each entry holds six floats: the aspect width and height, then the viewport's
                // begin x and y and its end x and y.
                if( std::sscanf( value, "%f %f %f %f %f %f", &entry.width, &entry.height, &beginX, &beginY, &endX, &endY ) != 6 )
                {
                    LOGGER_ERROR( _serviceProvider )("getIniValue section %s key %s value %s invalid parse aspect ration"
                        , _section
                        , _key
                        , value
                        );

                    // The loop stops at the first bad entry, and the entries already pushed stay
                    // in _values.
                    return false;
                }

                entry.viewport = Viewport( beginX, beginY, endX, endY );

                _values.push_back( entry );
            }

            return true;
        }
    }
}
