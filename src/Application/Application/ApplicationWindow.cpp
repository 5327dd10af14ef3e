/*
 * Works out the window size, the render viewport and the game viewport from the window, content
 * and maximum client resolutions, then pushes them to the platform, the render service, the
 * observers and the game. calcWindowResolution fits the window into the client area and keeps its
 * aspect. calcRenderViewport letterboxes or pillarboxes a fixed display into that size, using the
 * aspect table m_aspectRatioViewports through findBestAspectViewport_. createRenderWindow runs
 * this chain once, and invalidateWindow_ reruns it when the fullscreen mode, the window resolution
 * or the fixed-content flag changes; VSync and cursor-mode changes are only recorded and reach the
 * platform in applyPendingChanges_.
 */
#include "Application/Application/Application.h"

#include "Interface/Kernel/NotificationServiceInterface.h"
#include "Interface/Platform/PlatformInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Text/TextServiceInterface.h"
#include "Interface/Kernel/VisitorObserver.h"

#include "Resources/ResourceCursor/ResourceCursor.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cmath>

namespace Tavik
{
    namespace
    {
        // Rounds half up by adding 0.5 before flooring: 899.5 gives 900 and 899.4 gives 899.
        // Callers pass only non-negative pixel sizes.
        std::uint32_t s_round( float _value )
        {
            return static_cast<std::uint32_t>(std::floor( _value + 0.5f ));
        }

        // The value is a single-precision float before it is rounded up.
        float s_ceil( float _value )
        {
            volatile float stored = _value;

            return std::ceil( stored );
        }

        // Tolerance for treating a table aspect as equal to the requested one, so float noise such
        // as 1.777777 against 1.777778 still counts as a match.
        const float ASPECT_EPSILON = 0.00001f;
    }

    // Picks the table entry for _aspect and writes its key and viewport to the out parameters; it
    // returns false and leaves both untouched when the table is empty. Callers fall back to the
    // content resolution in that case.
    bool Application::findBestAspectViewport_( float _aspect, float & _bestAspect, Viewport & _viewport ) const
    {
        LOGGER_INFO( m_serviceProvider )("Application::findBestAspectViewport_ for aspect %f"
            , static_cast<double>(_aspect)
            );

        if( m_aspectRatioViewports.empty() == true )
        {
            LOGGER_INFO( m_serviceProvider )("Application::findBestAspectViewport_ empty");

            return false;
        }

        // Stays at end() until some entry qualifies, which marks the "no entry at or below" case
        // that is handled after the loop.
        TMapAspectRatioViewports::const_iterator best = m_aspectRatioViewports.end();

        for( TMapAspectRatioViewports::const_iterator it = m_aspectRatioViewports.begin(); it != m_aspectRatioViewports.end(); ++it )
        {
            float aspect = it->first;

            // Each entry whose aspect is below _aspect, or equal within ASPECT_EPSILON, overwrites
            // best, so the last such entry in iteration order wins. With keys iterated as 1.33,
            // 1.5, 1.78 and _aspect 1.6, the first two qualify and 1.5 is chosen.
            if( _aspect > aspect || std::fabs( aspect - _aspect ) < ASPECT_EPSILON )
            {
                best = it;
            }
        }

        // No key is at or below _aspect (1.2 in the example above), so the first entry is used
        // rather than failing.
        if( best == m_aspectRatioViewports.end() )
        {
            best = m_aspectRatioViewports.begin();
        }

        _bestAspect = best->first;
        _viewport = best->second;

        LOGGER_INFO( m_serviceProvider )("Application::findBestAspectViewport_ best aspect %f viewport [%f, %f, %f, %f]"
            , static_cast<double>(_bestAspect)
            , static_cast<double>(_viewport.begin.x)
            , static_cast<double>(_viewport.begin.y)
            , static_cast<double>(_viewport.end.x)
            , static_cast<double>(_viewport.end.y)
            );

        return true;
    }

