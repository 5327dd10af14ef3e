/*
 * Keeps one player account: the named settings that scripts declare, each with a text value and an
 * optional script callable, plus compressed binary files in the account's folder. initialize must
 * run first, because it fixes the folder, the settings.ini path and the lz4 archivator that every
 * file call uses. Settings live only in memory until save writes them as INI lines and load reads
 * them back; load fills only settings that addSetting has already declared. Keys and values go
 * through s_escapeSettingText on the way out and s_unescapeSettingText on the way in. Callables
 * run through callSetting_ on a change and on applySettings.
 */
#include "Application/Account/Account.h"
#include "Application/UserFile/UserFile.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/CacheServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Script/ScriptBindingInterface.h"

#include "Codecs/Stream/StreamArchive.h"

#include "Kernel/Ini/IniUtil.h"
#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Scriptable/ScriptBinding.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/StringUtil.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include <cstdarg>
#include <cstring>
#include <limits>
#include <memory>

namespace Tavik
{
    namespace
    {
        // Upper-case digits indexed by a nibble value; s_escapeSettingText writes each escaped
        // byte as two of them.
        const char s_hexDigits[] = "0123456789ABCDEF";

        // Returns the value of one hexadecimal digit, or -1 for anything else.
        // s_unescapeSettingText treats -1 as "not an escape", so "%G1" stays as typed.
        int s_hexValue( char _ch )
        {
            if( _ch >= '0' && _ch <= '9' )
            {
                return _ch - '0';
            }

            if( _ch >= 'A' && _ch <= 'F' )
            {
                return _ch - 'A' + 10;
            }

            if( _ch >= 'a' && _ch <= 'f' )
            {
                return _ch - 'a' + 10;
            }

            return -1;
        }

        // These are the blanks escaped at the ends of a text. Newline and carriage return need no
        // place here because every byte below 0x20 is escaped anyway.
        bool s_isBlank( char _ch )
        {
            return _ch == ' ' || _ch == '\t' || _ch == '\v' || _ch == '\f';
        }

        // Calls _callable with arguments built from _format and the varargs, then drops the
        // returned object at once, so a callable's return value is never used. Without a script
        // binding nothing is called.
        void s_callScript( ScriptObject * _callable, const char * _format, ... )
        {
            ScriptBindingInterface * binding = ScriptBinding::get();

            if( binding == nullptr )
            {
                return;
            }

            va_list args;
            va_start( args, _format );
            ScriptObject * result = binding->askVa( _callable, _format, args );
            va_end( args );

            binding->decref( result );
        }
    }

    Account::Account()
        : m_serviceProvider( nullptr )
        , m_projectVersion( 0 )
    {
    }

    // Releases the reference addSetting took on each callable. With no binding no reference was
    // taken, and the stored callable is already null.
    Account::~Account()
    {
        ScriptBindingInterface * binding = ScriptBinding::get();

        m_settings.foreach( [binding]( const tessel::const_string &, Setting & _setting )
        {
            if( binding != nullptr )
            {
                binding->decref( _setting.callable );
            }

            _setting.callable = nullptr;
        } );
    }

    // Example: folder "Player_1" gives the settings path "Player_1/settings.ini". Returns false
    // only when no "lz4" archivator is found, which the binary file calls need; all the other
    // fields are set either way.
    bool Account::initialize( ServiceProviderInterface * _serviceProvider, const WString & _id, const tessel::const_string & _folder, std::uint32_t _projectVersion )
    {
        m_serviceProvider = _serviceProvider;
        m_id = _id;
        m_projectVersion = _projectVersion;
        m_folder = _folder;

        String settingsPath( m_folder.c_str(), m_folder.size() );
        settingsPath += "/settings.ini";

        m_settingsPath = Helper::stringizeString( m_serviceProvider, settingsPath.c_str(), settingsPath.size() );

        m_archivator = Helper::findArchivator( m_serviceProvider, "lz4" );

        return m_archivator != nullptr;
    }

    const WString & Account::getID() const
    {
        return m_id;
    }

    const tessel::const_string & Account::getFolder() const
    {
        return m_folder;
    }

    String Account::logId_() const
    {
        return Helper::logText( m_id );
    }

