#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Input/InputSystemHandler.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/map.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Resolution.h"
#include "Foundation/String.h"
#include "Foundation/Viewport.h"

#include <cstdint>

namespace Tavik
{
    class Player;

    // Named values: the game's [Params] and the parameters of a user event.
    typedef tessel::map<tessel::const_string, WString> TMapParams;

    // One resource or language pack as the resource-pack settings describe it.
    struct ResourcePackDesc
    {
        tessel::const_string Name;
        tessel::const_string Type;
        tessel::const_string Locale;
        tessel::const_string Platform;
        tessel::const_string Path;
        tessel::const_string Description;
        bool Dev = false;
        bool PreLoad = true;
    };

    // The game between the application and the game's own scripts: the personality module and
    // its callbacks, the packs, the player and the accounts. Main thread only.
    class GameServiceInterface
        : public ServiceInterface
        , public InputSystemHandler
    {
        SERVICE_DECLARE( "GameService" )

    public:
        virtual bool initialize( const tessel::const_string & _accountsPath, std::uint32_t _projectVersion, const TMapParams & _params, const String & _scriptParameters ) = 0;
        virtual void finalize() = 0;

        virtual void run() = 0;

        virtual void setDevelopmentMode( bool _developmentMode ) = 0;
        virtual void setPlatformName( const tessel::const_string & _platformName ) = 0;

    public:
        virtual bool beginUpdate() = 0;
        virtual void tick( float _timing ) = 0;
        virtual void update() = 0;
        virtual void render() = 0;

        virtual Player * getPlayer() const = 0;

    public:
        virtual void setCursorMode( bool _mode ) = 0;

        virtual float getTimingFactor() const = 0;
        virtual void setTimingFactor( float _timingFactor ) = 0;

        // A missing name is logged and answers an empty text.
        virtual const WString & getParam( const tessel::const_string & _name ) const = 0;
        virtual bool hasParam( const tessel::const_string & _name ) const = 0;

    public:
        // Queue a pack for loadConfigPaks; a development-only pack is left out.
        virtual void addResourcePack( const ResourcePackDesc & _desc ) = 0;
        virtual void addLanguagePack( const ResourcePackDesc & _desc ) = 0;

        // Sets up, loads and applies one pack at once, development-only or not.
        virtual bool loadResourcePak( const ResourcePackDesc & _desc ) = 0;

        virtual void setLocale( const tessel::const_string & _locale ) = 0;
        virtual const tessel::const_string & getLocale() const = 0;

        // Loads and applies the queued packs of this platform and locale, then drops the queues.
        virtual bool loadConfigPaks() = 0;

        virtual bool loadPersonality( const tessel::const_string & _module ) = 0;

    public:
        virtual void initializeRenderResources() = 0;
        virtual void finalizeRenderResources() = 0;

    public:
        virtual void onAppMouseLeave() = 0;
        virtual void onAppMouseEnter( const mt::vec2f & _point ) = 0;
        virtual void onAppMousePosition( const mt::vec2f & _point ) = 0;

        virtual void onFocus( bool _focus ) = 0;
        virtual void onFullscreen( const Resolution & _resolution, bool _fullscreen ) = 0;
        virtual void onFixedContentResolution( const Resolution & _resolution, bool _fixed ) = 0;
        virtual void onRenderViewport( const Viewport & _viewport, const Resolution & _contentResolution ) = 0;
        virtual void onGameViewport( const Viewport & _viewport, float _aspect ) = 0;

        // Whether the window may close.
        virtual bool onClose() = 0;

        virtual void onUserEvent( const tessel::const_string & _event, const TMapParams & _params ) = 0;

        virtual void turnSound( bool _turn ) = 0;
    };
}

SERVICE_EXTERN( GameService, Tavik::GameServiceInterface )