    // Writes m_windowResolution to _resolution, shrunk to fit the platform's maximum client area
    // with its aspect kept; it is copied unchanged when it already fits. The height overflow is
    // tested first, and each branch falls back to the other axis if the first fit still overflows.
    void Application::calcWindowResolution( Resolution & _resolution ) const
    {
        Resolution maxResolution;
        Helper::getService<PlatformInterface>( m_serviceProvider )->getMaxClientResolution( maxResolution );

        std::uint32_t width = m_windowResolution.getWidth();
        std::uint32_t height = m_windowResolution.getHeight();

        std::uint32_t maxWidth = maxResolution.getWidth();
        std::uint32_t maxHeight = maxResolution.getHeight();

        // Width over height of the requested window. Every fitted size below is derived from it,
        // so the shrunk window keeps the same shape.
        float aspect = m_windowResolution.getAspectRatio();

        if( height > maxHeight )
        {
            // Width the window would have at full client height. Example: 1920x1080 (aspect 1.778)
            // into a 1600x900 client gives round(900*1.778) = 1600, which fits, so the result is
            // 1600x900.
            std::uint32_t fitWidth = s_round( static_cast<float>(maxHeight) * aspect );

            // The height fit is still too wide, so the size is fitted to the width instead.
            // 1920x1080 into a 1280x1024 client gives 1820 > 1280, so the result becomes 1280 x
            // round(1280/1.778) = 1280x720.
            if( fitWidth > maxWidth )
            {
                _resolution = Resolution( maxWidth, s_round( static_cast<float>(maxWidth) / aspect ) );
            }
            else
            {
                _resolution = Resolution( fitWidth, maxHeight );
            }
        }
        else if( width > maxWidth )
        {
            // Only the width overflows; mirrors the branch above, fitting to the full client width
            // first and to the height if that overflows.
            std::uint32_t fitHeight = s_round( static_cast<float>(maxWidth) / aspect );

            if( fitHeight > maxHeight )
            {
                _resolution = Resolution( s_round( static_cast<float>(maxHeight) * aspect ), maxHeight );
            }
            else
            {
                _resolution = Resolution( maxWidth, fitHeight );
            }
        }
        else
        {
            // Fits inside the client area as is; no scaling is applied.
            _resolution = Resolution( width, height );
        }
    }

    // Computes the screen area, in pixels of _resolution, that the game is drawn into. Without a
    // fixed display it is the whole surface. With a fixed display it is the largest rectangle of
    // the chosen aspect, centred, with bars on the spare axis.
    void Application::calcRenderViewport( const Resolution & _resolution, Viewport & _viewport ) const
    {
        LOGGER_INFO( m_serviceProvider )("Application::calcRenderViewport resolution [%d %d]"
            , static_cast<int>(_resolution.getWidth())
            , static_cast<int>(_resolution.getHeight())
            );

        float width = static_cast<float>(_resolution.getWidth());
        float height = static_cast<float>(_resolution.getHeight());

        if( m_fixedDisplayResolution == false )
        {
            _viewport = Viewport( 0.f, 0.f, width, height );

            return;
        }

        float aspect;
        Viewport aspectViewport;

        // The aspect comes from the table entry for this resolution; without a table the content
        // resolution's own aspect is used.
        if( this->findBestAspectViewport_( _resolution.getAspectRatio(), aspect, aspectViewport ) == false )
        {
            aspect = m_contentResolution.getAspectRatio();
        }

        // Ratio of the height the content would need at full width to the height available. Above
        // 1 the content is too tall for the screen, so it is fitted by height with bars left and
        // right; otherwise it is fitted by width with bars top and bottom.
        float scale = (width / aspect) / height;

        float areaWidth;
        float areaHeight;

        if( scale > 1.f )
        {
            // Pillarbox case. Example: 1600x900 with aspect 1.25 gives scale 1280/900 > 1, so the
            // area is ceil(900*1.25) = 1125 wide and 900 high.
            areaWidth = s_ceil( height * aspect );
            areaHeight = height;
        }
        else
        {
            // Letterbox case. Example: 1024x768 with aspect 1.5 gives scale 682.67/768, so the
            // area is 1024 wide and ceil(682.67) = 683 high.
            areaWidth = width;
            areaHeight = s_ceil( scale * height );
        }

        LOGGER_INFO( m_serviceProvider )("area [%d %d]"
            , static_cast<int>(areaWidth)
            , static_cast<int>(areaHeight)
            );

        // Centres the area, rounding the offset up. For the pillarbox example x0 = ceil(475/2) =
        // 238, giving the viewport (238, 0, 1363, 900); for the letterbox example y0 = ceil(42.5)
        // = 43.
        float x0 = s_ceil( (width - areaWidth) * 0.5f );
        float y0 = s_ceil( (height - areaHeight) * 0.5f );

        _viewport = Viewport( x0, y0, x0 + areaWidth, y0 + areaHeight );
    }

