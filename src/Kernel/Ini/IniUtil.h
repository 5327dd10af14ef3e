#pragma once

#include "Foundation/AspectRatioViewports.h"
#include "Foundation/ColourValue.h"
#include "Foundation/Resolution.h"
#include "Foundation/String.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/ini.h"
#include "Foundation/tessel/stl_allocator.h"
#include "Foundation/tessel/map.h"

#include "Interface/File/InputStreamInterface.h"
#include "Interface/File/OutputStreamInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    typedef std::vector<tessel::const_string, tessel::stl_allocator<tessel::const_string>> TVectorConstString;

    namespace IniUtil
    {
        // Every INI file is read into one of these: the parsed table and the text it points into.
        struct IniStore
        {
            static constexpr uint32_t buffer_size = 16384;

            tessel::ini ini;
            char buffer[buffer_size];
        };

        // Reads the whole stream into the store's buffer and parses it; earlier entries are dropped.
        // A stream of buffer_size bytes or more, a short read and a text that does not parse fail
        // with a log line.
        bool loadIni( IniStore & _ini, const InputStreamInterfacePtr & _stream, ServiceProviderInterface * _serviceProvider );

        // Stores the pointers, not copies: the texts must outlive the store.
        bool setIniValue( IniStore & _ini, const char * _section, const char * _key, const char * _value, ServiceProviderInterface * _serviceProvider );

        // Each getter changes _value only on success; a missing key is false without a log line.
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, String & _value );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, WString & _value, ServiceProviderInterface * _serviceProvider );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, tessel::const_string & _value, ServiceProviderInterface * _serviceProvider );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, bool & _value );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, int32_t & _value );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, uint32_t & _value );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, float & _value );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, Resolution & _value, ServiceProviderInterface * _serviceProvider );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, ColourValue & _value, ServiceProviderInterface * _serviceProvider );

        // Every value of a repeated key, appended in file order.
        bool getIniValues( const IniStore & _ini, const char * _section, const char * _key, TVectorString & _values );
        bool getIniValues( const IniStore & _ini, const char * _section, const char * _key, TVectorConstString & _values, ServiceProviderInterface * _serviceProvider );

        // A value that does not convert is appended as an empty string.
        bool getIniValues( const IniStore & _ini, const char * _section, const char * _key, TVectorWString & _values, ServiceProviderInterface * _serviceProvider );
        bool getIniValues( const IniStore & _ini, const char * _section, const char * _key, TVectorAspectRatioViewports & _values, ServiceProviderInterface * _serviceProvider );

        // Every setting of the section, keys as const strings and values as UTF-16; the first
        // occurrence of a key wins. Pairs made before a failure stay.
        bool getIniAllSettings( const IniStore & _ini, const char * _section, tessel::map<tessel::const_string, WString> & _settings, ServiceProviderInterface * _serviceProvider );

        // A header line as given, brackets included, then a line feed.
        bool writeIniSection( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const char * _text, uint32_t _length );

        // "key = value" and a line feed. A value that would read back otherwise (";" or "#" in it,
        // blanks or a quote in front) is written between quotes. A value that cannot be written
        // so that it reads back (a line break, both kinds of quote where quoting is needed, more
        // than 511 bytes of UTF-8) writes nothing and fails with a log line.
        bool writeIniSetting( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const char * _key, const WString & _value );

        // The same for a value already in UTF-8 (_value[_length] is its terminator), of any length.
        bool writeIniSettingText( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const char * _key, const char * _value, uint32_t _length );
    }
}
