/*
 * Implements the game service, which links the engine to a script "personality" module.
 * loadPersonality imports the module and binds its functions to event ids by name; callEvent and
 * askEvent then run them. initialize must come after it: it creates the player, the account
 * service, the default arrow and the sound volume provider, and it fails when the module has no
 * onInitialize. The input handlers offer each event to the script first and pass it to the player
 * when the script does not consume it. finalize takes the setup apart in reverse and ends with
 * onDestroy.
 */
#include "Application/Game/Game.h"
#include "Application/GameAccountProvider/GameAccountProvider.h"
#include "Application/GameSoundVolumeProvider/GameSoundVolumeProvider.h"

#include "Interface/Application/AccountServiceInterface.h"
#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Script/ScriptBindingInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"
#include "Interface/Sound/SoundServiceInterface.h"

#include "Scene/Node/Node.h"
#include "Scene/Player/Player.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/Eventable/EventCallResult.h"
#include "Kernel/Eventable/EventId.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Scriptable/ScriptBinding.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/StringUtil.h"

#include "quillet/type_cast.h"

#include <cstdarg>

SERVICE_FACTORY( GameService, Tavik::GameServiceInterface, Tavik::Game )

namespace Tavik
{
    namespace
    {
        // Links an engine event id to the name of the function loadPersonality looks up in the
        // module for it.
        struct PersonalityName
        {
            std::int32_t event;
            const char * name;
        };

        // The names the personality module gives its functions.
        const PersonalityName s_personalityNames[] = {
            {EVENT_DESTROY, "onDestroy"},
            {EVENT_FULLSCREEN, "onFullscreen"},
            {EVENT_FIXED_CONTENT_RESOLUTION, "onFixedContentResolution"},
            {EVENT_RENDER_VIEWPORT, "onRenderViewport"},
            {EVENT_GAME_VIEWPORT, "onGameViewport"},
            {EVENT_KEY, "onHandleKeyEvent"},
            {EVENT_MOUSE_BUTTON, "onHandleMouseButtonEvent"},
            {EVENT_MOUSE_BUTTON_BEGIN, "onHandleMouseButtonEventBegin"},
            {EVENT_MOUSE_BUTTON_END, "onHandleMouseButtonEventEnd"},
            {EVENT_MOUSE_MOVE, "onHandleMouseMove"},
            {EVENT_MOUSE_WHEEL, "onHandleMouseWheel"},
            {EVENT_APP_MOUSE_ENTER, "onAppMouseEnter"},
            {EVENT_APP_MOUSE_LEAVE, "onAppMouseLeave"},
            {EVENT_FOCUS, "onFocus"},
            {EVENT_USER, "onUserEvent"},
            {EVENT_CLOSE, "onCloseWindow"},
            {EVENT_PREPARATION, "onPreparation"},
            {EVENT_RUN, "onRun"},
            {EVENT_INITIALIZE, "onInitialize"},
            {EVENT_INITIALIZE_RENDER_RESOURCES, "onInitializeRenderResources"},
            {EVENT_ACCOUNT_FINALIZE, "onAccountFinalize"},
            {EVENT_FINALIZE, "onFinalize"},
            {EVENT_CREATE_ACCOUNT, "onCreateAccount"},
            {EVENT_DELETE_ACCOUNT, "onDeleteAccount"},
            {EVENT_SELECT_ACCOUNT, "onSelectAccount"},
            {EVENT_UNSELECT_ACCOUNT, "onUnselectAccount"},
            {EVENT_CHANGE_SOUND_VOLUME, "onChangeSoundVolume"},
            {EVENT_ON_TIMING_FACTOR, "onTimingFactor"},
            {EVENT_CURSOR_MODE, "onCursorMode"}
        };

        // An engine value as a new script object, through the casts the script API registered.
        template<class T>
        ScriptObject * s_scriptValue( const T & _value )
        {
            return scriptobject( quillet::ptr( _value ) );
        }

        // A script boolean from the binding. It is null when no binding exists.
        ScriptObject * s_scriptBool( bool _value )
        {
            ScriptBindingInterface * binding = ScriptBinding::get();

            return binding != nullptr ? binding->getBool( _value ) : nullptr;
        }