    // Gives the game its logical viewport and aspect. With fixed content resolution and a matching
    // table entry, that entry's viewport and key are used. Otherwise it is the full content
    // rectangle at the origin, with the aspect of the current window or screen resolution.
    void Application::getGameViewport( float & _aspect, Viewport & _viewport ) const
    {
        float aspect = m_currentResolution.getAspectRatio();

        // findBestAspectViewport_ only runs when content is fixed, because of the short-circuit;
        // when it fails, its out parameters are overwritten below.
        if( m_fixedContentResolution == true && this->findBestAspectViewport_( aspect, _aspect, _viewport ) == true )
        {
            return;
        }

        _aspect = aspect;
        _viewport = Viewport( 0.f, 0.f, static_cast<float>(m_contentResolution.getWidth()), static_cast<float>(m_contentResolution.getHeight()) );
    }

    // Reports whether the fitted window resolution can show the game. Checking is off unless
    // m_windowModeCheck is set, in which case any window counts as valid.
    bool Application::isValidWindowMode() const
    {
        if( m_windowModeCheck == false )
        {
            return true;
        }

        Resolution resolution;
        this->calcWindowResolution( resolution );

        LOGGER_INFO( m_serviceProvider )("Application::isValidWindowMode resolution %d:%d\n"
            , static_cast<int>(resolution.getWidth())
            , static_cast<int>(resolution.getHeight())
            );

        float aspect;
        Viewport viewport;

        // With an aspect table, the window is valid when the chosen entry's viewport fits inside
        // the fitted resolution on both axes.
        if( this->findBestAspectViewport_( resolution.getAspectRatio(), aspect, viewport ) == true )
        {
            LOGGER_INFO( m_serviceProvider )("Application::isValidWindowMode viewport (1) %f:%f\n"
                , static_cast<double>(viewport.getWidth())
                , static_cast<double>(viewport.getHeight())
                );

            return viewport.getWidth() <= static_cast<float>(resolution.getWidth()) && viewport.getHeight() <= static_cast<float>(resolution.getHeight());
        }

        LOGGER_INFO( m_serviceProvider )("Application::isValidWindowMode viewport (2) %d:%d\n"
            , static_cast<int>(m_contentResolution.getWidth())
            , static_cast<int>(m_contentResolution.getHeight())
            );

        // Without a table, the fitted window must be at least as large as the content resolution
        // on both axes; 1280x720 against 1280x768 content fails.
        return resolution.getWidth() >= m_contentResolution.getWidth() && resolution.getHeight() >= m_contentResolution.getHeight();
    }

    // Builds the render window once. It picks the resolution (the desktop in fullscreen, the
    // fitted window otherwise), computes the render viewport, creates the window, then informs the
    // platform, the observers and the game. It expects m_game to be set, and false means the
    // render service refused the window.
    bool Application::createRenderWindow( HWND _hWnd )
    {
        // Goes through getFullscreenMode, so m_nofullscreen forces a windowed start even when
        // m_fullscreen is set.
        bool fullscreen = this->getFullscreenMode();

        if( fullscreen == true )
        {
            Helper::getService<PlatformInterface>( m_serviceProvider )->getDesktopResolution( m_currentResolution );
        }
        else
        {
            this->calcWindowResolution( m_currentResolution );
        }

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        // Applied before the window exists, so the window is created with the requested VSync
        // state.
        renderService->setVSync( m_vsync );

        LOGGER_MESSAGE( m_serviceProvider )("Application::createRenderWindow current resolution %d %d %s"
            , static_cast<int>(m_currentResolution.getWidth())
            , static_cast<int>(m_currentResolution.getHeight())
            , fullscreen == true ? "Fullscreen" : "Window"
            );

        // The viewport has to be ready before createRenderWindow, which takes it as an argument,
        // and before cursor clipping, which uses it.
        this->calcRenderViewport( m_currentResolution, m_renderViewport );

        LOGGER_INFO( m_serviceProvider )("Application::createRenderWindow render viewport %f %f - %f %f"
            , static_cast<double>(m_renderViewport.begin.x)
            , static_cast<double>(m_renderViewport.begin.y)
            , static_cast<double>(m_renderViewport.getWidth())
            , static_cast<double>(m_renderViewport.getHeight())
            );

        // The result is kept in m_createRenderWindow as well as returned.
        m_createRenderWindow = renderService->createRenderWindow( m_currentResolution, m_contentResolution, m_renderViewport, m_bits, fullscreen, _hWnd, m_renderWindowOption1, m_renderWindowOption2 );

        if( m_createRenderWindow == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application::createRenderWindow failed to create render window");

            return false;
        }

        // Clips the cursor to the render viewport, in fullscreen as well as windowed, only when
        // bounding was asked for.
        if( m_mouseBounded == true )
        {
            Helper::getService<PlatformInterface>( m_serviceProvider )->notifyCursorClipping( m_renderViewport );
        }

        // Render resources are set up before the viewport callbacks below, so the game and its
        // scripts already have them when the viewports arrive.
        m_game->initializeRenderResources();

        this->notifyWindowModeChanged_( fullscreen );

        m_game->onRenderViewport( m_renderViewport, m_contentResolution );

        float aspect;
        Viewport viewport;
        // The game viewport is derived from the m_currentResolution set above; see
        // getGameViewport.
        this->getGameViewport( aspect, viewport );

        m_game->onGameViewport( viewport, aspect );

        return true;
    }

