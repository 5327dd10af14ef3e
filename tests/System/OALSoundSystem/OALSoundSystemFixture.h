#pragma once

#include "Support/System/WaveCapture.h"

#include "Support/PcmTestDecoder.h"
#include "Support/TestServices.h"

#include "Interface/Sound/SoundSystemInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace DovalineTest
{
    // An OpenAL system per test over the wave-writer driver; finishing the test closes the
    // device, which completes the captured file.
    class OALSoundSystemFixture
        : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            WaveCapture::install();

            Tavik::TestServices::get().cacheService();
        }

        void SetUp() override
        {
            Tavik::TestServices::get().logger().clear();

            ASSERT_TRUE( Tavik::serviceCreateSoundSystem( &m_soundSystem ) );
            m_soundSystem->setServiceProvider( Tavik::TestServices::get().provider() );
            ASSERT_TRUE( m_soundSystem->initialize() );
        }

        void TearDown() override
        {
            this->closeDevice();
        }

        // Ends playback and completes the capture; sources and buffers must be gone by then.
        void closeDevice()
        {
            if( m_soundSystem == nullptr )
            {
                return;
            }

            m_soundSystem->finalize();
            Tavik::serviceDestroySoundSystem( m_soundSystem );
            m_soundSystem = nullptr;
        }

        static void sleepMs( int _milliseconds )
        {
            std::this_thread::sleep_for( std::chrono::milliseconds( _milliseconds ) );
        }

        // Calls update as the streaming worker would, until it answers false or time runs out.
        static bool driveStream( const Tavik::SoundBufferInterfacePtr & _buffer, int _milliseconds )
        {
            auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds( _milliseconds );

            while( std::chrono::steady_clock::now() < end )
            {
                if( _buffer->update() == false )
                {
                    return false;
                }

                sleepMs( 5 );
            }

            return true;
        }

        static bool logged( const char * _text )
        {
            return Tavik::TestServices::get().logger().contains( _text );
        }

    protected:
        Tavik::SoundSystemInterface * m_soundSystem = nullptr;
    };
}
