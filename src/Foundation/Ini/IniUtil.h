#pragma once

#include "Foundation/Ini/AspectRatioViewports.h"
#include "Foundation/ColourValue.h"
#include "Foundation/Resolution.h"
#include "Foundation/String.h"
#include "Foundation/tessel/ini.h"

#include "Interface/ServiceProviderInterface.h"

#include <cstdint>

namespace Tavik
{
    namespace IniUtil
    {
        // Every INI file is read into one of these: the parsed table and the text it points into.
        struct IniStore
        {
            static constexpr uint32_t buffer_size = 16384;

            tessel::ini ini;
            char buffer[buffer_size];
        };

        // Stores the pointers, not copies: the texts must outlive the store.
        bool setIniValue( IniStore & _ini, const char * _section, const char * _key, const char * _value, ServiceProviderInterface * _serviceProvider );

        // Each getter changes _value only on success; a missing key is false without a log line.
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, String & _value );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, bool & _value );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, int32_t & _value );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, uint32_t & _value );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, float & _value );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, Resolution & _value, ServiceProviderInterface * _serviceProvider );
        bool getIniValue( const IniStore & _ini, const char * _section, const char * _key, ColourValue & _value, ServiceProviderInterface * _serviceProvider );

        // Every value of a repeated key, appended in file order.
        bool getIniValues( const IniStore & _ini, const char * _section, const char * _key, TVectorString & _values );
        bool getIniValues( const IniStore & _ini, const char * _section, const char * _key, TVectorAspectRatioViewports & _values, ServiceProviderInterface * _serviceProvider );
    }
}