    // Passes the fullscreen flag and the current resolution to every observer of
    // NOTIFICATION_WINDOW_MODE_CHANGED. It does nothing when no notification service exists.
    void Application::notifyWindowModeChanged_( bool _fullscreen )
    {
        NotificationServiceInterface * notificationService = Helper::getService<NotificationServiceInterface>( m_serviceProvider );

        if( notificationService == nullptr )
        {
            return;
        }

        VisitorObserverCall2<bool, Resolution> visitor( _fullscreen, m_currentResolution );

        notificationService->visitObservers( NOTIFICATION_WINDOW_MODE_CHANGED, &visitor );
    }

    // Rebuilds the window state after a mode or size change, in the same order as
    // createRenderWindow but on the existing window. The platform learns the new resolution before
    // the viewport is computed, and the render service gets the new mode only after cursor
    // clipping is settled.
    void Application::invalidateWindow_()
    {
        bool fullscreen = this->getFullscreenMode();

        PlatformInterface * platform = Helper::getService<PlatformInterface>( m_serviceProvider );

        if( fullscreen == true )
        {
            platform->getDesktopResolution( m_currentResolution );
        }
        else
        {
            this->calcWindowResolution( m_currentResolution );
        }

        LOGGER_MESSAGE( m_serviceProvider )("Application::invalidateWindow_ %d Current Resolution %d %d"
            , fullscreen == true ? 1 : 0
            , static_cast<int>(m_currentResolution.getWidth())
            , static_cast<int>(m_currentResolution.getHeight())
            );

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        renderService->setVSync( m_vsync );

        // The platform is told of the new size and mode before the viewport is recomputed and
        // clipping is applied.
        platform->notifyWindowModeChanged( m_currentResolution, fullscreen );

        this->calcRenderViewport( m_currentResolution, m_renderViewport );

        LOGGER_MESSAGE( m_serviceProvider )("Application::invalidateWindow_ Render Viewport %f %f - %f %f"
            , static_cast<double>(m_renderViewport.begin.x)
            , static_cast<double>(m_renderViewport.begin.y)
            , static_cast<double>(m_renderViewport.getWidth())
            , static_cast<double>(m_renderViewport.getHeight())
            );

        // Fullscreen always clips to the new viewport. Windowed mode reapplies the stored
        // m_mouseBounded, which clips or unclips against the viewport just computed, so this must
        // follow calcRenderViewport.
        if( fullscreen == true )
        {
            platform->notifyCursorClipping( m_renderViewport );
        }
        else
        {
            this->setMouseBounded( m_mouseBounded );
        }

        // The render service gets the same resolution, content size and viewport that
        // createRenderWindow used, only recomputed.
        renderService->changeWindowMode( m_currentResolution, m_contentResolution, m_renderViewport, fullscreen );

        this->notifyWindowModeChanged_( fullscreen );

        // May run before the game exists; the game callbacks are then skipped, while the platform,
        // the render service and the observers have already been updated.
        if( m_game == nullptr )
        {
            return;
        }

        m_game->onRenderViewport( m_renderViewport, m_contentResolution );

        float aspect;
        Viewport viewport;
        this->getGameViewport( aspect, viewport );

        m_game->onGameViewport( viewport, aspect );

        LOGGER_MESSAGE( m_serviceProvider )("Application::invalidateWindow_ Game Viewport %f %f - %f %f Aspect %f"
            , static_cast<double>(viewport.begin.x)
            , static_cast<double>(viewport.begin.y)
            , static_cast<double>(viewport.end.x)
            , static_cast<double>(viewport.end.y)
            , static_cast<double>(aspect)
            );
    }

