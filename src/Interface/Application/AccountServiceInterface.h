#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Application/AccountInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/String.h"

#include <cstdint>

namespace Tavik
{
    // Told of account events, each with the account's id; the game's personality hears them.
    class AccountProviderInterface
    {
    public:
        virtual ~AccountProviderInterface() = default;

    public:
        virtual void onCreateAccount( const WString & _accountID ) = 0;
        virtual void onDeleteAccount( const WString & _accountID ) = 0;
        virtual void onSelectAccount( const WString & _accountID ) = 0;
        virtual void onUnselectAccount( const WString & _accountID ) = 0;
    };

    class AccountVisitorInterface
    {
    public:
        virtual void onAccount( const AccountInterfacePtr & _account ) = 0;
    };

    // The player accounts of the game: which exist, which is current and which is the default,
    // kept in the accounts file of the file group "user". Main thread only.
    class AccountServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "AccountService" )

    public:
        // _provider may be null; it is not owned.
        virtual bool initialize( const tessel::const_string & _accountsPath, std::uint32_t _projectVersion, AccountProviderInterface * _provider ) = 0;
        // Saves the accounts and drops them.
        virtual void finalize() = 0;

    public:
        // A new account under the next free "Player_N", made current; null on failure.
        virtual AccountInterfacePtr createAccount() = 0;
        virtual void deleteAccount( const WString & _accountID ) = 0;
        virtual bool selectAccount( const WString & _accountID ) = 0;

        virtual bool loadAccounts() = 0;
        virtual bool saveAccountsInfo() = 0;

    public:
        virtual void setDefaultAccount( const WString & _accountID ) = 0;
        virtual const WString & getDefaultAccount() const = 0;
        virtual bool hasDefaultAccount() const = 0;
        virtual bool selectDefaultAccount() = 0;

        virtual bool hasCurrentAccount() const = 0;
        virtual const AccountInterfacePtr & getCurrentAccount() const = 0;

        // Null, logged, for an id no account has.
        virtual AccountInterfacePtr getAccount( const WString & _accountID ) const = 0;

        // Every account in id order.
        virtual void visitAccounts( AccountVisitorInterface * _visitor ) const = 0;
    };
}

SERVICE_EXTERN( AccountService, Tavik::AccountServiceInterface )
