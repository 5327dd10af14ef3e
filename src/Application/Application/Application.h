#pragma once

#include "Interface/Platform/ApplicationInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/map.h"

#include <cstdint>

namespace Tavik
{
    class Consts;
    class GraveyardInterface;
    class LoaderServiceInterface;
    class NodeServiceInterface;
    class ParticleServiceInterface;
    class ParticleServiceInterface2;
    class PrototypeServiceInterface;
    class ResourceReference;
    class ResourceServiceInterface;
    class TextServiceInterface;
    class WatchdogInterface;
    class ThreadServiceInterface;
    class SoundServiceInterface;

    // "ApplicationService": below the platform, above everything else. Its start-up builds the
    // engine-level services (prototypes and node types, loader, resources, texts, watchdog,
    // graveyard) and the script API; it sets up the game and its packs, decides how the game
    // fits the window, and runs the frame and the input.
    class Application
        : public ServiceBase<ApplicationInterface>
    {
    public:
        Application();
        ~Application() override;

    public:
        bool initialize( const String & _commandLine ) override;
        void finalize() override;

        bool hasWindowMaximizeBox() const override;

    public:
        bool render() override;
        void flush() override;
        bool beginUpdate() override;
        void tick( float _timing ) override;
        void endUpdate() override;

    public:
        void onFocus( bool _focus, const mt::vec2f & _point ) override;
        bool onClose() override;
        void turnSound( bool _turn ) override;

    public:
        void onAppMouseEnter( const mt::vec2f & _point ) override;
        void onAppMouseLeave() override;
        bool handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) override;
        bool handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override;
        bool handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override;
        bool handleMousePosition( std::uint32_t _touchId, const mt::vec2f & _point ) override;

        void onPaint() override;

        bool onUserEvent( const tessel::const_string & _event, const TMapParams & _params ) override;

    public:
        void setWindowSettings( const Resolution & _size, std::uint32_t _bits, bool _fullscreen, bool _vsync ) override;
        bool setup( const tessel::const_string & _personalityModule, const tessel::const_string & _locale, const tessel::const_string & _resourceFileGroup, const tessel::const_string & _resourcePath ) override;
        bool initGame( const tessel::const_string & _accountsPath, const String & _scriptParameters ) override;
        void finalizeGame() override;

    public:
        const WString & getCompanyName() const override;
        const WString & getProjectName() const override;
        const tessel::const_string & getProjectTitle() const override;
        const tessel::const_string & getProjectCodename() const override;
        std::uint32_t getProjectVersion() const override;

    public:
        void changeWindowResolution( const Resolution & _resolution ) override;

        void setFullscreenMode( bool _fullscreen ) override;
        bool getFullscreenMode() const override;

        void setFixedContentResolution( bool _fixed ) override;
        bool getFixedContentResolution() const override;

        bool isValidWindowMode() const override;

        void calcWindowResolution( Resolution & _resolution ) const override;

        const Resolution & getCurrentResolution() const override;
        const Viewport & getRenderViewport() const override;
        const Resolution & getContentResolution() const override;
        void getGameViewport( float & _aspect, Viewport & _viewport ) const override;

        bool createRenderWindow( HWND _hWnd ) override;

        void setVSync( bool _vsync ) override;
        bool getVSync() const override;

    public:
        bool isFocus() const override;

        void setInputMouseButtonEventBlock( bool _block ) override;
        bool getInputMouseButtonEventBlock() const override;

        void setCursorMode( bool _mode ) override;
        bool getCursorMode() const override;
        void setCursorIcon( const tessel::const_string & _resourceName ) override;

        void minimizeWindow() override;

        void setParticlesEnabled( bool _enabled ) override;
        bool getParticlesEnabled() const override;

        void setMouseBounded( bool _bounded ) override;
        bool getMouseBounded() const override;

        std::uint32_t getDebugMask() const override;

        const tessel::const_string & getPlatformName() const override;

        void showKeyboard() override;
        void hideKeyboard() override;

        void quit() override;

    public:
        // The render viewport of a window of _resolution: all of it, or with the display
        // resolution fixed the largest area of the chosen aspect, centred.
        void calcRenderViewport( const Resolution & _resolution, Viewport & _viewport ) const;

