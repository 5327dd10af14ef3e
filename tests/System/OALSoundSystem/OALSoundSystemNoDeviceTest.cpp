#include "Support/TestServices.h"

#include "Interface/Sound/SoundSystemInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Tavik;

// A program of its own: OpenAL Soft reads its driver list once, at the first call.
TEST( OALSoundSystemNoDeviceTest, EveryDeviceFailsAndInitializeReportsIt )
{
    // A list that names no driver OpenAL Soft has: no device opens.
    setenv( "ALSOFT_DRIVERS", "no-such-driver", 1 );

    TestServices::get().logger().clear();

    SoundSystemInterface * soundSystem = nullptr;
    ASSERT_TRUE( serviceCreateSoundSystem( &soundSystem ) );
    soundSystem->setServiceProvider( TestServices::get().provider() );

    EXPECT_FALSE( soundSystem->initialize() );

    std::vector<std::string> lines = TestServices::get().logger().take();

    const char * expected[] = {
        "OALSoundSystem.initialize: Failed to open 'generic software' sound device try default...",
        "OALSoundSystem.initialize: Failed to open default sound device try hardware",
        "OALSoundSystem.initialize: Failed to open hardware sound device..",
    };

    std::size_t found = 0;
    for( const std::string & line : lines )
    {
        if( found != 3 && line.find( expected[found] ) != std::string::npos )
        {
            ++found;
        }
    }

    EXPECT_EQ( found, 3u );

    // Nothing was opened, so finalizing has nothing to close.
    soundSystem->finalize();
    serviceDestroySoundSystem( soundSystem );
}