        // Drops the references a call's converted arguments held.
        class ScriptValues
        {
        public:
            // Holds up to two objects; passing more than two does not compile, because m_objects
            // has two slots.
            template<class ... Args>
            explicit ScriptValues( Args ... _objects )
                : m_objects{_objects...}
                , m_count( sizeof...( Args ) )
            {
            }

            // Releases every stored object when the guard goes out of scope, which is after the
            // script call that used them. Nothing is released when no binding exists.
            ~ScriptValues()
            {
                ScriptBindingInterface * binding = ScriptBinding::get();

                for( std::size_t index = 0; index != m_count; ++index )
                {
                    if( binding != nullptr )
                    {
                        binding->decref( m_objects[index] );
                    }
                }
            }

            ScriptValues( const ScriptValues & ) = delete;
            ScriptValues & operator = ( const ScriptValues & ) = delete;

            // Whether every value converted.
            bool valid() const
            {
                for( std::size_t index = 0; index != m_count; ++index )
                {
                    if( m_objects[index] == nullptr )
                    {
                        return false;
                    }
                }

                return true;
            }

        private:
            // Fixed capacity of two; only the first m_count slots are used.
            ScriptObject * m_objects[2];
            std::size_t m_count;
        };
    }

    // A timing factor of 1 means the player ticks at real time; see tick.
    Game::Game()
        : m_player( nullptr )
        , m_accountProvider( nullptr )
        , m_soundVolumeProvider( nullptr )
        , m_accountService( nullptr )
        , m_developmentMode( false )
        , m_defaultArrow( nullptr )
        , m_timingFactor( 1.f )
        , m_personality( nullptr )
    {
    }

    // The events are removed before the module reference is dropped, so no bound event outlives
    // the personality it came from.
    Game::~Game()
    {
        this->removeEvents();

        ScriptBindingInterface * binding = ScriptBinding::get();

        if( binding != nullptr )
        {
            binding->decref( m_personality );
        }

        m_personality = nullptr;

        m_resourcePacks.clear();
        m_languagePacks.clear();
    }

    // Runs the script function bound to _event with arguments built from the _format string, and
    // discards the result. It does nothing when no function is bound or no binding exists. Floats
    // must be passed as double, because variadic arguments promote float.
    void Game::callEvent( std::int32_t _event, const char * _format, ... )
    {
        ScriptObject * callable = this->getEvent( _event );

        if( callable == nullptr )
        {
            return;
        }

        ScriptBindingInterface * binding = ScriptBinding::get();

        if( binding == nullptr )
        {
            return;
        }

        // Holds its own reference to the function for the whole call, and releases it after the
        // result.
        binding->incref( callable );

        va_list args;
        va_start( args, _format );
        ScriptObject * result = binding->askVa( callable, _format, args );
        va_end( args );

        // A non-None result is only logged; event handlers are expected to return None.
        if( result != nullptr && binding->isNone( result ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Game: '%s' '%s' must return 'None', but return '%s'"
                , getEventName( _event )
                , binding->objectRepr( callable ).c_str()
                , binding->objectRepr( result ).c_str()
                );
        }

        binding->decref( result );
        binding->decref( callable );
    }