        // The aspect-ratio viewport for _aspect: the greatest key below it or within 0.00001,
        // else the smallest; false when there is none.
        bool findBestAspectViewport_( float _aspect, float & _bestAspect, Viewport & _viewport ) const;

        // The allocator's pools and the heap as the development key F3 prints them.
        static void s_printMemoryReport();

    protected:
        // The start-up steps, in order; the first that fails ends start-up.
        bool initializePrototypeManager_();
        bool initializeNodeManager_();
        bool initializeLoaderEngine_();
        bool initializeResourceManager_();
        bool initializeSceneManager_();
        bool initializeTextManager_();
        bool initializeWatchdog_();
        bool initializeGraveyard_();

        // The engine's classes and functions for scripts, while a script service runs.
        void registerScriptApi_();
        void unregisterScriptApi_();
        void registerDecoders_();
        void readOptions_( const String & _commandLine );
        void readConfiguration_();

        bool loadResourcePacks_( const tessel::const_string & _fileGroup, const tessel::const_string & _path );

        // False, the cursor counted out, for a point outside the window; else the cursor counts
        // as in, the game told so first when it was not.
        bool enterCursor_( const mt::vec2f & _point );

        // Development keys; the event goes on to the game either way.
        void handleDevelopmentKey_( std::uint32_t _key );

        // After a change of window mode, window size or fixed content: size, viewports, the
        // render service, the observers and the game.
        void invalidateWindow_();

        // The notification of window-mode observers: (fullscreen, current resolution).
        void notifyWindowModeChanged_( bool _fullscreen );

        // The vertical-sync and cursor-mode changes a frame asked for.
        void applyPendingChanges_();

        void setupCursorIcon_();

    protected:
        GameServiceInterface * m_game;

        Resolution m_currentResolution;
        Viewport m_renderViewport;

        bool m_particlesEnabled;
        bool m_mouseBounded;
        bool m_focus;
        bool m_update;

        Resolution m_windowResolution;
        std::uint32_t m_bits;
        bool m_fullscreen;
        bool m_vsync;
        std::int32_t m_renderWindowOption1;
        std::int32_t m_renderWindowOption2;

        Resolution m_contentResolution;

        typedef tessel::map<float, Viewport> TMapAspectRatioViewports;
        TMapAspectRatioViewports m_aspectRatioViewports;

        bool m_fixedContentResolution;
        bool m_fixedDisplayResolution;

        bool m_createRenderWindow;

        std::uint32_t m_debugMask;
        float m_maxTiming;

        LoaderServiceInterface * m_loaderService;
        ResourceServiceInterface * m_resourceService;
        TextServiceInterface * m_textService;
        NodeServiceInterface * m_nodeService;
        PrototypeServiceInterface * m_prototypeService;
        GraveyardInterface * m_graveyard;
        Consts * m_consts;
        WatchdogInterface * m_watchdog;

        ResourceReference * m_cursorResource;

        WString m_companyName;
        WString m_projectName;
        tessel::const_string m_platformName;
        tessel::const_string m_projectCodename;
        std::uint32_t m_projectVersion;

        bool m_windowMaximizable;
        bool m_vsyncChanged;
        bool m_cursorMode;
        bool m_cursorModeChanged;
        bool m_mouseEnter;
        bool m_inputMouseButtonEventBlock;
        bool m_developmentMode;
        bool m_nofullscreen;
        bool m_windowModeCheck;
        bool m_resourceCheck;
        bool m_resourceCheckCritical;

        // The batch mode the development key "0" set last; -1 before the first press.
        std::int32_t m_batchMode;

        // Services the frame asks for once: whether they exist never changes while it runs.
        struct OptionalServices
        {
            bool probed = false;
            ThreadServiceInterface * threadService = nullptr;
            ParticleServiceInterface * particleService = nullptr;
            ParticleServiceInterface2 * particleService2 = nullptr;
            SoundServiceInterface * soundService = nullptr;
            GraveyardInterface * graveyard = nullptr;
        };

        const OptionalServices & optionalServices_();

        OptionalServices m_optionalServices;
    };
}
