/*
 * Manages the list of player accounts, kept in an INI accounts file in the "user" file group:
 * which accounts exist, which is current, which is the default, and the counter that names new
 * ones. loadAccounts reads that file, loads each listed account through loadAccount_ and
 * newAccount_, then selects one. createAccount makes the next free "Player_N" account, and
 * saveAccountsInfo writes the list and then each account's own settings. The m_accountsRead and
 * m_accountsDamaged flags tie loading to saving, so an unread file is never written over and a
 * damaged one is moved aside first.
 */
#include "Application/AccountManager/AccountManager.h"
#include "Application/UserFile/UserFile.h"

#include "Interface/File/FileServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Ini/IniUtil.h"
#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/StringUtil.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include <algorithm>
#include <cstdio>
#include <memory>

SERVICE_FACTORY( AccountService, Tavik::AccountServiceInterface, Tavik::AccountManager )

namespace Tavik
{
    namespace
    {
        // How many ids createAccount tries past ones whose folders are taken.
        constexpr std::uint32_t s_createAccountAttempts = 1024;

        // How many names a damaged accounts file tries to be kept under.
        constexpr std::uint32_t s_damagedNameAttempts = 1000;

        // The file group in which the accounts file and every account folder are resolved.
        tessel::const_string s_userGroup( ServiceProviderInterface * _serviceProvider )
        {
            return Helper::stringizeString( _serviceProvider, "user" );
        }

        // Counts what the accounts file would take, writing nothing.
        class AccountsFileMeasure
            : public OutputStreamInterface
        {
        public:
            // Accepts every write and only adds up its size. fitsAccountsFile_ uses this to
            // measure exactly what s_writeAccountsFile would produce, without touching the disk.
            bool write( const void *, std::uint32_t _size ) override
            {
                m_size += _size;

                return true;
            }

            bool flush() override
            {
                return true;
            }

            std::uint64_t getSize() const
            {
                return m_size;
            }

        private:
            std::uint64_t m_size = 0;
        };

        // The lines of the accounts file; _selectAccountID null leaves the selection out.
        bool s_writeAccountsFile( ServiceProviderInterface * _serviceProvider, const OutputStreamInterfacePtr & _stream, const WString & _defaultAccountID, const WString * _selectAccountID, std::uint32_t _enumerator, const std::vector<WString> & _listed )
        {
            // The order is fixed: [SETTINGS] with DefaultAccountID (left out when empty),
            // SelectAccountID and AccountEnumerator, then [ACCOUNTS] with one repeated "Account"
            // line per id in _listed order. The first failed write returns false. "[SETTINGS]" and
            // "[ACCOUNTS]" are passed with their length, 10.
            if( IniUtil::writeIniSection( _serviceProvider, _stream, "[SETTINGS]", 10 ) == false )
            {
                return false;
            }

            if( _defaultAccountID.empty() == false && IniUtil::writeIniSetting( _serviceProvider, _stream, "DefaultAccountID", _defaultAccountID ) == false )
            {
                return false;
            }

            if( _selectAccountID != nullptr && IniUtil::writeIniSetting( _serviceProvider, _stream, "SelectAccountID", *_selectAccountID ) == false )
            {
                return false;
            }

            WString enumeratorText;
            Helper::unsignedToWString( _enumerator, enumeratorText );

            if( IniUtil::writeIniSetting( _serviceProvider, _stream, "AccountEnumerator", enumeratorText ) == false
                || IniUtil::writeIniSection( _serviceProvider, _stream, "[ACCOUNTS]", 10 ) == false )
            {
                return false;
            }

            for( const WString & id : _listed )
            {
                if( IniUtil::writeIniSetting( _serviceProvider, _stream, "Account", id ) == false )
                {
                    return false;
                }
            }

            return true;
        }
    }

    AccountManager::AccountManager()
        : m_projectVersion( 0 )
        , m_provider( nullptr )
        , m_accountEnumerator( 0 )
        , m_accountsRead( false )
        , m_accountsDamaged( false )
    {
    }

    AccountManager::~AccountManager()
    {
    }

