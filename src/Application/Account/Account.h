#pragma once

#include "Interface/Application/AccountInterface.h"
#include "Interface/File/ArchivatorInterface.h"

#include "Foundation/tessel/keyed_vector.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // One player's profile in the folder of its id in the file group "user": the settings the
    // scripts declare (settings.ini) and the data files, each an "ACD1" file of one lz4 block.
    class Account
        : public AccountInterface
    {
    public:
        // The magic of a data file, "ACD1" read as a little-endian number, and its version.
        static constexpr std::uint32_t DATA_MAGIC = 0x31444341;
        static constexpr std::uint32_t DATA_VERSION = 1;

        // The longest path of a file in the group, folder and name together.
        static constexpr std::size_t MAX_PATH_LENGTH = 259;

    public:
        Account();
        ~Account() override;

    public:
        // False when no "lz4" archivator is registered.
        bool initialize( ServiceProviderInterface * _serviceProvider, const WString & _id, const tessel::const_string & _folder, std::uint32_t _projectVersion );

    public:
        const WString & getID() const override;
        const tessel::const_string & getFolder() const override;

    public:
        bool addSetting( const tessel::const_string & _name, const WString & _default, ScriptObject * _callable ) override;
        bool changeSetting( const tessel::const_string & _name, const WString & _value ) override;
        const WString & getSetting( const tessel::const_string & _name ) const override;
        bool hasSetting( const tessel::const_string & _name ) const override;

        void applySettings() override;

    public:
        bool load() override;
        bool save() override;

    public:
        bool loadBinaryFile( const tessel::const_string & _fileName, TBlobject & _data ) override;
        bool writeBinaryFile( const tessel::const_string & _fileName, const TBlobject & _data ) override;

    public:
        // settings.ini keeps what its INI form cannot hold as "%XX" (hexadecimal UTF-8 bytes):
        // "%", control characters, ";" and "#", blanks at either end, a quote in front, and in
        // names "=" and a leading "[". Any text comes back unchanged; a "%" that starts no such
        // pair reads as itself.
        static String s_escapeSettingText( const String & _text, bool _name );
        static String s_unescapeSettingText( const char * _text );

    protected:
        // The folder, "/" and _name; false, logged, for a name that would leave the folder or a
        // path longer than MAX_PATH_LENGTH.
        bool makeFilePath_( const char * _method, const tessel::const_string & _name, tessel::const_string & _path ) const;

        void callSetting_( ScriptObject * _callable, const WString & _value ) const;

        // The account id in UTF-8, for log lines.
        String logId_() const;

    protected:
        struct Setting
        {
            WString value;
            ScriptObject * callable;
        };

        ServiceProviderInterface * m_serviceProvider;
        ArchivatorInterfacePtr m_archivator;

        WString m_id;
        std::uint32_t m_projectVersion;

        tessel::const_string m_folder;
        tessel::const_string m_settingsPath;

        typedef tessel::keyed_vector<tessel::const_string, Setting> TSettings;
        mutable TSettings m_settings;
    };

    typedef tessel::intrusive_ptr<Account> AccountPtr;
}