    // Like callEvent, but reads a bool from the result. _default is returned when no function is
    // bound, no binding exists or the call gives no result. A None or non-bool result is logged
    // and also yields _default.
    bool Game::askEvent( std::int32_t _event, bool _default, const char * _format, ... )
    {
        ScriptObject * callable = this->getEvent( _event );

        if( callable == nullptr )
        {
            return _default;
        }

        ScriptBindingInterface * binding = ScriptBinding::get();

        if( binding == nullptr )
        {
            return _default;
        }

        binding->incref( callable );

        va_list args;
        va_start( args, _format );
        ScriptObject * result = binding->askVa( callable, _format, args );
        va_end( args );

        bool value = _default;

        if( result != nullptr )
        {
            if( binding->isNone( result ) == true )
            {
                LOGGER_ERROR( m_serviceProvider )("Game: '%s' '%s' must return 'bool', but return 'None'"
                    , getEventName( _event )
                    , binding->objectRepr( callable ).c_str()
                    );
            }
            else if( binding->extractBool( result, value ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("Game: '%s' '%s' must return 'bool', but return '%s' type '%s'"
                    , getEventName( _event )
                    , binding->objectRepr( callable ).c_str()
                    , binding->objectRepr( result ).c_str()
                    , binding->objectReprType( result ).c_str()
                    );

                // extractBool may have written value before failing, so the default is restored.
                value = _default;
            }
        }

        binding->decref( result );
        binding->decref( callable );

        return value;
    }

    // Sets up the script globals, bootstraps the modules, imports _module as the personality and
    // binds every event name in s_personalityNames to it. It then asks onPreparation when the
    // module defines it. A failed import returns false and keeps any previous personality.
    bool Game::loadPersonality( const tessel::const_string & _module )
    {
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        if( scriptService == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Game::loadPersonality no script service for '%s'"
                , _module.c_str()
                );

            return false;
        }

        // The globals are added before bootstrapModules, so the bootstrapped modules can read
        // them. _MASTER_RELEASE is set to true on every call, whatever m_developmentMode is.
        scriptService->addGlobalModule( "_DEVELOPMENT", s_scriptBool( m_developmentMode ) );
        scriptService->addGlobalModule( "_MASTER_RELEASE", s_scriptBool( true ) );

        if( scriptService->bootstrapModules() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Game::loadPersonality invalid bootstrap modules");

            return false;
        }

        ScriptObject * personality = scriptService->importModule( _module );

        if( personality == nullptr )
        {
            return false;
        }

        ScriptBindingInterface * binding = ScriptBinding::get();

        if( binding != nullptr )
        {
            // Drops the previous personality's reference before the new one takes its place.
            binding->decref( m_personality );
        }

        m_personality = personality;

        // Binds each name in the table to the new module, so later callEvent and askEvent calls
        // reach its functions.
        for( const PersonalityName & entry : s_personalityNames )
        {
            this->registerEventMethod( entry.event, entry.name, m_personality, nullptr );
        }

        LOGGER_MESSAGE( m_serviceProvider )("Preparation debug(%d)"
            , 0
            );

        // A module without onPreparation loads fine; one that defines it decides the result, with
        // false as the default.
        if( this->hasEvent( EVENT_PREPARATION ) == false )
        {
            return true;
        }

        return this->askEvent( EVENT_PREPARATION, false, "(O)", s_scriptBool( false ) );
    }

    // Builds the game's runtime: the player and account services, the default arrow and the sound
    // volume provider, then asks the script's onInitialize and initializes the script modules. An
    // early false leaves the parts already built in place; finalize releases them, since each of
    // its steps tests for null.
    bool Game::initialize( const tessel::const_string & _accountsPath, std::uint32_t _projectVersion, const TMapParams & _params, const String & _scriptParameters )
    {
        // Skips the copy when the caller passes this object's own map.
        if( &m_params != &_params )
        {
            m_params = _params;
        }

        m_player = new Player();

        // The player is allocated before registration, so it exists even when registration fails.
        if( m_serviceProvider->registerService( "PlayerService", m_player ) == false )
        {
            return false;
        }

        if( serviceCreateAccountService( &m_accountService ) == false )
        {
            return false;
        }

        if( m_serviceProvider->registerService( "AccountService", m_accountService ) == false )
        {
            return false;
        }

        m_accountProvider = new GameAccountProvider( m_serviceProvider, this );

        m_accountService->initialize( _accountsPath, _projectVersion, m_accountProvider );

        ConfigServiceInterface * configService = Helper::getService<ConfigServiceInterface>( m_serviceProvider );

        // Account loading is skipped only when the config service exists and
        // "Development"/"NoAccount" is true. A load failure below is logged, not fatal.
        bool noAccount = configService != nullptr && configService->getValue( "Development", "NoAccount", false ) == true;

        if( noAccount == false && m_accountService->loadAccounts() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Game::initialize failed load accounts");
        }

        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        // The application service must exist here; the player starts from its content and current
        // resolutions.
        if( m_player->initialize( application->getContentResolution(), application->getCurrentResolution() ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Game::initialize failed initialize player");

            return false;
        }

        Consts * consts = Helper::getService<Consts>( m_serviceProvider );
        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );

        // Built through the prototype service with the category c_Arrow and the name c_Default,
        // then given to the player as its arrow.
        m_defaultArrow = static_cast<Node *>(prototypeService->generatePrototype( consts->c_Arrow, consts->c_Default ));

        if( m_defaultArrow == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Game::initialize failed create defaultArrow 'Default'");

            return false;
        }

        m_defaultArrow->setName( consts->c_Default );

        m_player->setArrow( m_defaultArrow );

        m_soundVolumeProvider = new GameSoundVolumeProvider( m_serviceProvider, this );

        SoundServiceInterface * soundService = Helper::getService<SoundServiceInterface>( m_serviceProvider );

        // The provider is created even without a sound service, so finalize can delete it in
        // either case.
        if( soundService != nullptr )
        {
            soundService->addSoundVolumeProvider( m_soundVolumeProvider );
        }

        bool isMaster = m_developmentMode == false;

        LOGGER_MESSAGE( m_serviceProvider )("Initialize params '%s' platform = '%s' master = '%d'"
            , _scriptParameters.c_str()
            , m_platformName.c_str()
            , isMaster == true ? 1 : 0
            );

        // No onInitialize means loadPersonality was not run or the module lacks it; initialization
        // then fails.
        if( this->hasEvent( EVENT_INITIALIZE ) == false )
        {
            return false;
        }

        ScriptObject * platformName = s_scriptValue( m_platformName );
        // The guard keeps the platform-name object alive until this function returns, which is
        // after askEvent, and then releases it.
        ScriptValues values( platformName );

        if( values.valid() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Game::initialize invalid platform name '%s' for scripts"
                , m_platformName.c_str()
                );

            return false;
        }

