/*
 * Provides the shared fixture for the sound service tests. It registers one recording sound system
 * with the program's test provider the first time it is needed. Before each test it clears that
 * system's sources, turns and refusal flag, then creates a new sound service on the same provider,
 * and it finalizes and destroys that service afterwards. Tests call initialize themselves, then
 * use focus to turn sound on, newSource to make emitters, and source to reach the recording source
 * behind an emitter id. pumpUntil drives the thread service for stream tests.
 */
#pragma once

#include "RecordingSoundSystem.h"

#include "Support/TestServices.h"

#include "Interface/Sound/SoundServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace DovalineTest
{
    // Records pause and stop notices as "pause N;" and "stop N;" in order. The optional onStop
    // hook runs after the stop is recorded, so tests can act from inside the callback.
    class RecordingSoundListener
        : public Tavik::SoundListenerInterface
    {
    public:
        void onSoundPause( std::uint32_t _emitterId ) override
        {
            events += "pause " + std::to_string( _emitterId ) + ";";
        }

        void onSoundStop( std::uint32_t _emitterId ) override
        {
            events += "stop " + std::to_string( _emitterId ) + ";";

            // Runs after the event is appended, so events already holds this stop when the hook
            // runs.
            if( onStop )
            {
                onStop( _emitterId );
            }
        }

    public:
        std::string events;
        std::function<void( std::uint32_t )> onStop;
    };

    // A fresh sound service per test over the one recording "SoundSystem" of the program.
    class SoundEngineFixture
        : public ::testing::Test
    {
    protected:
        static RecordingSoundSystem & soundSystem()
        {
            // Outlives the provider it is registered in, which never touches it at the end.
            struct Registered
            {
                Registered()
                {
                    Tavik::TestServices::get().provider()->registerService( "SoundSystem", &system );
                }

                RecordingSoundSystem system;
            };

            // Built and registered only on first use, and kept for the rest of the program across
            // every test.
            static Registered s_registered;

            return s_registered.system;
        }

        void SetUp() override
        {
            // Makes sure the shared string and thread services exist before the sound service is
            // created.
            Tavik::TestServices::get().stringizeService();
            Tavik::TestServices::get().threadService();
            Tavik::TestServices::get().logger().clear();

            // Sources from an earlier test would shift the id-to-index mapping that source()
            // relies on.
            soundSystem().sources.clear();
            soundSystem().turns.clear();
            soundSystem().refuseSource = false;

            ASSERT_TRUE( Tavik::serviceCreateSoundService( &m_sound ) );
            m_sound->setServiceProvider( Tavik::TestServices::get().provider() );
        }

        void TearDown() override
        {
            m_sound->finalize();
            Tavik::serviceDestroySoundService( m_sound );

            soundSystem().sources.clear();
        }

        // As the application does when its window gains the focus.
        void focus()
        {
            // Turns sound and streams on, then applies the volumes; until this runs, tests expect
            // sources to stay at volume 0 and not be started.
            m_sound->onTurnSound( true );
            m_sound->onTurnStream( true );
            m_sound->updateVolume();
        }

        std::uint32_t newSource( std::uint32_t _type, bool _stream = false )
        {
            return m_sound->createSoundSource( true, soundSystem().buffer(), _type, _stream );
        }

        static RecordingSoundSource & source( std::uint32_t _emitterId )
        {
            // at() throws for an id with no recorded source, for example after a refused creation.
            return *soundSystem().sources.at( _emitterId - 1 );
        }

        static tessel::const_string cs( const char * _text )
        {
            return Tavik::Helper::stringizeString( Tavik::TestServices::get().provider(), _text, (std::size_t)-1 );
        }

        static bool logged( const char * _text )
        {
            return Tavik::TestServices::get().logger().contains( _text );
        }

        // Runs the thread service's frame until _done holds, for at most five seconds.
        static bool pumpUntil( const std::function<bool()> & _done )
        {
            // The deadline keeps a worker that never runs from hanging the test; false means the
            // condition was never met.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 5 );

            while( std::chrono::steady_clock::now() < deadline )
            {
                Tavik::TestServices::get().threadService()->update();

                if( _done() == true )
                {
                    return true;
                }

                // Short sleep between frames so worker threads get time to call update.
                std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
            }

            return false;
        }

    protected:
        Tavik::SoundServiceInterface * m_sound = nullptr;
    };
}