    // Stores the requested size and rebuilds at once; calcWindowResolution may still shrink it to
    // the client area.
    void Application::changeWindowResolution( const Resolution & _resolution )
    {
        m_windowResolution = _resolution;

        this->invalidateWindow_();
    }

    // A repeat of the current value is ignored, which saves a full rebuild.
    void Application::setFullscreenMode( bool _fullscreen )
    {
        if( m_fullscreen == _fullscreen )
        {
            return;
        }

        m_fullscreen = _fullscreen;

        this->invalidateWindow_();

        if( m_game != nullptr )
        {
            // Passes the effective mode from getFullscreenMode, which stays false under
            // m_nofullscreen even right after a request for fullscreen.
            m_game->onFullscreen( m_currentResolution, this->getFullscreenMode() );
        }
    }

    // The mode in force: m_nofullscreen overrides the stored request, so every caller of this sees
    // windowed mode under it.
    bool Application::getFullscreenMode() const
    {
        if( m_nofullscreen == true )
        {
            return false;
        }

        return m_fullscreen;
    }

    // Changing the flag alters the game viewport, so the window is rebuilt before the game is
    // told.
    void Application::setFixedContentResolution( bool _fixed )
    {
        if( m_fixedContentResolution == _fixed )
        {
            return;
        }

        m_fixedContentResolution = _fixed;

        this->invalidateWindow_();

        if( m_game != nullptr )
        {
            m_game->onFixedContentResolution( m_currentResolution, m_fixedContentResolution );
        }
    }

    bool Application::getFixedContentResolution() const
    {
        return m_fixedContentResolution;
    }

    const Resolution & Application::getCurrentResolution() const
    {
        return m_currentResolution;
    }

    const Viewport & Application::getRenderViewport() const
    {
        return m_renderViewport;
    }

    const Resolution & Application::getContentResolution() const
    {
        return m_contentResolution;
    }

    // Only records the change; the render service and platform receive it in applyPendingChanges_
    // or at the next window rebuild.
    void Application::setVSync( bool _vsync )
    {
        if( m_vsync == _vsync )
        {
            return;
        }

        m_vsync = _vsync;
        m_vsyncChanged = true;
    }

    // Reads the render service rather than m_vsync, so a pending setVSync is not reflected until
    // it has been applied. It returns false when no render service exists.
    bool Application::getVSync() const
    {
        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            return false;
        }

