/*
 * Declares the config service, which keeps every setting in one INI store. Its typed getValue
 * overloads fall back to a caller's default, and its getValues overloads fill lists and report
 * success.
 */
#pragma once

#include "Interface/Kernel/ConfigServiceInterface.h"

#include "Kernel/Ini/IniUtil.h"
#include "Kernel/ServiceProvider/ServiceBase.h"

namespace Tavik
{
    // "ConfigService": the game configuration in one INI store, answered by section and key.
    class ConfigManager
        : public ServiceBase<ConfigServiceInterface>
    {
    public:
        ConfigManager();
        ~ConfigManager() override;

    public:
        bool loadConfig( const tessel::const_string & _fileGroup, const tessel::const_string & _path ) override;
        bool setValue( const char * _section, const char * _key, const char * _value ) override;

    public:
        // The overload is picked by the default's type: 0 selects int32, 0u uint32, 1.f float, "x"
        // the String one and u"x" the WString one. The result has that same type.
        bool getValue( const char * _section, const char * _key, bool _default ) const override;
        std::int32_t getValue( const char * _section, const char * _key, std::int32_t _default ) const override;
        std::uint32_t getValue( const char * _section, const char * _key, std::uint32_t _default ) const override;
        float getValue( const char * _section, const char * _key, float _default ) const override;
        String getValue( const char * _section, const char * _key, const char * _default ) const override;
        WString getValue( const char * _section, const char * _key, const char16_t * _default ) const override;
        tessel::const_string getValue( const char * _section, const char * _key, const tessel::const_string & _default ) const override;
        Resolution getValue( const char * _section, const char * _key, const Resolution & _default ) const override;

    public:
        // These return a success flag rather than a default; the type of the list picks the
        // overload.
        bool getValues( const char * _section, const char * _key, TVectorAspectRatioViewports & _values ) const override;
        bool getValues( const char * _section, const char * _key, TVectorWString & _values ) const override;
        bool getValues( const char * _section, const char * _key, TVectorString & _values ) const override;

    public:
        bool getSection( const char * _section, tessel::map<tessel::const_string, WString> & _values ) const override;

    protected:
        // Filled by loadConfig and changed by setValue; the const lookups only read it.
        IniUtil::IniStore m_ini;
    };
}
