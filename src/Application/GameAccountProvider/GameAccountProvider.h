/*
 * Declares an AccountProviderInterface whose four hooks each receive the id of the account
 * concerned. It also declares a protected call_ that takes an integer event code together with
 * such an id, and it keeps the service provider and game pointers it is constructed with.
 */
#pragma once

#include "Interface/Application/AccountServiceInterface.h"

namespace Tavik
{
    class Game;
    class ServiceProviderInterface;

    // Hands the account service's events to the game's personality, each with the account's id.
    class GameAccountProvider
        : public AccountProviderInterface
    {
    public:
        GameAccountProvider( ServiceProviderInterface * _serviceProvider, Game * _game );
        ~GameAccountProvider() override;

    public:
        void onCreateAccount( const WString & _accountID ) override;
        void onDeleteAccount( const WString & _accountID ) override;
        void onSelectAccount( const WString & _accountID ) override;
        void onUnselectAccount( const WString & _accountID ) override;

    protected:
        void call_( std::int32_t _event, const WString & _accountID );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        Game * m_game;
    };
}
