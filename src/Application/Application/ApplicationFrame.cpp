/*
 * Drives one frame of the application and routes window and input events to the game. Through
 * beginUpdate, tick, render, flush and endUpdate, each stage passes its work to the game and to
 * whichever optional services exist: threads, particles, sound and graveyard. These optional
 * services are looked up once and cached in m_optionalServices. m_focus and m_update decide
 * whether a frame runs at all. m_mouseEnter tracks whether the cursor counts as inside the window,
 * so the game hears of an entry once. Key, button, move, wheel and position events each go through
 * their own checks before reaching the game, and in development mode some keys also trigger debug
 * actions.
 */
#include "Application/Application/Application.h"

#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Particle/ParticleServiceInterface.h"
#include "Interface/Particle/ParticleServiceInterface2.h"
#include "Interface/Platform/PlatformInterface.h"
#include "Interface/Scene/PlayerServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Sound/SoundServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Foundation/tessel/allocator.h"

#include <cstdio>

namespace Tavik
{
    namespace
    {
        // The platform's virtual-key codes of the development keys.
        constexpr std::uint32_t KEY_0 = 0x30;
        constexpr std::uint32_t KEY_F3 = 0x72;
        constexpr std::uint32_t KEY_F5 = 0x74;
        constexpr std::uint32_t KEY_F6 = 0x75;
        constexpr std::uint32_t KEY_F8 = 0x77;
        constexpr std::uint32_t KEY_F9 = 0x78;
        constexpr std::uint32_t KEY_F10 = 0x79;
        constexpr std::uint32_t KEY_F11 = 0x7A;

        constexpr std::uint32_t BATCH_MODE_COUNT = 3;

        constexpr std::size_t MEMORY_REPORT_ROWS = 25;
    }

    // Once probed is set, the method does not look up any of these services again. A service that
    // was missing at the first call stays null in the cache even if it is registered later.
    const Application::OptionalServices & Application::optionalServices_()
    {
        if( m_optionalServices.probed == false )
        {
            m_optionalServices.probed = true;
            m_optionalServices.threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );
            m_optionalServices.particleService = Helper::getService<ParticleServiceInterface>( m_serviceProvider );
            m_optionalServices.particleService2 = Helper::getService<ParticleServiceInterface2>( m_serviceProvider );
            m_optionalServices.soundService = Helper::getService<SoundServiceInterface>( m_serviceProvider );
            m_optionalServices.graveyard = Helper::getService<GraveyardInterface>( m_serviceProvider );
        }