    // The project version is handed to every Account this service builds. A null provider is
    // allowed, because each callback checks it. Always returns true.
    bool AccountManager::initialize( const tessel::const_string & _accountsPath, std::uint32_t _projectVersion, AccountProviderInterface * _provider )
    {
        if( (m_accountsPath == _accountsPath) == false )
        {
            m_accountsPath = _accountsPath;
        }

        m_projectVersion = _projectVersion;
        m_provider = _provider;

        return true;
    }

    // The provider hears the unselect first, then saveAccountsInfo runs while the account is still
    // current. Only after that is the current account cleared and every account dropped.
    void AccountManager::finalize()
    {
        LOGGER_MESSAGE( m_serviceProvider )("AccountManager::finalize save accounts");

        if( m_currentAccount != nullptr && m_provider != nullptr )
        {
            // The account stays current for the save: SelectAccountID names it.
            WString id = m_currentAccount->getID();

            m_provider->onUnselectAccount( id );
        }

        this->saveAccountsInfo();

        m_currentAccount = nullptr;

        // Ids are collected first and erased afterwards, so m_accounts is never changed while its
        // foreach is walking it.
        std::vector<WString> ids;
        m_accounts.foreach( [&ids]( const WString & _id, AccountPtr & )
        {
            ids.push_back( _id );
        } );

        for( const WString & id : ids )
        {
            m_accounts.erase( id );
        }

        m_unloadedAccountIDs.clear();
    }

    // Returns every id the accounts file should hold: loaded accounts plus ids that failed to
    // load. The list is sorted so the file order does not depend on the map. Sorting compares
    // characters, so "Player_10" comes before "Player_2".
    std::vector<WString> AccountManager::listedAccounts_() const
    {
        std::vector<WString> listed;
        m_accounts.foreach( [&listed]( const WString & _id, AccountPtr & )
        {
            listed.push_back( _id );
        } );

        listed.insert( listed.end(), m_unloadedAccountIDs.begin(), m_unloadedAccountIDs.end() );
        std::sort( listed.begin(), listed.end() );

        return listed;
    }

    // Measures a worst case with _accountID added: the longest id as SelectAccountID and
    // 0xFFFFFFFF, the widest 32-bit enumerator at 10 digits. Later selections or later created ids
    // therefore cannot push the file over. Returns true when the size is below
    // IniStore::buffer_size.
    bool AccountManager::fitsAccountsFile_( const WString & _accountID, std::uint64_t & _size ) const
    {
        std::vector<WString> listed = this->listedAccounts_();
        // upper_bound keeps the list sorted, matching what the next save writes.
        listed.insert( std::upper_bound( listed.begin(), listed.end(), _accountID ), _accountID );

        // Whichever account is selected and however far the enumerator counts, the file stays
        // within this.
        const WString * longest = &_accountID;
        for( const WString & id : listed )
        {
            longest = id.size() > longest->size() ? &id : longest;
        }

        AccountsFileMeasure * measure = new FactorableUnique<AccountsFileMeasure>();
        OutputStreamInterfacePtr stream( measure );

        // An id that cannot be written at all fails the save with its own message.
        if( s_writeAccountsFile( m_serviceProvider, stream, m_defaultAccountID, longest, 0xFFFFFFFFu, listed ) == false )
        {
            _size = 0;

            return true;
        }

        _size = measure->getSize();

        return _size < IniUtil::IniStore::buffer_size;
    }

    // Moves an accounts file that could not be parsed out of the way, trying the path plus
    // ".damaged", then ".damaged.1" through ".damaged.999", and skipping names taken by a file or
    // directory. On success, or when the file has vanished, both flags are reset so the file
    // counts as read. False means the file stays in place and is not written.
    bool AccountManager::keepDamagedAccountsFile_()
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        const tessel::const_string user = s_userGroup( m_serviceProvider );

        if( fileService->existFile( user, m_accountsPath, nullptr ) == false )
        {
            m_accountsDamaged = false;
            m_accountsRead = true;

            return true;
        }