        // Without an explicit answer the script counts as agreeing (default true); an explicit
        // false stops initialization before the modules are initialized.
        if( this->askEvent( EVENT_INITIALIZE, true, "(sOO)", _scriptParameters.c_str(), platformName, s_scriptBool( isMaster ) ) == false )
        {
            return false;
        }

        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        return scriptService->initializeModules();
    }

    // Undoes initialize step by step. The script hears onAccountFinalize before the accounts close
    // and onFinalize after them. Every service is unregistered before it is destroyed, and
    // onDestroy is called last, once the player is gone.
    void Game::finalize()
    {
        this->callEvent( EVENT_ACCOUNT_FINALIZE, "()" );

        if( m_accountService != nullptr )
        {
            m_accountService->finalize();
        }

        this->callEvent( EVENT_FINALIZE, "()" );

        // Taken out of the provider first: nothing finds them once they are gone.
        if( m_accountService != nullptr )
        {
            m_serviceProvider->unregisterService( "AccountService" );

            serviceDestroyAccountService( m_accountService );
            m_accountService = nullptr;
        }

        SoundServiceInterface * soundService = Helper::getService<SoundServiceInterface>( m_serviceProvider );

        // Removed from the sound service before it is deleted below, so the service never holds a
        // deleted provider.
        if( soundService != nullptr && m_soundVolumeProvider != nullptr )
        {
            soundService->removeSoundVolumeProvider( m_soundVolumeProvider );
        }

        delete m_accountProvider;
        m_accountProvider = nullptr;

        delete m_soundVolumeProvider;
        m_soundVolumeProvider = nullptr;

        // The arrow goes before the player: the player's finalize ends the current scene with
        // all it holds, an arrow a script put into one of its layers too, and the arrow holds
        // the player's arrow camera.
        if( m_player != nullptr )
        {
            // The player lets go of the arrow first, so it holds no pointer to a destroyed node.
            m_player->setArrow( nullptr );
        }

        if( m_defaultArrow != nullptr )
        {
            m_defaultArrow->destroy();
            m_defaultArrow = nullptr;
        }

        if( m_player != nullptr )
        {
            // The player is finalized while it is still registered, then unregistered and deleted.
            m_player->finalize();

            m_serviceProvider->unregisterService( "PlayerService" );

            delete m_player;
            m_player = nullptr;
        }

        m_resourcePacks.clear();
        m_languagePacks.clear();

        this->callEvent( EVENT_DESTROY, "()" );
    }

    void Game::run()
    {
        LOGGER_MESSAGE( m_serviceProvider )("Run game");

        this->callEvent( EVENT_RUN, "()" );
    }

    void Game::setDevelopmentMode( bool _developmentMode )
    {
        m_developmentMode = _developmentMode;
    }

    void Game::setPlatformName( const tessel::const_string & _platformName )
    {
        if( (m_platformName == _platformName) == false )
        {
            m_platformName = _platformName;
        }
    }

    // This and tick, update and render use m_player without a test, so they may only run after a
    // successful initialize and before finalize.
    bool Game::beginUpdate()
    {
        return m_player->beginUpdate();
    }

    void Game::tick( float _timing )
    {
        // Scales game time by the factor: with 0.5, a 16 ms frame ticks the player by 8 ms.
        m_player->tick( _timing * m_timingFactor );
    }

    void Game::update()
    {
        m_player->update();
    }

    void Game::render()
    {
        m_player->render();
    }

    Player * Game::getPlayer() const
    {
        return m_player;
    }

    void Game::setCursorMode( bool _mode )
    {
        this->callEvent( EVENT_CURSOR_MODE, "(O)", s_scriptBool( _mode ) );
    }

    float Game::getTimingFactor() const
    {
        return m_timingFactor;
    }

    void Game::setTimingFactor( float _timingFactor )
    {
        m_timingFactor = _timingFactor;

        this->callEvent( EVENT_ON_TIMING_FACTOR, "(f)", static_cast<double>(_timingFactor) );
    }

    // A missing name is logged and gives the shared empty wide string rather than failing.
    const WString & Game::getParam( const tessel::const_string & _name ) const
    {
        TMapParams::const_iterator it_found = m_params.find( _name );

        if( it_found == m_params.end() )
        {
            LOGGER_ERROR( m_serviceProvider )("Game::getParam not found param '%s'"
                , _name.c_str()
                );

            return Helper::emptyWString();
        }

        return it_found->second;
    }

    bool Game::hasParam( const tessel::const_string & _name ) const
    {
        return m_params.find( _name ) != m_params.end();
    }

    // Creates a pak from the factory and passes it every field of the description.
    PakPtr Game::makePak_( const ResourcePackDesc & _desc )
    {
        PakPtr pak = m_factoryPaks.createObject();

        pak->setup( m_serviceProvider, _desc.Name, _desc.Type, _desc.Locale, _desc.Platform, _desc.Description, _desc.Path, _desc.PreLoad );

        return pak;
    }

    void Game::addResourcePack( const ResourcePackDesc & _desc )
    {
        // Packs marked Dev are dropped and never loaded.
        if( _desc.Dev == true )
        {
            return;
        }

        m_resourcePacks.push_back( this->makePak_( _desc ) );
    }

    void Game::addLanguagePack( const ResourcePackDesc & _desc )
    {
        if( _desc.Dev == true )
        {
            return;
        }

        m_languagePacks.push_back( this->makePak_( _desc ) );
    }

    // Loads and applies one pack at once, outside the lists that loadConfigPaks uses; a load
    // failure skips the apply.
    bool Game::loadResourcePak( const ResourcePackDesc & _desc )
    {
        PakPtr pak = this->makePak_( _desc );

        if( pak->load() == false )
        {
            return false;
        }

        return pak->apply();
    }

    void Game::setLocale( const tessel::const_string & _locale )
    {
        if( (m_locale == _locale) == false )
        {
            m_locale = _locale;
        }
    }

    const tessel::const_string & Game::getLocale() const
    {
        return m_locale;
    }

    bool Game::isPlatform_( const PakPtr & _pak ) const
    {
        const tessel::const_string & platform = _pak->getPlatform();

        // A pack with no platform set matches every platform.
        return platform.size() == 0 || platform == m_platformName;
    }

    // Appends to _paks, after whatever it already holds, each language pack for this platform
    // whose locale equals _locale.
    void Game::selectLanguagePacks_( const tessel::const_string & _locale, std::vector<PakPtr> & _paks ) const
    {
        for( const PakPtr & pak : m_languagePacks )
        {
            if( this->isPlatform_( pak ) == true && pak->getLocale() == _locale )
            {
                _paks.push_back( pak );
            }
        }
    }

    // Loads the packs for this platform and one locale. Loads all come before any apply, and only
    // preloaded packs are loaded or applied. The first failure returns false with the lists kept.
    // On success the lists are emptied, so a second call finds nothing.
    bool Game::loadConfigPaks()
    {
        std::vector<PakPtr> paks;

        for( const PakPtr & pak : m_resourcePacks )
        {
            if( this->isPlatform_( pak ) == true )
            {
                paks.push_back( pak );
            }
        }

        // The count of resource packs. A language pass added nothing when the size is still equal
        // to it, since the selection only appends.
        std::size_t resourceCount = paks.size();

        // The current locale is tried first, then English, then the first listed language pack's
        // locale. Example: locale "de" with only "fr" packs listed gives neither "de" nor English,
        // so the "fr" packs are used.
        this->selectLanguagePacks_( m_locale, paks );

        if( paks.size() == resourceCount )
        {
            Consts * consts = Helper::getService<Consts>( m_serviceProvider );

            this->selectLanguagePacks_( consts->c_eng, paks );
        }

        if( paks.size() == resourceCount )
        {
            if( m_languagePacks.empty() == true )
            {
                LOGGER_MESSAGE( m_serviceProvider )("Game::loadConfigPaks not set locale pak");
            }
            else
            {
                // The last resort: the locale of the first language pack listed.
                tessel::const_string fallback = m_languagePacks.front()->getLocale();

                // These packs must still match the platform; if none do, the set stays without
                // language packs.
                this->selectLanguagePacks_( fallback, paks );
            }
        }

        for( const PakPtr & pak : paks )
        {
            if( pak->isPreload() == true && pak->load() == false )
            {
                return false;
            }
        }

        // Applying starts only after every preloaded pack has loaded, so a load failure leaves
        // nothing applied.
        for( const PakPtr & pak : paks )
        {
            if( pak->isPreload() == true && pak->apply() == false )
            {
                return false;
            }
        }

        m_resourcePacks.clear();
        m_languagePacks.clear();

        return true;
    }

    // The player's render resources are ready before the script hears onInitializeRenderResources.
    void Game::initializeRenderResources()
    {
        m_player->initializeRenderResources();

        this->callEvent( EVENT_INITIALIZE_RENDER_RESOURCES, "()" );
    }

    void Game::finalizeRenderResources()
    {
        if( m_player != nullptr )
        {
            m_player->finalizeRenderResources();
        }
    }

    // The script hears of the mouse leaving before the player does; onAppMouseEnter keeps the same
    // order.
    void Game::onAppMouseLeave()
    {
        this->callEvent( EVENT_APP_MOUSE_LEAVE, "()" );

        m_player->onAppMouseLeave();
    }

    void Game::onAppMouseEnter( const mt::vec2f & _point )
    {
        this->callEvent( EVENT_APP_MOUSE_ENTER, "(ff)", static_cast<double>(_point.x), static_cast<double>(_point.y) );

        m_player->onAppMouseEnter( _point );
    }

    void Game::onAppMousePosition( const mt::vec2f & _point )
    {
        m_player->onAppMousePosition( _point );
    }

    // In the reverse order: the player takes focus before the script hears onFocus, as in
    // onFullscreen and onFixedContentResolution.
    void Game::onFocus( bool _focus )
    {
        if( m_player != nullptr )
        {
            m_player->onFocus( _focus );
        }

        this->callEvent( EVENT_FOCUS, "(O)", s_scriptBool( _focus ) );
    }

    void Game::onFullscreen( const Resolution & _resolution, bool _fullscreen )
    {
        if( m_player != nullptr )
        {
            m_player->onFullscreen( _resolution );
        }

        this->callEvent( EVENT_FULLSCREEN, "(O)", s_scriptBool( _fullscreen ) );
    }

    void Game::onFixedContentResolution( const Resolution & _resolution, bool _fixed )
    {
        if( m_player != nullptr )
        {
            m_player->onFixedContentResolution( _resolution );
        }

        this->callEvent( EVENT_FIXED_CONTENT_RESOLUTION, "(O)", s_scriptBool( _fixed ) );
    }

    void Game::onRenderViewport( const Viewport & _viewport, const Resolution & _contentResolution )
    {
        // With no handler bound, the conversion into script objects is skipped.
        if( this->hasEvent( EVENT_RENDER_VIEWPORT ) == false )
        {
            return;
        }

        ScriptObject * viewport = s_scriptValue( _viewport );
        ScriptObject * resolution = s_scriptValue( _contentResolution );
        // If either conversion fails, the script is not called, and the guard still releases the
        // object that did convert.
        ScriptValues values( viewport, resolution );

        if( values.valid() == true )
        {
            this->callEvent( EVENT_RENDER_VIEWPORT, "(OO)", viewport, resolution );
        }
    }

    void Game::onGameViewport( const Viewport & _viewport, float _aspect )
    {
        if( this->hasEvent( EVENT_GAME_VIEWPORT ) == false )
        {
            return;
        }

        ScriptObject * viewport = s_scriptValue( _viewport );
        ScriptValues values( viewport );

        if( values.valid() == true )
        {
            // The aspect is promoted to double for the "f" format.
            this->callEvent( EVENT_GAME_VIEWPORT, "(Of)", viewport, static_cast<double>(_aspect) );
        }
    }

    // With no handler, or no answer, the window may close (default true).
    bool Game::onClose()
    {
        return this->askEvent( EVENT_CLOSE, true, "()" );
    }

    // Converts the event name and parameter map into script objects only when a handler is bound,
    // and calls it only when both conversions succeed.
    void Game::onUserEvent( const tessel::const_string & _event, const TMapParams & _params )
    {
        if( this->hasEvent( EVENT_USER ) == false )
        {
            return;
        }

        ScriptObject * event = s_scriptValue( _event );
        ScriptObject * params = s_scriptValue( _params );
        ScriptValues values( event, params );

        if( values.valid() == true )
        {
            this->callEvent( EVENT_USER, "(OO)", event, params );
        }
    }

    void Game::turnSound( bool _turn )
    {
        (void)_turn;
    }

    // The script gets the key first. A true answer consumes it and the player never sees it; a
    // missing handler or false answer passes it on. The same pattern holds for every handler
    // below.
    bool Game::handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        // Format "(IffIOO)": key as unsigned, the point as two doubles, the character as unsigned,
        // then the down and repeat flags as script booleans.
        if( this->askEvent( EVENT_KEY, false, "(IffIOO)", _key, static_cast<double>(_point.x), static_cast<double>(_point.y), _char, s_scriptBool( _isDown ), s_scriptBool( _repeating ) ) == true )
        {
            return true;
        }

        return m_player->handleKeyEvent( _point, _key, _char, _isDown, _repeating );
    }

    bool Game::handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        if( this->askEvent( EVENT_MOUSE_BUTTON, false, "(IffIO)", _touchId, static_cast<double>(_point.x), static_cast<double>(_point.y), _button, s_scriptBool( _isDown ) ) == true )
        {
            return true;
        }

        return m_player->handleMouseButtonEvent( _touchId, _point, _button, _isDown );
    }

    bool Game::handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        if( this->askEvent( EVENT_MOUSE_BUTTON_BEGIN, false, "(IffIO)", _touchId, static_cast<double>(_point.x), static_cast<double>(_point.y), _button, s_scriptBool( _isDown ) ) == true )
        {
            return true;
        }

        return m_player->handleMouseButtonEventBegin( _touchId, _point, _button, _isDown );
    }

    bool Game::handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        if( this->askEvent( EVENT_MOUSE_BUTTON_END, false, "(IffIO)", _touchId, static_cast<double>(_point.x), static_cast<double>(_point.y), _button, s_scriptBool( _isDown ) ) == true )
        {
            return true;
        }

        return m_player->handleMouseButtonEventEnd( _touchId, _point, _button, _isDown );
    }

    bool Game::handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        if( this->askEvent( EVENT_MOUSE_MOVE, false, "(Iffff)", _touchId, static_cast<double>(_point.x), static_cast<double>(_point.y), static_cast<double>(_dx), static_cast<double>(_dy) ) == true )
        {
            return true;
        }

        return m_player->handleMouseMove( _touchId, _point, _dx, _dy );
    }

    // The wheel delta is signed, hence "i" rather than the "I" used for the touch id.
    bool Game::handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        if( this->askEvent( EVENT_MOUSE_WHEEL, false, "(Iffi)", _touchId, static_cast<double>(_point.x), static_cast<double>(_point.y), _wheel ) == true )
        {
            return true;
        }

        return m_player->handleMouseWheel( _touchId, _point, _wheel );
    }
}
