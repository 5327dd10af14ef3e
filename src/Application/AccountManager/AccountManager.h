#pragma once

#include "Interface/Application/AccountServiceInterface.h"

#include "Application/Account/Account.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/keyed_vector.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // The player accounts of the game, listed in the accounts file of the file group "user":
    // the enumerator new ids count from, the default account, the current one and every id.
    class AccountManager
        : public ServiceBase<AccountServiceInterface>
    {
    public:
        AccountManager();
        ~AccountManager() override;

    public:
        bool initialize( const tessel::const_string & _accountsPath, std::uint32_t _projectVersion, AccountProviderInterface * _provider ) override;
        void finalize() override;

    public:
        AccountInterfacePtr createAccount() override;
        void deleteAccount( const WString & _accountID ) override;
        bool selectAccount( const WString & _accountID ) override;

        bool loadAccounts() override;
        bool saveAccountsInfo() override;

    public:
        void setDefaultAccount( const WString & _accountID ) override;
        const WString & getDefaultAccount() const override;
        bool hasDefaultAccount() const override;
        bool selectDefaultAccount() override;

        bool hasCurrentAccount() const override;
        const AccountInterfacePtr & getCurrentAccount() const override;

        AccountInterfacePtr getAccount( const WString & _accountID ) const override;

        void visitAccounts( AccountVisitorInterface * _visitor ) const override;

    public:
        std::uint32_t getAccountEnumerator() const
        {
            return m_accountEnumerator;
        }

    protected:
        AccountInterfacePtr createAccount_( const WString & _accountID );
        AccountPtr newAccount_( const WString & _accountID );
        AccountPtr loadAccount_( const WString & _accountID );

        void unselectCurrentAccount_();

        // An id some account listed in the accounts file already has, loaded or not.
        bool isListedAccount_( const WString & _accountID ) const;

        // The accounts file on the disk holds a list this service has not read.
        bool isAccountsFileUnread_() const;

        // Every id the accounts file lists, in id order.
        std::vector<WString> listedAccounts_() const;

        // Whether the accounts file, with _accountID listed too, still reads back whatever is
        // selected later; _size is what it would hold at most.
        bool fitsAccountsFile_( const WString & _accountID, std::uint64_t & _size ) const;

        // Moves a damaged accounts file out of the way under a name of its own, so that a new
        // one can be written; false when it stays where it is.
        bool keepDamagedAccountsFile_();

    protected:
        tessel::const_string m_accountsPath;
        std::uint32_t m_projectVersion;

        AccountProviderInterface * m_provider;

        typedef tessel::keyed_vector<WString, AccountPtr> TAccounts;
        mutable TAccounts m_accounts;

        FactoryPoolStore<Account, 8> m_factoryAccounts;

        WString m_defaultAccountID;
        AccountInterfacePtr m_currentAccount;

        std::uint32_t m_accountEnumerator;

        // Whether the accounts file was read whole (or was not there): only then may it be
        // written over.
        bool m_accountsRead;

        // The accounts file was there but held no list that could be read: it is kept under
        // another name when the list is next saved.
        bool m_accountsDamaged;

        // Ids the accounts file lists whose account could not be loaded: they stay listed and
        // their folders stay theirs.
        std::vector<WString> m_unloadedAccountIDs;
    };
}