        return renderService->getVSync();
    }

    // Delivers the deferred VSync and cursor-mode changes to the render service and platform, then
    // clears each flag so every change is sent once.
    void Application::applyPendingChanges_()
    {
        if( m_vsyncChanged == true )
        {
            RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

            if( renderService != nullptr )
            {
                renderService->setVSync( m_vsync );
            }

            // The platform is notified even when no render service exists.
            Helper::getService<PlatformInterface>( m_serviceProvider )->notifyVsync( m_vsync );

            m_vsyncChanged = false;
        }

        if( m_cursorModeChanged == true )
        {
            Helper::getService<PlatformInterface>( m_serviceProvider )->notifyCursorModeChanged( m_cursorMode );

            m_cursorModeChanged = false;
        }
    }

    // Gives the platform the cursor's name and pixel buffer. Any resource that is not a
    // ResourceCursor is ignored.
    void Application::setupCursorIcon_()
    {
        ResourceCursor * cursor = dynamic_cast<ResourceCursor *>(m_cursorResource);

        if( cursor == nullptr )
        {
            return;
        }

        std::uint32_t size = 0;
        const void * buffer = cursor->getBuffer( size );

        Helper::getService<PlatformInterface>( m_serviceProvider )->notifyCursorIconSetup( m_cursorResource->getName(), buffer, size );
    }

    // The game hears of the change at once, and the platform only in the next
    // applyPendingChanges_. The icon is pushed only when switching the custom cursor on and a
    // cursor resource is loaded.
    void Application::setCursorMode( bool _mode )
    {
        m_cursorMode = _mode;

        if( m_game != nullptr )
        {
            m_game->setCursorMode( m_cursorMode );
        }

        if( m_cursorMode == true && m_cursorResource != nullptr )
        {
            this->setupCursorIcon_();
        }

        m_cursorModeChanged = true;
    }

    bool Application::getCursorMode() const
    {
        return m_cursorMode;
    }

    // Replaces the cursor resource. The old reference is released first, so a failed lookup leaves
    // no cursor at all and logs an error. Without a resource service the lookup yields nothing.
    void Application::setCursorIcon( const tessel::const_string & _resourceName )
    {
        if( m_cursorResource != nullptr )
        {
            m_cursorResource->decrementReference();
            m_cursorResource = nullptr;
        }

        ResourceReference * resource = m_resourceService != nullptr ? m_resourceService->getResource( _resourceName ) : nullptr;

        // Only a cursor has the bytes the platform wants; anything else goes back at once.
        if( resource != nullptr && dynamic_cast<ResourceCursor *>(resource) == nullptr )
        {
            resource->decrementReference();
            resource = nullptr;
        }

        // From here m_cursorResource owns the reference that getResource returned, until the next
        // call releases it.
        m_cursorResource = resource;

        if( m_cursorResource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Application::setCursorIcon: can't find resource cursor %s"
                , _resourceName.c_str()
                );

            return;
        }

        // With the custom cursor off, the icon is only stored and is pushed by a later
        // setCursorMode( true ).
        if( m_cursorMode == true )
        {
            this->setupCursorIcon_();
        }
    }

    void Application::minimizeWindow()
    {
        Helper::getService<PlatformInterface>( m_serviceProvider )->minimizeWindow();
    }

    void Application::setParticlesEnabled( bool _enabled )
    {
        m_particlesEnabled = _enabled;
    }

    bool Application::getParticlesEnabled() const
    {
        return m_particlesEnabled;
    }

    // The flag is stored in every mode, but in fullscreen the platform is left alone because
    // invalidateWindow_ clips there regardless of the flag.
    void Application::setMouseBounded( bool _bounded )
    {
        m_mouseBounded = _bounded;

        if( this->getFullscreenMode() == true )
        {
            return;
        }

        PlatformInterface * platform = Helper::getService<PlatformInterface>( m_serviceProvider );

        if( m_mouseBounded == true )
        {
            platform->notifyCursorClipping( m_renderViewport );
        }
        else
        {
            platform->notifyCursorUnClipping();
        }
    }

    bool Application::getMouseBounded() const
    {
        return m_mouseBounded;
    }

    const WString & Application::getCompanyName() const
    {
        return m_companyName;
    }

    const WString & Application::getProjectName() const
    {
        return m_projectName;
    }

    // Looks up the localized text entry "APPLICATION_TITLE". It returns the shared empty string
    // when the text service is missing or has no such entry.
    const tessel::const_string & Application::getProjectTitle() const
    {
        if( m_textService == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Application::getProjectTitle not initialize textManager");

            return tessel::const_string::none();
        }

        const TextEntryInterface * entry = nullptr;

        if( m_textService->existText( Helper::stringizeString( m_serviceProvider, "APPLICATION_TITLE" ), &entry ) == false || entry == nullptr )
        {
            return tessel::const_string::none();
        }

        return entry->getValue();
    }

    const tessel::const_string & Application::getProjectCodename() const
    {
        return m_projectCodename;
    }

    std::uint32_t Application::getProjectVersion() const
    {
        return m_projectVersion;
    }

    const tessel::const_string & Application::getPlatformName() const
    {
        return m_platformName;
    }

    void Application::showKeyboard()
    {
        Helper::getService<PlatformInterface>( m_serviceProvider )->showKeyboard();
    }

    void Application::hideKeyboard()
    {
        Helper::getService<PlatformInterface>( m_serviceProvider )->hideKeyboard();
    }
}