        for( std::uint32_t attempt = 0; attempt != s_damagedNameAttempts; ++attempt )
        {
            char suffix[32];
            int length = attempt == 0 ? std::snprintf( suffix, sizeof( suffix ), ".damaged" ) : std::snprintf( suffix, sizeof( suffix ), ".damaged.%u", attempt );

            String nameText( m_accountsPath.c_str(), m_accountsPath.size() );
            nameText.append( suffix, static_cast<std::size_t>(length) );

            tessel::const_string name = Helper::stringizeString( m_serviceProvider, nameText.c_str(), nameText.size() );

            // An earlier damaged file is the player's as much as this one.
            if( fileService->existFile( user, name, nullptr ) == true || fileService->existDirectory( user, name ) == true )
            {
                continue;
            }

            // A failed move ends the search at once; the next name is not tried.
            if( fileService->moveFile( user, m_accountsPath, name ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("AccountManager::saveAccountsInfo accounts '%s' could not be read and can't be kept as '%s': the file is not written over"
                    , m_accountsPath.c_str()
                    , name.c_str()
                    );

                return false;
            }

            LOGGER_ERROR( m_serviceProvider )("AccountManager::saveAccountsInfo accounts '%s' could not be read: kept as '%s', a new '%s' lists the accounts of this session"
                , m_accountsPath.c_str()
                , name.c_str()
                , m_accountsPath.c_str()
                );

            m_accountsDamaged = false;
            m_accountsRead = true;

            return true;
        }

        LOGGER_ERROR( m_serviceProvider )("AccountManager::saveAccountsInfo accounts '%s' could not be read and no name is free to keep them: the file is not written over"
            , m_accountsPath.c_str()
            );

        return false;
    }

    // The id is copied before the callback, and the account stays current while the provider runs;
    // it is cleared only afterwards.
    void AccountManager::unselectCurrentAccount_()
    {
        if( m_currentAccount == nullptr )
        {
            return;
        }

        WString id = m_currentAccount->getID();

        if( m_provider != nullptr )
        {
            m_provider->onUnselectAccount( id );
        }

        m_currentAccount = nullptr;
    }

    bool AccountManager::isListedAccount_( const WString & _accountID ) const
    {
        if( m_accounts.find( _accountID ) != nullptr )
        {
            return true;
        }

        return std::find( m_unloadedAccountIDs.begin(), m_unloadedAccountIDs.end(), _accountID ) != m_unloadedAccountIDs.end();
    }

    // True only when this session never read the accounts file and the file exists now. A file
    // that does not exist holds nothing a save could lose.
    bool AccountManager::isAccountsFileUnread_() const
    {
        if( m_accountsRead == true )
        {
            return false;
        }

        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        return fileService->existFile( s_userGroup( m_serviceProvider ), m_accountsPath, nullptr );
    }

    // The enumerator advances before each try, so a skipped id is never offered again. Example:
    // with an enumerator of 4, "Player_5" is tried; if a folder "Player_5" exists, "Player_6" is
    // tried next. The counter stays advanced even when no account is made.
    AccountInterfacePtr AccountManager::createAccount()
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        const tessel::const_string user = s_userGroup( m_serviceProvider );

        // A new account never takes over a folder: one left by an account the list no longer
        // names still holds that player's files.
        for( std::uint32_t attempt = 0; attempt != s_createAccountAttempts; ++attempt )
        {
            ++m_accountEnumerator;

            char text[128];
            int length = std::snprintf( text, sizeof( text ), "Player_%u", m_accountEnumerator );

            WString accountID;
            // The snprintf output here is ASCII, so widening each byte to char16_t gives the same
            // id as a wide string.
            for( int index = 0; index < length; ++index )
            {
                accountID += static_cast<char16_t>(text[index]);
            }

            // Uses the same text that newAccount_ will derive as the folder name from the id.
            tessel::const_string folder = Helper::stringizeString( m_serviceProvider, text, static_cast<std::size_t>(length) );

            if( this->isListedAccount_( accountID ) == true || fileService->existDirectory( user, folder ) == true )
            {
                LOGGER_INFO( m_serviceProvider )("AccountManager::createAccount folder '%s' is taken, the next id is tried"
                    , text
                    );

                continue;
            }

            // An account the file cannot list would be lost with the next start.
            std::uint64_t size = 0;
            if( this->fitsAccountsFile_( accountID, size ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("AccountManager::createAccount account '%s' is not made: with it accounts '%s' would hold up to %llu bytes, at most %u can be read back"
                    , text
                    , m_accountsPath.c_str()
                    , static_cast<unsigned long long>(size)
                    , IniUtil::IniStore::buffer_size - 1
                    );

                return nullptr;
            }

            return this->createAccount_( accountID );
        }

        LOGGER_ERROR( m_serviceProvider )("AccountManager::createAccount no free account id after %u attempts"
            , s_createAccountAttempts
            );

        return nullptr;
    }

