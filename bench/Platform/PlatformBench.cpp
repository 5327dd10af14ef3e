// The main loop's pacing and its message pump.
// - Frame pacing: 1,000 frames at 60 frames a second through the frame limiter, against the same
//   frames paced by a plain sleep of the target time; each reports the mean and the worst
//   difference between a frame's time and 16.666666 ms.
// - One message-pump pass with nothing waiting, through the application's pump (the Windows
//   layer's peek and dispatch), against one bare PeekMessageW.
// Run with SDL_VIDEODRIVER=offscreen where there is no display.

#include "Platform/FrameLimiter/FrameLimiter.h"
#include "Platform/WinApplication/WinApplication.h"
#include "Platform/WindowsLayer/VistaWindowsLayer.h"

#include "Host/Window/HostWindow.h"
#include "Host/Window/MessageApi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
    using namespace Tavik;

    constexpr int FRAMES = 1000;
    constexpr double TARGET_MS = 16.666666;

    void s_pace( benchmark::State & _state, const std::function<void()> & _waitFrame )
    {
        for( auto _ : _state )
        {
            _waitFrame();

            double sum = 0.0;
            double worst = 0.0;

            std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

            for( int frame = 0; frame != FRAMES; ++frame )
            {
                _waitFrame();

                std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
                double error = std::fabs( std::chrono::duration<double, std::milli>( now - last ).count() - TARGET_MS );
                last = now;

                sum += error;
                worst = std::max( worst, error );
            }

            _state.counters["mean_error_ms"] = sum / FRAMES;
            _state.counters["worst_error_ms"] = worst;
        }
    }

    void BM_FramePacingLimiter( benchmark::State & _state )
    {
        FrameLimiter limiter;
        limiter.start();
        limiter.setActive( true );
        limiter.setInterval( static_cast<float>(TARGET_MS) );

        s_pace( _state, [&limiter]() { limiter.wait(); } );

        limiter.stop();
    }

    void BM_FramePacingSleepBaseline( benchmark::State & _state )
    {
        s_pace( _state, []() { std::this_thread::sleep_for( std::chrono::microseconds( 16667 ) ); } );
    }

    // The application's pump over its own Windows layer, with a window open.
    class PumpApplication
        : public WinApplication
    {
    public:
        PumpApplication()
        {
            m_windowsLayer = &m_layer;
        }

        ~PumpApplication() override
        {
            m_windowsLayer = nullptr;
        }

        void pump()
        {
            this->pumpMessages_();
        }

    private:
        VistaWindowsLayer m_layer;
    };

    void s_drain()
    {
        MSG msg;
        while( PeekMessageW( &msg, nullptr, 0, 0, PM_REMOVE ) == TRUE )
        {
            DispatchMessageW( &msg );
        }
    }

    void BM_MessagePumpEmptyPass( benchmark::State & _state )
    {
        HWND window = HostWindow::create( "pump", 64, 64 );
        PumpApplication application;
        s_drain();

        for( auto _ : _state )
        {
            application.pump();
        }

        HostWindow::destroy( window );
        s_drain();
    }

    void BM_MessagePumpPeekBaseline( benchmark::State & _state )
    {
        HWND window = HostWindow::create( "pump", 64, 64 );
        s_drain();

        for( auto _ : _state )
        {
            MSG msg;
            benchmark::DoNotOptimize( PeekMessageW( &msg, nullptr, 0, 0, PM_REMOVE ) );
        }

        HostWindow::destroy( window );
        s_drain();
    }
}

BENCHMARK( BM_FramePacingLimiter )->Iterations( 1 )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_FramePacingSleepBaseline )->Iterations( 1 )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_MessagePumpEmptyPass );
BENCHMARK( BM_MessagePumpPeekBaseline );

BENCHMARK_MAIN();
