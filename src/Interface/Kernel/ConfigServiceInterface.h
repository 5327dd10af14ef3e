#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/AspectRatioViewports.h"
#include "Foundation/tessel/map.h"
#include "Foundation/Resolution.h"
#include "Foundation/String.h"

#include <cstdint>

namespace Tavik
{
    // The game configuration, read once at start-up. Every getter takes the caller's default and
    // returns it for a missing key or a text that does not parse.
    class ConfigServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ConfigService" )

    public:
        virtual bool loadConfig( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) = 0;

        // The three texts are kept, not copied: they must live as long as the service.
        virtual bool setValue( const char * _section, const char * _key, const char * _value ) = 0;

    public:
        virtual bool getValue( const char * _section, const char * _key, bool _default ) const = 0;
        virtual std::int32_t getValue( const char * _section, const char * _key, std::int32_t _default ) const = 0;
        virtual std::uint32_t getValue( const char * _section, const char * _key, std::uint32_t _default ) const = 0;
        virtual float getValue( const char * _section, const char * _key, float _default ) const = 0;
        virtual String getValue( const char * _section, const char * _key, const char * _default ) const = 0;
        virtual WString getValue( const char * _section, const char * _key, const char16_t * _default ) const = 0;
        virtual tessel::const_string getValue( const char * _section, const char * _key, const tessel::const_string & _default ) const = 0;
        virtual Resolution getValue( const char * _section, const char * _key, const Resolution & _default ) const = 0;

    public:
        virtual bool getValues( const char * _section, const char * _key, TVectorAspectRatioViewports & _values ) const = 0;
        virtual bool getValues( const char * _section, const char * _key, TVectorWString & _values ) const = 0;
        virtual bool getValues( const char * _section, const char * _key, TVectorString & _values ) const = 0;

    public:
        virtual bool getSection( const char * _section, tessel::map<tessel::const_string, WString> & _values ) const = 0;
    };
}

SERVICE_EXTERN( ConfigService, Tavik::ConfigServiceInterface )
