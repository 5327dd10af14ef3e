/*
 * Holds one ini loaded from a file of a file group and answers typed lookups on it through
 * IniUtil. loadConfig fills m_ini, and each getValue overload reads a key of a section into a
 * value that starts as the caller's default. List and whole-section reads fill the caller's
 * container and pass IniUtil's result back; setValue hands the change to IniUtil on the same
 * m_ini.
 */
#include "Foundation/Config/ConfigManager.h"

#include "Interface/FileServiceInterface.h"

#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceCreator.h"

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
        InputStreamInterfacePtr stream = Helper::getService<FileServiceInterface>( m_serviceProvider )->openInputFile( _fileGroup, _path, false );

        // Without a stream nothing is parsed; the error names the path so the missing settings
        // file can be found.
        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ConfigManager::loadConfig Invalid open application settings %s"
                , _path.c_str()
                );

            return false;
        }

        // A parse failure also returns false after logging; what m_ini holds then is left to
        // IniUtil.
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
        return IniUtil::setIniValue( m_ini, _section, _key, _value, m_serviceProvider );
    }

    template<class T>
    T ConfigManager::getTypedValue_( const char * _section, const char * _key, const T & _default ) const
    {
        // The value starts as the default and is returned as IniUtil leaves it, so the default
        // stands whenever getIniValue does not write it; its result is not looked at.
        T value = _default;

        IniUtil::getIniValue( m_ini, _section, _key, value, m_serviceProvider );

        return value;
    }

    bool ConfigManager::getValue( const char * _section, const char * _key, bool _default ) const
    {
        return this->getTypedValue_( _section, _key, _default );
    }

    std::int32_t ConfigManager::getValue( const char * _section, const char * _key, std::int32_t _default ) const
    {
        return this->getTypedValue_( _section, _key, _default );
    }

    std::uint32_t ConfigManager::getValue( const char * _section, const char * _key, std::uint32_t _default ) const
    {
        return this->getTypedValue_( _section, _key, _default );
    }

    float ConfigManager::getValue( const char * _section, const char * _key, float _default ) const
    {
        return this->getTypedValue_( _section, _key, _default );
    }

    String ConfigManager::getValue( const char * _section, const char * _key, const char * _default ) const
    {
        // The C string default becomes a String first, so the template picks IniUtil's String
        // reading; the char16_t default becomes a WString the same way.
        return this->getTypedValue_( _section, _key, String( _default ) );
    }

    WString ConfigManager::getValue( const char * _section, const char * _key, const char16_t * _default ) const
    {
        return this->getTypedValue_( _section, _key, WString( _default ) );
    }

    tessel::const_string ConfigManager::getValue( const char * _section, const char * _key, const tessel::const_string & _default ) const
    {
        return this->getTypedValue_( _section, _key, _default );
    }

    Resolution ConfigManager::getValue( const char * _section, const char * _key, const Resolution & _default ) const
    {
        return this->getTypedValue_( _section, _key, _default );
    }

    bool ConfigManager::getValues( const char * _section, const char * _key, TVectorAspectRatioViewports & _values ) const
    {
        // List reads take no default: IniUtil fills the caller's vector, and its success is the
        // answer.
        return IniUtil::getIniValues( m_ini, _section, _key, _values, m_serviceProvider );
    }

    bool ConfigManager::getValues( const char * _section, const char * _key, TVectorWString & _values ) const
    {
        return IniUtil::getIniValues( m_ini, _section, _key, _values, m_serviceProvider );
    }

    bool ConfigManager::getValues( const char * _section, const char * _key, TVectorString & _values ) const
    {
        return IniUtil::getIniValues( m_ini, _section, _key, _values, m_serviceProvider );
    }

    bool ConfigManager::getSection( const char * _section, TMapConstStringWString & _values ) const
    {
        // Reads every key of the section into _values, keyed by name with wide-string values.
        return IniUtil::getIniAllSettings( m_ini, _section, _values, m_serviceProvider );
    }
}