        return m_optionalServices;
    }

    // The thread service is updated before the focus check. Tasks therefore keep finishing on the
    // main thread even when the frame is skipped.
    bool Application::beginUpdate()
    {
        const OptionalServices & services = this->optionalServices_();

        // Tasks finish on the main thread also while the window has no focus.
        if( services.threadService != nullptr )
        {
            services.threadService->update();
        }

        // m_update lets exactly one frame run after focus is lost. A focused frame leaves m_update
        // true. After focus is lost, the next call still runs and sets m_update to false, and
        // every later unfocused call returns false here.
        if( m_focus == false && m_update == false )
        {
            return false;
        }

        Helper::getService<InputServiceInterface>( m_serviceProvider )->update();

        if( services.particleService != nullptr )
        {
            services.particleService->update();
        }

        if( services.particleService2 != nullptr )
        {
            services.particleService2->update();
        }

        // When the game refuses the frame, the application is stopped and the caller is told not
        // to continue the frame.
        if( m_game->beginUpdate() == false )
        {
            this->quit();

            return false;
        }

        // Only set after a successful frame, so an early return leaves the previous value in
        // place.
        m_update = m_focus;

        // Vertical-sync and cursor-mode changes requested during earlier handling are applied only
        // here, after the game has accepted the frame.
        this->applyPendingChanges_();

        return true;
    }

    void Application::tick( float _timing )
    {
        // Long frames are clamped. With m_maxTiming 100 and _timing 250, the game, the sound and
        // the graveyard all receive 100.
        float timing = _timing > m_maxTiming ? m_maxTiming : _timing;

        m_game->tick( timing );

        const OptionalServices & services = this->optionalServices_();

        if( services.soundService != nullptr )
        {
            services.soundService->tick( timing );
        }

        if( services.graveyard != nullptr )
        {
            services.graveyard->update( timing );
        }
    }

    bool Application::render()
    {
        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        // When the scene cannot begin, nothing is drawn and endScene is not called.
        if( renderService->beginScene() == false )
        {
            return false;
        }

        m_game->render();

        renderService->endScene();

        return true;
    }

    void Application::flush()
    {
        Helper::getService<RenderServiceInterface>( m_serviceProvider )->swapBuffers();
    }

    void Application::endUpdate()
    {
        m_game->update();
    }

    bool Application::isFocus() const
    {
        return m_focus;
    }

    void Application::onFocus( bool _focus, const mt::vec2f & _point )
    {
        // Repeated notifications with an unchanged focus are ignored, so the game never hears the
        // same focus state twice in a row.
        if( m_focus == _focus )
        {
            return;
        }

        bool previous = m_focus;
        m_focus = _focus;

        LOGGER_INFO( m_serviceProvider )("Application::onFocus from %d to %d"
            , previous == true ? 1 : 0
            , m_focus == true ? 1 : 0
            );

        // The focus flag is updated and logged even before a game exists. Only the game and cursor
        // notifications need the game.
        if( m_game == nullptr )
        {
            return;
        }

        m_game->onFocus( m_focus );

        if( m_focus == true )
        {
            // The entry may still be ignored when the point is not a valid cursor position.
            this->onAppMouseEnter( _point );
        }
        else
        {
            this->onAppMouseLeave();
        }
    }

    void Application::turnSound( bool _turn )
    {
        SoundServiceInterface * soundService = this->optionalServices_().soundService;

        // Without a sound service only the game is told, and the volume is not updated.
        if( soundService == nullptr )
        {
            if( m_game != nullptr )
            {
                m_game->turnSound( _turn );
            }

            return;
        }

        // Turning on goes sound, game, then streams, and turning off runs the same three in
        // reverse. The game therefore always runs while the sound itself is on.
        if( _turn == true )
        {
            soundService->onTurnSound( true );

            if( m_game != nullptr )
            {
                m_game->turnSound( true );
            }

            soundService->onTurnStream( true );
        }
        else
        {
            soundService->onTurnStream( false );

            if( m_game != nullptr )
            {
                m_game->turnSound( false );
            }

            soundService->onTurnSound( false );
        }

        // The volume is recomputed after every switch, in either direction.
        soundService->updateVolume();
    }

    bool Application::onClose()
    {
        // The game may veto the close. When it does, the application keeps running and the caller
        // receives false.
        if( m_game != nullptr && m_game->onClose() == false )
        {
            return false;
        }

        this->quit();

        return true;
    }

    void Application::quit()
    {
        // The platform loop is stopped before the render service hears that the window is closing.
        Helper::getService<PlatformInterface>( m_serviceProvider )->stop();

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService != nullptr )
        {
            renderService->onWindowClose();
        }
    }

    void Application::onPaint()
    {
        // With focus the main loop draws by itself.
        if( m_focus == true )
        {
            return;
        }

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        // Painting waits until the render window has been created and a game exists.
        if( renderService == nullptr || m_game == nullptr || m_createRenderWindow == false )
        {
            return;
        }

        // Here a whole frame, including the buffer swap, is drawn on demand instead of by the main
        // loop.
        if( renderService->beginScene() == true )
        {
            m_game->render();

            renderService->endScene();
            renderService->swapBuffers();
        }
    }

    bool Application::onUserEvent( const tessel::const_string & _event, const TMapParams & _params )
    {
        if( m_game == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Application::onUserEvent %s game not create"
                , _event.c_str()
                );

            return false;
        }

        // Once a game exists, the result is true whatever the game does with the event.
        m_game->onUserEvent( _event, _params );

        return true;
    }

    void Application::onAppMouseEnter( const mt::vec2f & _point )
    {
        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        // For a point outside the valid cursor area, m_mouseEnter is left unchanged and the game
        // is not told.
        if( inputService->validCursorPosition( _point ) == false )
        {
            return;
        }

        m_mouseEnter = true;

        if( m_game != nullptr )
        {
            m_game->onAppMouseEnter( _point );
        }
    }

    void Application::onAppMouseLeave()
    {
        m_mouseEnter = false;

        if( m_game != nullptr )
        {
            m_game->onAppMouseLeave();
        }
    }

    bool Application::handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        // Development keys react to every key-down, including auto-repeats, because _repeating is
        // not checked.
        if( m_developmentMode == true && _isDown == true )
        {
            this->handleDevelopmentKey_( _key );
        }

        return m_game->handleKeyEvent( _point, _key, _char, _isDown, _repeating );
    }

    void Application::handleDevelopmentKey_( std::uint32_t _key )
    {
        switch( _key )
        {
        case KEY_F6:
            // Each key flips its own bit with XOR, so a second press restores the mask.
            m_debugMask ^= 0x01;
            break;
        case KEY_F9:
            m_debugMask ^= 0x02;
            break;
        case KEY_F10:
            m_debugMask ^= 0x04;
            break;
        case KEY_F8:
            m_debugMask ^= 0x10;
            break;
        case KEY_F5:
            if( m_resourceService != nullptr )
            {
                m_resourceService->dumpResources( Helper::stringizeString( m_serviceProvider, "Application" ) );
            }
            break;
        case KEY_F11:
            {
                PlayerServiceInterface * player = Helper::getService<PlayerServiceInterface>( m_serviceProvider );

                if( player != nullptr )
                {
                    player->toggleDebugText();
                }
            }
            break;
        case KEY_0:
            {
                RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

                // On the first press the current batch mode is read from the render service, so
                // the cycle starts from the mode actually in use.
                if( m_batchMode < 0 )
                {
                    m_batchMode = static_cast<std::int32_t>(renderService->getBatchMode());
                }

                // The mode steps through 0, 1, 2 and wraps. A current mode of 2 becomes 0, then 1,
                // then 2.
                m_batchMode = (m_batchMode + 1) % static_cast<std::int32_t>(BATCH_MODE_COUNT);

                renderService->setBatchMode( static_cast<std::uint32_t>(m_batchMode) );
            }
            break;
        case KEY_F3:
            s_printMemoryReport();
            break;
        default:
            break;
        }
    }

    void Application::s_printMemoryReport()
    {
        tessel_memoryinfo rows[MEMORY_REPORT_ROWS];
        std::size_t count = tessel_allocator_memoryinfo( rows, MEMORY_REPORT_ROWS );

        // The reported count is clamped to the array's size, so the loop reads only rows that fit
        // in rows.
        if( count > MEMORY_REPORT_ROWS )
        {
            count = MEMORY_REPORT_ROWS;
        }

        double used = 0.0;
        double reserved = 0.0;

        for( std::size_t index = 0; index != count; ++index )
        {
            const tessel_memoryinfo & row = rows[index];

            // For example, block_size 16 with block_count 100 gives 1600 bytes used. With
            // chunk_blocks 64 and chunk_count 2, the reserved size is 2048, so over is 1.28.
            unsigned long rowUsed = static_cast<unsigned long>(row.block_count) * row.block_size;
            unsigned long rowReserved = static_cast<unsigned long>(row.block_size) * row.chunk_blocks * row.chunk_count;

            std::printf( "block %lu:%lu %lu alloc %lu:%lu over %.2f\n"
                , static_cast<unsigned long>(row.block_size)
                , static_cast<unsigned long>(row.chunk_count)
                , static_cast<unsigned long>(row.block_count)
                , rowUsed
                , rowReserved
                , rowUsed == 0 ? 0.0 : static_cast<double>(rowReserved) / static_cast<double>(rowUsed)
                );

            used += static_cast<double>(rowUsed);
            reserved += static_cast<double>(rowReserved);
        }

        const double mebibyte = 1.0 / (1024.0 * 1024.0);
        // Global heap use is added to both the used and the reserved pool totals. All figures are
        // printed in MiB.
        double global = static_cast<double>(tessel_allocator_globalmemoryuse());

        std::printf( "-------------------------------------\n" );
        std::printf( "pool %.3f:%.3f\n", used * mebibyte, reserved * mebibyte );
        std::printf( "-------------------------------------\n" );
        std::printf( "global %.3f\n", global * mebibyte );
        std::printf( "-------------------------------------\n" );
        std::printf( "total %.3f:%.3f\n", (used + global) * mebibyte, (reserved + global) * mebibyte );
        std::fflush( stdout );
    }

    bool Application::handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        // A blocked button event never reaches the game, including its begin and end calls.
        if( m_inputMouseButtonEventBlock == true )
        {
            return false;
        }

        // Whenever the block is off, all three game calls run in this order, and only the middle
        // one decides the result.
        m_game->handleMouseButtonEventBegin( _touchId, _point, _button, _isDown );
        bool handled = m_game->handleMouseButtonEvent( _touchId, _point, _button, _isDown );
        m_game->handleMouseButtonEventEnd( _touchId, _point, _button, _isDown );

        return handled;
    }

    bool Application::enterCursor_( const mt::vec2f & _point )
    {
        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        if( inputService->validCursorPosition( _point ) == false )
        {
            // Moving outside the window clears m_mouseEnter without calling onAppMouseLeave, so
            // the game is not told of the exit.
            m_mouseEnter = false;

            return false;
        }

        if( m_mouseEnter == false )
        {
            this->onAppMouseEnter( _point );
        }

        return true;
    }

    bool Application::handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        if( this->enterCursor_( _point ) == false )
        {
            return false;
        }

        return m_game->handleMouseMove( _touchId, _point, _dx, _dy );
    }

    bool Application::handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        // Wheel events skip the cursor-entry check and go straight to the game.
        return m_game->handleMouseWheel( _touchId, _point, _wheel );
    }

    bool Application::handleMousePosition( std::uint32_t _touchId, const mt::vec2f & _point )
    {
        (void)_touchId;

        if( this->enterCursor_( _point ) == false )
        {
            return false;
        }

        // The game is told of an entry on every valid position event, even when the cursor already
        // counts as in. The event is always reported as unhandled.
        m_game->onAppMouseEnter( _point );

        return false;
    }

    void Application::setInputMouseButtonEventBlock( bool _block )
    {
        m_inputMouseButtonEventBlock = _block;
    }

    bool Application::getInputMouseButtonEventBlock() const
    {
        return m_inputMouseButtonEventBlock;
    }

    std::uint32_t Application::getDebugMask() const
    {
        return m_debugMask;
    }
}
