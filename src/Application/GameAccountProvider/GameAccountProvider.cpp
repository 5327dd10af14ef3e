/*
 * Forwards account create, delete, select and unselect notices to the game's personality. Each
 * handler passes its event id to call_. call_ drops the event when there is no game or the game
 * has no handler for it. Otherwise it converts the wide account id to UTF-8 and hands it to
 * Game::callEvent as one string argument. A failed conversion is logged, and nothing reaches the
 * script.
 */
#include "Application/GameAccountProvider/GameAccountProvider.h"
#include "Application/Game/Game.h"

#include "Kernel/Eventable/EventId.h"
#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Unicode/UnicodeHelper.h"

namespace Tavik
{
    GameAccountProvider::GameAccountProvider( ServiceProviderInterface * _serviceProvider, Game * _game )
        : m_serviceProvider( _serviceProvider )
        , m_game( _game )
    {
    }

    GameAccountProvider::~GameAccountProvider()
    {
    }

    void GameAccountProvider::call_( std::int32_t _event, const WString & _accountID )
    {
        // Testing hasEvent before converting means unhandled events cost no conversion and log
        // nothing.
        if( m_game == nullptr || m_game->hasEvent( _event ) == false )
        {
            return;
        }

        // Scripts take the id as text; the interpreter builds it from UTF-8.
        String accountID;
        if( Helper::unicodeToUtf8( m_serviceProvider, _accountID.c_str(), _accountID.size(), accountID ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("GameAccountProvider invalid account id '%s'"
                , Helper::logText( _accountID ).c_str()
                );

            return;
        }

        // The "(s)" format names one string argument, matched by the single accountID.c_str() that
        // follows.
        m_game->callEvent( _event, "(s)", accountID.c_str() );
    }

    void GameAccountProvider::onCreateAccount( const WString & _accountID )
    {
        this->call_( EVENT_CREATE_ACCOUNT, _accountID );
    }

    void GameAccountProvider::onDeleteAccount( const WString & _accountID )
    {
        this->call_( EVENT_DELETE_ACCOUNT, _accountID );
    }

    void GameAccountProvider::onSelectAccount( const WString & _accountID )
    {
        this->call_( EVENT_SELECT_ACCOUNT, _accountID );
    }

    void GameAccountProvider::onUnselectAccount( const WString & _accountID )
    {
        this->call_( EVENT_UNSELECT_ACCOUNT, _accountID );
    }
}
