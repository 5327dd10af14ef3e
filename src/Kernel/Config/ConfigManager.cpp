/*
 * Loads one INI file through the file service into a single store and answers typed lookups by
 * section and key. Each getValue starts from the caller's default and hands a copy to the INI
 * helpers, which may overwrite it. So the default comes back whenever they leave the copy alone.
 * The list lookups and getSection fill the caller's container and return the helper's success
 * flag. setValue and every read work on the same in-memory store.
 */
#include "Kernel/Config/ConfigManager.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

// Makes ConfigManager the object created for the ConfigService interface.
SERVICE_FACTORY( ConfigService, Tavik::ConfigServiceInterface, Tavik::ConfigManager )

namespace Tavik
{
    ConfigManager::ConfigManager()
    {
    }

    ConfigManager::~ConfigManager()
    {
    }

    bool ConfigManager::loadConfig( const tessel::const_string & _fileGroup, const tessel::const_string & _path )
    {
        // The file is looked up in the named file group; a null stream means it could not be
        // opened there.
        InputStreamInterfacePtr stream = Helper::getService<FileServiceInterface>( m_serviceProvider )->openInputFile( _fileGroup, _path, false );

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ConfigManager::loadConfig Invalid open application settings %s"
                , _path.c_str()
                );

            return false;
        }

        // Parsing touches m_ini only once a stream is open; the open failure above returns before
        // the store is changed.
        if( IniUtil::loadIni( m_ini, stream, m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ConfigManager::loadConfig Invalid load application settings %s"
                , _path.c_str()
                );

            return false;
        }

        return true;
    }

    bool ConfigManager::setValue( const char * _section, const char * _key, const char * _value )
    {
        // Returns the helper's result; the change lives in m_ini, and nothing here writes it back
        // to the file.
        return IniUtil::setIniValue( m_ini, _section, _key, _value, m_serviceProvider );
    }

    bool ConfigManager::getValue( const char * _section, const char * _key, bool _default ) const
    {
        // For example, getValue( "Game", "Fullscreen", true ) returns true when the section has no
        // such key.
        bool value = _default;

        // The store changes the value only when the key is there and its text parses.
        IniUtil::getIniValue( m_ini, _section, _key, value );

        return value;
    }

    std::int32_t ConfigManager::getValue( const char * _section, const char * _key, std::int32_t _default ) const
    {
        std::int32_t value = _default;

        IniUtil::getIniValue( m_ini, _section, _key, value );

        return value;
    }

    std::uint32_t ConfigManager::getValue( const char * _section, const char * _key, std::uint32_t _default ) const
    {
        std::uint32_t value = _default;

        IniUtil::getIniValue( m_ini, _section, _key, value );

        return value;
    }

    float ConfigManager::getValue( const char * _section, const char * _key, float _default ) const
    {
        float value = _default;

        IniUtil::getIniValue( m_ini, _section, _key, value );

        return value;
    }

    String ConfigManager::getValue( const char * _section, const char * _key, const char * _default ) const
    {
        String value = _default;

        IniUtil::getIniValue( m_ini, _section, _key, value );

        return value;
    }

    WString ConfigManager::getValue( const char * _section, const char * _key, const char16_t * _default ) const
    {
        // The default is zero-terminated UTF-16 text. The helper is also given the service
        // provider here, as it is in the const_string, Resolution and wide list lookups below.
        WString value = _default;

        IniUtil::getIniValue( m_ini, _section, _key, value, m_serviceProvider );

        return value;
    }

    tessel::const_string ConfigManager::getValue( const char * _section, const char * _key, const tessel::const_string & _default ) const
    {
        tessel::const_string value = _default;

        IniUtil::getIniValue( m_ini, _section, _key, value, m_serviceProvider );

        return value;
    }

    Resolution ConfigManager::getValue( const char * _section, const char * _key, const Resolution & _default ) const
    {
        Resolution value = _default;

        IniUtil::getIniValue( m_ini, _section, _key, value, m_serviceProvider );

        return value;
    }

    bool ConfigManager::getValues( const char * _section, const char * _key, TVectorAspectRatioViewports & _values ) const
    {
        // Each getValues returns the helper's flag unchanged. The narrow string list is the only
        // list lookup that does not pass the service provider.
        return IniUtil::getIniValues( m_ini, _section, _key, _values, m_serviceProvider );
    }

    bool ConfigManager::getValues( const char * _section, const char * _key, TVectorWString & _values ) const
    {
        return IniUtil::getIniValues( m_ini, _section, _key, _values, m_serviceProvider );
    }

    bool ConfigManager::getValues( const char * _section, const char * _key, TVectorString & _values ) const
    {
        return IniUtil::getIniValues( m_ini, _section, _key, _values );
    }

    bool ConfigManager::getSection( const char * _section, tessel::map<tessel::const_string, WString> & _values ) const
    {
        // Fills _values with the section's key and wide value pairs, keyed by const_string.
        return IniUtil::getIniAllSettings( m_ini, _section, _values, m_serviceProvider );
    }
}