    // Any current account is unselected first. The new account becomes current before
    // onCreateAccount, so the provider can reach it through getCurrentAccount, and it joins
    // m_accounts only after the callback. No onSelectAccount or applySettings runs for it.
    AccountInterfacePtr AccountManager::createAccount_( const WString & _accountID )
    {
        if( m_accounts.find( _accountID ) != nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::createAccount_: Account with ID '%s' already exist. Account not created"
                , Helper::logText( _accountID ).c_str()
                );

            return nullptr;
        }

        this->unselectCurrentAccount_();

        AccountPtr account = this->newAccount_( _accountID );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::createAccount_: Account with ID '%s' invalid create. Account not created"
                , Helper::logText( _accountID ).c_str()
                );

            return nullptr;
        }

        m_currentAccount = account;

        if( m_provider != nullptr )
        {
            m_provider->onCreateAccount( _accountID );
        }

        m_accounts.insert( _accountID, account );

        return account;
    }

    // The folder is the id's UTF-8 text, created when missing and reused when it exists. The
    // result is null when the id does not convert, is not a contained path, exceeds
    // Account::MAX_PATH_LENGTH, or its folder cannot be created. It is also null when
    // Account::initialize finds no lz4 archivator.
    AccountPtr AccountManager::newAccount_( const WString & _accountID )
    {
        String utf8;
        if( Helper::unicodeToUtf8( m_serviceProvider, _accountID.c_str(), _accountID.size(), utf8 ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::newAccount_ can't convert accountID '%s' to utf8"
                , Helper::logText( _accountID ).c_str()
                );

            return nullptr;
        }

        // The id names the account's folder: it may name nothing else.
        if( Helper::isContainedUserPath( utf8.c_str(), utf8.size(), false ) == false || utf8.size() > Account::MAX_PATH_LENGTH )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::newAccount_ accountID '%s' is no folder name inside the user folder"
                , utf8.c_str()
                );

            return nullptr;
        }

        tessel::const_string folder = Helper::stringizeString( m_serviceProvider, utf8.c_str(), utf8.size() );

        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        const tessel::const_string user = s_userGroup( m_serviceProvider );

        if( fileService->existDirectory( user, folder ) == false )
        {
            if( fileService->createDirectory( user, folder ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("AccountManager::createAccount_: Account '%s' failed create directory '%s'"
                    , utf8.c_str()
                    , folder.c_str()
                    );

                return nullptr;
            }
        }

        AccountPtr account = m_factoryAccounts.createObject();

        if( account->initialize( m_serviceProvider, _accountID, folder, m_projectVersion ) == false )
        {
            return nullptr;
        }

        return account;
    }

    // The order matters: onCreateAccount lets the provider declare settings first, and only then
    // does Account::load fill them, since load reads only declared settings. The result is null
    // when the account cannot be built or load fails, for example with no settings.ini or another
    // project version.
    AccountPtr AccountManager::loadAccount_( const WString & _accountID )
    {
        AccountPtr account = this->newAccount_( _accountID );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::loadAccount_ invalid create account %s"
                , Helper::logText( _accountID ).c_str()
                );

            return nullptr;
        }

        if( m_provider != nullptr )
        {
            // Current while the personality declares its settings.
            m_currentAccount = account;

            m_provider->onCreateAccount( _accountID );

            // Cleared again, so a loaded account becomes current only through selectAccount.
            m_currentAccount = nullptr;
        }

        if( account->load() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::loadAccount_ invalid load account %s"
                , Helper::logText( _accountID ).c_str()
                );

            return nullptr;
        }

        return account;
    }

    // Removes a loaded account and its whole folder, unselecting it first if it is current. An id
    // held only in m_unloadedAccountIDs is not found here. The accounts file is not rewritten; the
    // next saveAccountsInfo leaves the id out.
    void AccountManager::deleteAccount( const WString & _accountID )
    {
        AccountPtr * found = m_accounts.find( _accountID );

        if( found == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::deleteAccount Can't delete account '%s'. There is no account with such ID"
                , Helper::logText( _accountID ).c_str()
                );

            return;
        }

        AccountPtr account = *found;

        if( m_currentAccount != nullptr && m_currentAccount->getID() == _accountID )
        {
            this->unselectCurrentAccount_();
        }

        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        const tessel::const_string user = s_userGroup( m_serviceProvider );

        if( fileService->existDirectory( user, account->getFolder() ) == true )
        {
            fileService->removeDirectory( user, account->getFolder() );
        }

        m_accounts.erase( _accountID );

        // The local reference is dropped before onDeleteAccount, so only references held elsewhere
        // remain when the provider hears of the deletion.
        account = nullptr;

        if( m_provider != nullptr )
        {
            m_provider->onDeleteAccount( _accountID );
        }
    }

    // Selecting the id that is already current skips onUnselectAccount but reruns applySettings
    // and onSelectAccount. applySettings runs first, so every setting callable has seen its value
    // before the provider is told.
    bool AccountManager::selectAccount( const WString & _accountID )
    {
        AccountPtr * found = m_accounts.find( _accountID );

        if( found == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::selectAccount Can't select account '%s'. There is no account with such ID"
                , Helper::logText( _accountID ).c_str()
                );

            return false;
        }

        AccountPtr account = *found;

        if( m_currentAccount != nullptr && (m_currentAccount->getID() == _accountID) == false )
        {
            this->unselectCurrentAccount_();
        }

        m_currentAccount = account;

        account->applySettings();

        if( m_provider != nullptr )
        {
            m_provider->onSelectAccount( _accountID );
        }

        return true;
    }

    // Only stores the id and does not check it against the list; selectDefaultAccount fails for an
    // id with no loaded account.
    void AccountManager::setDefaultAccount( const WString & _accountID )
    {
        m_defaultAccountID = _accountID;
    }

    const WString & AccountManager::getDefaultAccount() const
    {
        return m_defaultAccountID;
    }

    bool AccountManager::hasDefaultAccount() const
    {
        return m_defaultAccountID.empty() == false;
    }

    bool AccountManager::selectDefaultAccount()
    {
        if( m_defaultAccountID.empty() == true )
        {
            return false;
        }

        if( this->selectAccount( m_defaultAccountID ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::selectDefaultAccount invalid select account %s"
                , Helper::logText( m_defaultAccountID ).c_str()
                );

            return false;
        }

        return true;
    }

    bool AccountManager::hasCurrentAccount() const
    {
        return m_currentAccount != nullptr;
    }

    const AccountInterfacePtr & AccountManager::getCurrentAccount() const
    {
        return m_currentAccount;
    }

    AccountInterfacePtr AccountManager::getAccount( const WString & _accountID ) const
    {
        AccountPtr * found = m_accounts.find( _accountID );

        if( found == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::getAccount account with ID '%s' not found"
                , Helper::logText( _accountID ).c_str()
                );

            return nullptr;
        }

        return *found;
    }

    // Visits a copy of the loaded accounts, so a visitor that creates or deletes accounts does not
    // change the walk in progress.
    void AccountManager::visitAccounts( AccountVisitorInterface * _visitor ) const
    {
        std::vector<AccountInterfacePtr> accounts;
        m_accounts.foreach( [&accounts]( const WString &, AccountPtr & _account )
        {
            accounts.push_back( _account );
        } );

        for( const AccountInterfacePtr & account : accounts )
        {
            _visitor->onAccount( account );
        }
    }

    // Steps in order: a damaged file is moved aside, an unread existing file stops the save, the
    // accounts file is rewritten, and only then does each loaded account save its own settings.
    // SelectAccountID is the current account's id, or left out when no account is current.
    bool AccountManager::saveAccountsInfo()
    {
        // A file that cannot be read loses every later session's accounts if it stays in place.
        if( m_accountsDamaged == true && this->keepDamagedAccountsFile_() == false )
        {
            return false;
        }

        // What the file lists and this service never read would be lost with it.
        if( this->isAccountsFileUnread_() == true )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::saveAccountsInfo accounts '%s' were not read: the file is not written over"
                , m_accountsPath.c_str()
                );

            return false;
        }

        std::vector<WString> listed = this->listedAccounts_();

        ServiceProviderInterface * serviceProvider = m_serviceProvider;
        const WString & defaultAccountID = m_defaultAccountID;
        const WString * selectAccountID = m_currentAccount != nullptr ? &m_currentAccount->getID() : nullptr;
        std::uint32_t enumerator = m_accountEnumerator;

        const tessel::const_string user = s_userGroup( m_serviceProvider );

        bool written = Helper::writeUserFile( m_serviceProvider, "AccountManager::saveAccountsInfo", user, m_accountsPath, IniUtil::IniStore::buffer_size
            , [serviceProvider, &defaultAccountID, selectAccountID, enumerator, &listed]( const OutputStreamInterfacePtr & _stream )
        {
            return s_writeAccountsFile( serviceProvider, _stream, defaultAccountID, selectAccountID, enumerator, listed );
        } );

        if( written == false )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::saveAccountsInfo can't open file for writing. Accounts '%s' settings not saved"
                , m_accountsPath.c_str()
                );

            return false;
        }

        // The file was just written whole: from now on it holds this list.
        m_accountsRead = true;

        bool successful = true;

        std::vector<AccountPtr> accounts;
        m_accounts.foreach( [&accounts]( const WString &, AccountPtr & _account )
        {
            accounts.push_back( _account );
        } );

        // Every account is saved, also after one failed.
        for( const AccountPtr & account : accounts )
        {
            // A failed account save leaves the accounts file as written; the method then returns
            // false.
            if( account->save() == false )
            {
                LOGGER_ERROR( m_serviceProvider )("AccountManager::finalize invalid save account %s:%s"
                    , Helper::logText( account->getID() ).c_str()
                    , account->getFolder().c_str()
                    );

                successful = false;
            }
        }

        return successful;
    }

    // A missing file is a fresh start: nothing loads, the file counts as read, and the result is
    // true. An unopenable file returns false without marking it read, so later saves refuse to
    // overwrite it. A file that fails to parse or lacks AccountEnumerator is marked damaged, so
    // the next save moves it aside first.
    bool AccountManager::loadAccounts()
    {
        m_accountsDamaged = false;

        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        const tessel::const_string user = s_userGroup( m_serviceProvider );

        if( fileService->existFile( user, m_accountsPath, nullptr ) == false )
        {
            LOGGER_MESSAGE( m_serviceProvider )("AccountManager::loadAccounts not exist accounts '%s'"
                , m_accountsPath.c_str()
                );

            m_accountsRead = true;

            return true;
        }

        InputStreamInterfacePtr stream = fileService->openInputFile( user, m_accountsPath, false );

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::loadAccounts open accounts failed '%s'"
                , m_accountsPath.c_str()
                );

            return false;
        }

        std::unique_ptr<IniUtil::IniStore> ini( new IniUtil::IniStore() );

        if( IniUtil::loadIni( *ini, stream, m_serviceProvider ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::loadAccounts parsing accounts failed '%s'"
                , m_accountsPath.c_str()
                );

            m_accountsDamaged = true;

            return false;
        }

        stream = nullptr;

        if( IniUtil::getIniValue( *ini, "SETTINGS", "AccountEnumerator", m_accountEnumerator ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("AccountManager::loadAccounts get AccountEnumerator failed '%s'"
                , m_accountsPath.c_str()
                );

            m_accountsDamaged = true;

            return false;
        }

        // From here the file counts as read. DefaultAccountID, SelectAccountID and the account
        // list are optional, and their absence is only logged.
        m_accountsRead = true;

        if( IniUtil::getIniValue( *ini, "SETTINGS", "DefaultAccountID", m_defaultAccountID, m_serviceProvider ) == false )
        {
            LOGGER_INFO( m_serviceProvider )("AccountManager::loadAccounts get DefaultAccountID failed '%s'"
                , m_accountsPath.c_str()
                );
        }

        WString selectAccountID;
        if( IniUtil::getIniValue( *ini, "SETTINGS", "SelectAccountID", selectAccountID, m_serviceProvider ) == false )
        {
            LOGGER_INFO( m_serviceProvider )("AccountManager::loadAccounts get SelectAccountID failed '%s'"
                , m_accountsPath.c_str()
                );
        }

        TVectorWString accountIDs;
        if( IniUtil::getIniValues( *ini, "ACCOUNTS", "Account", accountIDs, m_serviceProvider ) == false || accountIDs.empty() == true )
        {
            LOGGER_INFO( m_serviceProvider )("AccountManager::loadAccounts get ACCOUNTS failed '%s'"
                , m_accountsPath.c_str()
                );
        }

        ini.reset();

        WString validAccountID;

        // validAccountID ends as the last id, in file order, whose insert into m_accounts
        // succeeded.
        for( const WString & accountID : accountIDs )
        {
            AccountPtr account = this->loadAccount_( accountID );

            if( account == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )("AccountManager::loadAccountsInfo invalid load account '%s'"
                    , Helper::logText( accountID ).c_str()
                    );

                // Still the player's: it stays listed, unless it names no folder of its own.
                String utf8;
                // Example: "Player_3" with a missing settings.ini goes to m_unloadedAccountIDs.
                // The next save still lists it, and createAccount never reuses its name.
                if( Helper::unicodeToUtf8( m_serviceProvider, accountID.c_str(), accountID.size(), utf8 ) == true
                    && Helper::isContainedUserPath( utf8.c_str(), utf8.size(), false ) == true
                    && this->isListedAccount_( accountID ) == false )
                {
                    m_unloadedAccountIDs.push_back( accountID );
                }

                continue;
            }

            if( m_accounts.insert( accountID, account ) == true )
            {
                validAccountID = accountID;
            }
        }

        bool successful = true;

        // The order of preference is the saved SelectAccountID, then the default, then
        // validAccountID. If the preferred id fails to select, the result is false and the next
        // choice is not tried.
        if( selectAccountID.empty() == false )
        {
            LOGGER_INFO( m_serviceProvider )("AccountManager::loadAccounts select account '%s'"
                , Helper::logText( selectAccountID ).c_str()
                );

            if( this->selectAccount( selectAccountID ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("AccountManager::loadAccounts invalid set select account '%s'"
                    , Helper::logText( selectAccountID ).c_str()
                    );

                successful = false;
            }
        }
        else if( m_defaultAccountID.empty() == false )
        {
            LOGGER_INFO( m_serviceProvider )("AccountManager::loadAccounts set default account '%s'"
                , Helper::logText( m_defaultAccountID ).c_str()
                );

            if( this->selectAccount( m_defaultAccountID ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("AccountManager::loadAccounts invalid set default account '%s'"
                    , Helper::logText( m_defaultAccountID ).c_str()
                    );

                successful = false;
            }
        }
        else if( validAccountID.empty() == false )
        {
            LOGGER_MESSAGE( m_serviceProvider )("AccountManager::loadAccounts set valid account '%s'"
                , Helper::logText( validAccountID ).c_str()
                );

            if( this->selectAccount( validAccountID ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("AccountManager::loadAccounts invalid set valid account '%s'"
                    , Helper::logText( validAccountID ).c_str()
                    );

                successful = false;
            }
        }
        else
        {
            // No account is current afterwards; loading still counts as successful.
            LOGGER_MESSAGE( m_serviceProvider )("AccountManager::loadAccounts invalid set any accounts");
        }

        return successful;
    }
}
