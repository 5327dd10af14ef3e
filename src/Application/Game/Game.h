/*
 * Declares Game, the service that holds the game's player, account handling, parameters, locale,
 * packs and personality module. It implements GameServiceInterface through ServiceBase and is also
 * Eventable. Its overrides cover lifecycle (initialize, run, finalize), per-frame work
 * (beginUpdate, tick, update, render), pack and locale loading, window and viewport notices, and
 * input handlers that each return a bool. Resource packs and language packs are kept in separate
 * vectors. Other objects reach the personality through callEvent and askEvent; GameAccountProvider
 * forwards account events that way.
 */
#pragma once

#include "Interface/Application/GameServiceInterface.h"

#include "Resources/Pak/Pak.h"

#include "Kernel/Eventable/Eventable.h"
#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/ServiceProvider/ServiceBase.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // Forward declarations are enough here because the class refers to these types only through
    // pointers.
    class AccountServiceInterface;
    class GameAccountProvider;
    class GameSoundVolumeProvider;
    class Node;
    class ScriptObject;

    // The game: the personality module, whose functions it calls at fixed points of the game's
    // life and which sees every input event first; the player and the accounts it owns; the
    // game's parameters and the packs it loads.
    class Game
        : public ServiceBase<GameServiceInterface>
        , public Eventable
    {
    public:
        Game();
        ~Game() override;

    public:
        bool initialize( const tessel::const_string & _accountsPath, std::uint32_t _projectVersion, const TMapParams & _params, const String & _scriptParameters ) override;
        void finalize() override;

        void run() override;

        void setDevelopmentMode( bool _developmentMode ) override;
        void setPlatformName( const tessel::const_string & _platformName ) override;

    public:
        bool beginUpdate() override;
        void tick( float _timing ) override;
        void update() override;
        void render() override;

        Player * getPlayer() const override;

    public:
        void setCursorMode( bool _mode ) override;

        float getTimingFactor() const override;
        void setTimingFactor( float _timingFactor ) override;

        // Returns a const reference rather than a copy, so a caller that keeps it relies on the
        // referenced string outliving its use.
        const WString & getParam( const tessel::const_string & _name ) const override;
        bool hasParam( const tessel::const_string & _name ) const override;

    public:
        void addResourcePack( const ResourcePackDesc & _desc ) override;
        void addLanguagePack( const ResourcePackDesc & _desc ) override;
        bool loadResourcePak( const ResourcePackDesc & _desc ) override;

        void setLocale( const tessel::const_string & _locale ) override;
        const tessel::const_string & getLocale() const override;

        bool loadConfigPaks() override;
        bool loadPersonality( const tessel::const_string & _module ) override;

    public:
        void initializeRenderResources() override;
        void finalizeRenderResources() override;

    public:
        void onAppMouseLeave() override;
        void onAppMouseEnter( const mt::vec2f & _point ) override;
        void onAppMousePosition( const mt::vec2f & _point ) override;

        void onFocus( bool _focus ) override;
        void onFullscreen( const Resolution & _resolution, bool _fullscreen ) override;
        void onFixedContentResolution( const Resolution & _resolution, bool _fixed ) override;
        void onRenderViewport( const Viewport & _viewport, const Resolution & _contentResolution ) override;
        void onGameViewport( const Viewport & _viewport, float _aspect ) override;

        bool onClose() override;

        void onUserEvent( const tessel::const_string & _event, const TMapParams & _params ) override;

        void turnSound( bool _turn ) override;

    public:
        // Receives both the key code and the character it produced, with separate flags for press
        // versus release and for auto-repeat.
        bool handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) override;
        bool handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        // The Begin and End variants take the same arguments as handleMouseButtonEvent.
        bool handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override;
        bool handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override;

    public:
        // Calls the personality's function of _event when it has one; its answer is ignored.
        void callEvent( std::int32_t _event, const char * _format, ... );

        // The personality's bool answer, _default when it has no such function, raised an
        // error or answered None.
        bool askEvent( std::int32_t _event, bool _default, const char * _format, ... );

    protected:
        PakPtr makePak_( const ResourcePackDesc & _desc );

        // The packs of the language queue whose platform fits and whose locale is _locale.
        void selectLanguagePacks_( const tessel::const_string & _locale, std::vector<PakPtr> & _paks ) const;

        bool isPlatform_( const PakPtr & _pak ) const;

    protected:
        Player * m_player;

        // The account provider is built with a pointer back to this game, and it turns account
        // notices into callEvent calls on it.
        GameAccountProvider * m_accountProvider;
        GameSoundVolumeProvider * m_soundVolumeProvider;

        AccountServiceInterface * m_accountService;

        bool m_developmentMode;

        Node * m_defaultArrow;

        float m_timingFactor;

        // Language packs are kept apart from resource packs so that selectLanguagePacks_ can pick
        // them by locale and platform.
        std::vector<PakPtr> m_resourcePacks;
        std::vector<PakPtr> m_languagePacks;

        FactoryPoolStore<Pak, 8> m_factoryPaks;

        tessel::const_string m_locale;
        tessel::const_string m_platformName;

        // Same map type as the _params of initialize and onUserEvent.
        TMapParams m_params;

        // The script object that callEvent and askEvent call into.
        ScriptObject * m_personality;
    };
}