    // A duplicate name fails before anything else is checked, so the first declaration's default
    // and callable stay in place.
    bool Account::addSetting( const tessel::const_string & _name, const WString & _default, ScriptObject * _callable )
    {
        if( m_settings.find( _name ) != nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::addSetting: account '%s' setting '%s' already exist"
                , this->logId_().c_str()
                , _name.c_str()
                );

            return false;
        }

        // The settings file has no line for a setting without a name.
        if( _name.size() == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::addSetting: account '%s' setting without a name"
                , this->logId_().c_str()
                );

            return false;
        }

        // The account holds its own reference to the callable until it is destroyed. With no
        // binding the callable is stored as null, so it is never called and never released.
        ScriptBindingInterface * binding = ScriptBinding::get();

        if( binding != nullptr )
        {
            binding->incref( _callable );
        }

        m_settings.insert( _name, Setting{_default, binding != nullptr ? _callable : nullptr} );

        return true;
    }

    // An unknown name fails without declaring the setting. The value is stored before the callable
    // runs, so a getSetting call inside the callable already sees it. True is returned even when
    // the callable is skipped or the value cannot be converted.
    bool Account::changeSetting( const tessel::const_string & _name, const WString & _value )
    {
        Setting * setting = m_settings.find( _name );

        if( setting == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::changeSetting account %s setting '%s' does not exist. Can't change"
                , this->logId_().c_str()
                , _name.c_str()
                );

            return false;
        }

        setting->value = _value;

        // The callable may change settings itself; it gets its own copy of the value.
        ScriptObject * callable = setting->callable;
        WString value = setting->value;

        this->callSetting_( callable, value );

        return true;
    }

    // A missing name logs an error and yields Helper::emptyWString(). Callers that must tell a
    // missing setting from an empty value ask hasSetting first.
    const WString & Account::getSetting( const tessel::const_string & _name ) const
    {
        const Setting * setting = m_settings.find( _name );

        if( setting == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::getSetting account '%s' setting '%s' does not exist. Can't get"
                , this->logId_().c_str()
                , _name.c_str()
                );

            return Helper::emptyWString();
        }

        return setting->value;
    }

    bool Account::hasSetting( const tessel::const_string & _name ) const
    {
        return m_settings.find( _name ) != nullptr;
    }

    // Runs every callable once with its current value, in the order m_settings walks; selecting an
    // account calls this.
    void Account::applySettings()
    {
        // Callables may declare or change settings while they run: walk a copy.
        struct Applied
        {
            ScriptObject * callable;
            WString value;
        };

        std::vector<Applied> applied;

        // Values are copied here. If one callable changes another setting, a later callable in the
        // same pass still gets the value taken before the pass began.
        m_settings.foreach( [&applied]( const tessel::const_string &, Setting & _setting )
        {
            applied.push_back( Applied{_setting.callable, _setting.value} );
        } );

        ScriptBindingInterface * binding = ScriptBinding::get();

        // Each callable gets an extra reference for the length of its call, so the pointer copied
        // out of m_settings stays alive whatever the call does.
        for( const Applied & entry : applied )
        {
            if( binding != nullptr )
            {
                binding->incref( entry.callable );
            }

            this->callSetting_( entry.callable, entry.value );

            if( binding != nullptr )
            {
                binding->decref( entry.callable );
            }
        }
    }

    // Skips null callables, a missing binding and the script's None object. The value reaches the
    // script as one UTF-8 string argument ("(s)"). A value that fails conversion is logged, and
    // the callable is not run.
    void Account::callSetting_( ScriptObject * _callable, const WString & _value ) const
    {
        ScriptBindingInterface * binding = ScriptBinding::get();

        if( _callable == nullptr || binding == nullptr || binding->isNone( _callable ) == true )
        {
            return;
        }

        String value;
        if( Helper::unicodeToUtf8( m_serviceProvider, _value.c_str(), _value.size(), value ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::changeSetting account %s invalid convert value"
                , this->logId_().c_str()
                );

            return;
        }

        s_callScript( _callable, "(s)", value.c_str() );
    }

    // A missing or unopenable file, a parse failure, a missing or non-numeric VERSION, or a
    // version other than m_projectVersion each returns false. In every one of these cases no
    // setting has been touched yet.
    bool Account::load()
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        const tessel::const_string user = Helper::stringizeString( m_serviceProvider, "user" );

        if( fileService->existFile( user, m_settingsPath, nullptr ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::load account '%s' settings not found '%s'"
                , this->logId_().c_str()
                , m_settingsPath.c_str()
                );

            return false;
        }

        InputStreamInterfacePtr stream = fileService->openInputFile( user, m_settingsPath, false );

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::load can't open file for read. Account '%s' settings not load '%s'"
                , this->logId_().c_str()
                , m_settingsPath.c_str()
                );

            return false;
        }

        std::unique_ptr<IniUtil::IniStore> ini( new IniUtil::IniStore() );

        if( IniUtil::loadIni( *ini, stream, m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::load parsing Account '%s' settings failed '%s'"
                , this->logId_().c_str()
                , m_settingsPath.c_str()
                );

            return false;
        }

        // Drops this method's reference to the stream; from here on, values are read from the
        // parsed ini.
        stream = nullptr;

        String versionText;
        if( IniUtil::getIniValue( *ini, "PROJECT", "VERSION", versionText ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::load account '%s' failed not found project version"
                , this->logId_().c_str()
                );

            return false;
        }

        std::uint32_t version = 0;
        if( Helper::stringToUnsigned( versionText, version ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::load account '%s' failed invalid project version '%s'"
                , this->logId_().c_str()
                , versionText.c_str()
                );

            return false;
        }

        // An exact match is required. A file from any other project version is not read at all,
        // and every setting keeps its current value.
        if( version != m_projectVersion )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::load account '%s' failed invalid project version '%d' need '%d'"
                , this->logId_().c_str()
                , static_cast<int>(version)
                , static_cast<int>(m_projectVersion)
                );

            return false;
        }

        ServiceProviderInterface * serviceProvider = m_serviceProvider;
        String id = this->logId_();

        // Looks up each declared setting by its escaped name, the form save writes. Keys that no
        // setting declares are ignored. A declared setting that the file lacks, or whose text is
        // not valid UTF-8, keeps its current value with only a message logged, and load still
        // returns true.
        m_settings.foreach( [&ini, serviceProvider, &id]( const tessel::const_string & _name, Setting & _setting )
        {
            String key = s_escapeSettingText( String( _name.c_str(), _name.size() ), true );

            const char * text = ini->ini.getSettingValue( "SETTINGS", key.c_str() );

            WString value;
            if( text == nullptr )
            {
                LOGGER_MESSAGE( serviceProvider )("Account::load account '%s' failed get setting '%s'"
                    , id.c_str()
                    , _name.c_str()
                    );

                return;
            }

            String utf8 = s_unescapeSettingText( text );

            if( Helper::utf8ToUnicode( serviceProvider, utf8.c_str(), utf8.size(), value ) == false )
            {
                LOGGER_MESSAGE( serviceProvider )("Account::load account '%s' failed get setting '%s'"
                    , id.c_str()
                    , _name.c_str()
                    );

                return;
            }

            _setting.value = value;
        } );

        return true;
    }

    // Writes a [PROJECT] section with VERSION, then a [SETTINGS] section with one line per
    // setting, each with an escaped name and an escaped value. Any conversion or write failure
    // makes writeUserFile report failure, which is logged below.
    bool Account::save()
    {
        const tessel::const_string user = Helper::stringizeString( m_serviceProvider, "user" );

        // The reader takes at most max_entries - 1 lines of settings, the version among them.
        if( m_settings.size() + 1 >= tessel::ini::max_entries )
        {
            // N settings plus VERSION need N + 1 lines, so the check passes only while N is at
            // most max_entries - 2, the figure this message reports.
            LOGGER_ERROR( m_serviceProvider )("Account::save can't open file for writing. Account '%s' settings not saved %s (%u settings, at most %u)"
                , this->logId_().c_str()
                , m_settingsPath.c_str()
                , static_cast<std::uint32_t>(m_settings.size())
                , tessel::ini::max_entries - 2
                );

            return false;
        }

        ServiceProviderInterface * serviceProvider = m_serviceProvider;
        std::uint32_t projectVersion = m_projectVersion;
        TSettings & settings = m_settings;

        bool written = Helper::writeUserFile( m_serviceProvider, "Account::save", user, m_settingsPath, IniUtil::IniStore::buffer_size, [serviceProvider, projectVersion, &settings]( const OutputStreamInterfacePtr & _stream )
        {
            WString version;
            Helper::unsignedToWString( projectVersion, version );

            // The section headers are passed with their lengths: "[PROJECT]" has 9 characters and
            // "[SETTINGS]" has 10.
            if( IniUtil::writeIniSection( serviceProvider, _stream, "[PROJECT]", 9 ) == false
                || IniUtil::writeIniSetting( serviceProvider, _stream, "VERSION", version ) == false
                || IniUtil::writeIniSection( serviceProvider, _stream, "[SETTINGS]", 10 ) == false )
            {
                return false;
            }

            bool successful = true;

            // foreach cannot stop early. After the first failure, the remaining settings return at
            // once and nothing more is written.
            settings.foreach( [serviceProvider, &_stream, &successful]( const tessel::const_string & _name, Setting & _setting )
            {
                if( successful == false )
                {
                    return;
                }

                String value;
                if( Helper::unicodeToUtf8( serviceProvider, _setting.value.c_str(), _setting.value.size(), value ) == false )
                {
                    LOGGER_ERROR( serviceProvider )("Account::save setting '%s' invalid convert value"
                        , _name.c_str()
                        );

                    successful = false;

                    return;
                }

                // The key is escaped as a name, so "=" and a leading "[" are escaped too. The
                // value is escaped as a value, so "=" stays as it is.
                String key = s_escapeSettingText( String( _name.c_str(), _name.size() ), true );
                String text = s_escapeSettingText( value, false );

                successful = IniUtil::writeIniSettingText( serviceProvider, _stream, key.c_str(), text.c_str(), static_cast<std::uint32_t>(text.size()) );
            } );

            return successful;
        } );

        if( written == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::save can't open file for writing. Account '%s' settings not saved %s"
                , this->logId_().c_str()
                , m_settingsPath.c_str()
                );

            return false;
        }

        return true;
    }

    // Builds the stringized path used with the "user" group; _method only labels the log lines.
    bool Account::makeFilePath_( const char * _method, const tessel::const_string & _name, tessel::const_string & _path ) const
    {
        if( Helper::isContainedUserPath( _name.c_str(), _name.size(), true ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("%s: account %s refused file name '%s': it must stay inside the account's folder"
                , _method
                , this->logId_().c_str()
                , _name.c_str()
                );

            return false;
        }

        // Example: folder "Player_3" and name "save.bin" give "Player_3/save.bin".
        String path( m_folder.c_str(), m_folder.size() );
        path += '/';
        path.append( _name.c_str(), _name.size() );

        // Cutting the folder off would let accounts share the file.
        if( path.size() > MAX_PATH_LENGTH )
        {
            LOGGER_ERROR( m_serviceProvider )("%s: account %s refused file name '%s': the path is longer than %u characters"
                , _method
                , this->logId_().c_str()
                , _name.c_str()
                , static_cast<std::uint32_t>(MAX_PATH_LENGTH)
                );

            return false;
        }

        _path = Helper::stringizeString( m_serviceProvider, path.c_str(), path.size() );

        return true;
    }

    // The header must carry DATA_MAGIC and DATA_VERSION for loadStreamArchiveData to decompress
    // the file with the account's archivator. On any failure _data is left as it was.
    bool Account::loadBinaryFile( const tessel::const_string & _fileName, TBlobject & _data )
    {
        tessel::const_string path;
        if( this->makeFilePath_( "Account::loadBinaryFile", _fileName, path ) == false )
        {
            return false;
        }

        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        const tessel::const_string user = Helper::stringizeString( m_serviceProvider, "user" );

        // existFile is checked first, so a missing file gives the "file not found" message rather
        // than an open failure.
        InputStreamInterfacePtr stream = fileService->existFile( user, path, nullptr ) == true ? fileService->openInputFile( user, path, false ) : nullptr;

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::loadBinaryFile: account %s invalid load file %s (file not found)"
                , this->logId_().c_str()
                , path.c_str()
                );

            return false;
        }

        std::uint32_t bufferId = 0;
        void * memory = nullptr;
        std::uint32_t size = 0;

        if( Helper::loadStreamArchiveData( m_serviceProvider, stream, m_archivator, DATA_MAGIC, DATA_VERSION, bufferId, memory, size ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::loadBinaryFile: account %s invalid load file %s"
                , this->logId_().c_str()
                , path.c_str()
                );

            return false;
        }

        // The decompressed bytes sit in a cache buffer. They are copied into _data first and the
        // buffer is unlocked afterwards, so memory is never read after bufferId is released.
        const std::uint8_t * bytes = static_cast<const std::uint8_t *>(memory);
        _data.assign( bytes, bytes + size );

        Helper::getService<CacheServiceInterface>( m_serviceProvider )->unlockBuffer( bufferId );

        return true;
    }

    // Empty data is refused. Data longer than a std::uint32_t can count is also refused, because
    // the size goes to writeStreamArchiveData as a 32-bit value.
    bool Account::writeBinaryFile( const tessel::const_string & _fileName, const TBlobject & _data )
    {
        if( _data.empty() == true )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::writeBinaryFile: account %s write empty file %s"
                , this->logId_().c_str()
                , _fileName.c_str()
                );

            return false;
        }

        if( _data.size() > std::numeric_limits<std::uint32_t>::max() )
        {
            LOGGER_ERROR( m_serviceProvider )("Account::writeBinaryFile: account %s invalid write file %s (too large)"
                , this->logId_().c_str()
                , _fileName.c_str()
                );

            return false;
        }

        tessel::const_string path;
        if( this->makeFilePath_( "Account::writeBinaryFile", _fileName, path ) == false )
        {
            return false;
        }

        const tessel::const_string user = Helper::stringizeString( m_serviceProvider, "user" );

        ServiceProviderInterface * serviceProvider = m_serviceProvider;
        const ArchivatorInterfacePtr & archivator = m_archivator;
        // Stays false when writeUserFile fails without ever calling the writer; the log then calls
        // it an open failure instead of a write failure.
        bool opened = false;

        bool written = Helper::writeUserFile( m_serviceProvider, "Account::writeBinaryFile", user, path, 0, [serviceProvider, &archivator, &_data, &opened]( const OutputStreamInterfacePtr & _stream )
        {
            opened = true;

            return Helper::writeStreamArchiveData( serviceProvider, _stream, archivator, DATA_MAGIC, DATA_VERSION, true, _data.data(), static_cast<std::uint32_t>(_data.size()) );
        } );

        if( written == false )
        {
            LOGGER_ERROR( m_serviceProvider )(opened == false ? "Account::writeBinaryFile: account %s invalid open file %s" : "Account::writeBinaryFile: account %s invalid write file %s"
                , this->logId_().c_str()
                , _fileName.c_str()
                );

            return false;
        }

        return true;
    }

    // Copies _text byte by byte, turning each byte that needs it into "%" and two upper-case hex
    // digits. Bytes of 0x80 and above pass unchanged, so multi-byte UTF-8 survives. Example: value
    // " x;" gives "%20x%3B", and name "[a=b" gives "%5Ba%3Db". Empty text gives an empty result.
    String Account::s_escapeSettingText( const String & _text, bool _name )
    {
        String escaped;
        escaped.reserve( _text.size() );

        std::size_t size = _text.size();

        for( std::size_t index = 0; index != size; ++index )
        {
            char ch = _text[index];
            unsigned char code = static_cast<unsigned char>(ch);

            // The first and the last byte are both edges, so a one-byte text " " becomes "%20".
            bool edge = index == 0 || index + 1 == size;

            bool escape = ch == '%'
                || code < 0x20 || code == 0x7F
                || ch == ';' || ch == '#'
                || (edge == true && s_isBlank( ch ) == true)
                || (index == 0 && (ch == '"' || ch == '\''))
                || (_name == true && (ch == '=' || (index == 0 && ch == '[')));

            if( escape == false )
            {
                escaped += ch;

                continue;
            }

            escaped += '%';
            escaped += s_hexDigits[code >> 4];
            escaped += s_hexDigits[code & 0x0F];
        }

        return escaped;
    }

    // "%" followed by two hex digits of either case becomes that byte, and both digits are
    // skipped. A "%" with fewer than two characters after it, or with a non-hex digit, is copied
    // as itself: "%4" stays "%4", while "%41" becomes "A".
    String Account::s_unescapeSettingText( const char * _text )
    {
        String text;

        for( const char * it = _text; *it != '\0'; ++it )
        {
            // it[1] is tested before it[2] is read, so a "%" just before the terminator never
            // reads past it.
            if( it[0] == '%' && it[1] != '\0' && it[2] != '\0' )
            {
                int high = s_hexValue( it[1] );
                int low = s_hexValue( it[2] );

                if( high >= 0 && low >= 0 )
                {
                    text += static_cast<char>((high << 4) | low);
                    it += 2;

                    continue;
                }
            }

            text += *it;
        }

        return text;
    }
}
