// Downloads into a mounted folder from a server the test runs on 127.0.0.1.

#include "Support/System/LoopbackHttpServer.h"

#include "System/CurlHttpSystem/CurlHttpSystem.h"
#include "System/Win32FileGroup/Win32FileGroupPlugin.h"

#include "Support/TestServices.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // Interns the text through the stringize service of the shared provider; the group and file
    // names passed to the file and HTTP services are given in this form.
    tessel::const_string cs( const char * _text )
    {
        return Helper::stringizeString( TestServices::get().provider(), _text, std::strlen( _text ) );
    }

    // A folder mounted as "dl", once per program.
    struct DownloadWorld
    {
        // Function-local static: built on the first test that asks for it and torn down at program
        // exit, so every test shares one mounted folder.
        static DownloadWorld & get()
        {
            static DownloadWorld world;
            return world;
        }

        DownloadWorld()
        {
            TestServices & services = TestServices::get();
            ServiceProviderInterface * provider = services.provider();
            // Both services are requested before the file service is made; their return values are
            // unused.
            services.stringizeService();
            services.threadService();

            // The steady-clock tick count in the name keeps separate runs from sharing a folder.
            folder = std::filesystem::temp_directory_path() / ("dovaline-http-" + std::to_string( std::chrono::steady_clock::now().time_since_epoch().count() ));
            std::filesystem::create_directories( folder );

            // The && chain stops at the first step that fails. Nothing in this suite can run
            // without the "dl" mount, so any failure aborts the program. The mounted path gets a
            // trailing slash.
            bool successful = serviceCreateFileService( &fileService )
                && provider->registerService( "FileService", fileService )
                && fileService->initialize()
                && initPluginWin32FileGroup( &folderPlugin )
                && folderPlugin->initialize( provider )
                && fileService->mountFileSystem( cs( "dl" ), cs( (folder.string() + "/").c_str() ), cs( "dir" ) );

            if( successful == false )
            {
                std::abort();
            }
        }

        // Undoes the constructor's steps in reverse order: unmount, plugin, then file service.
        ~DownloadWorld()
        {
            fileService->unmountFileGroup( cs( "dl" ) );
            folderPlugin->finalize();
            folderPlugin->destroy();
            fileService->finalize();
            TestServices::get().provider()->unregisterService( "FileService" );
            serviceDestroyFileService( fileService );

            // The error_code overload keeps a failed removal from throwing during static
            // destruction.
            std::error_code ignored;
            std::filesystem::remove_all( folder, ignored );
        }

        std::filesystem::path folder;
        FileServiceInterface * fileService = nullptr;
        PluginInterface * folderPlugin = nullptr;
    };

    struct Completion
    {
        std::uint32_t id;
        bool successful;
    };

    class RecordingReceiver
        : public HttpDownloadAssetReceiver
    {
    public:
        void onDownloadAssetComplete( std::uint32_t _id, bool _successful ) override
        {
            completions.push_back( Completion{_id, _successful} );
        }

        std::vector<Completion> completions;
    };

    class CurlHttpSystemTest
        : public ::testing::Test
    {
    protected:
        // Each test gets a fresh CurlHttpSystem, so download ids start again at 1.
        void SetUp() override
        {
            world = &DownloadWorld::get();
            http.setServiceProvider( TestServices::get().provider() );
            ASSERT_TRUE( http.initialize() );

            HttpTimeouts timeouts;
            timeouts.connectSeconds = 5;
            // A low-speed limit of one second makes "/stall" fail with a timeout well inside
            // waitFor's roughly ten seconds. Tests that need the stall to survive raise it to 60.
            timeouts.lowSpeedSeconds = 1;
            http.setTimeouts( timeouts );

            // Cleared last, so each test's logger checks see only lines logged by the test itself.
            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            http.finalize();
            // Four frames that never end early, letting the thread service run whatever finalize
            // left pending before the folder is emptied.
            pump( [] { return false; }, 4 );

            std::error_code ignored;
            // The folder outlives the test, so its files are removed one by one to keep names such
            // as "x.bin" free for the next test.
            for( const auto & entry : std::filesystem::directory_iterator( world->folder ) )
            {
                std::filesystem::remove( entry.path(), ignored );
            }
        }

        // Frames of about 10 ms until the condition holds, at most _frames of them.
        static bool pump( const std::function<bool()> & _done, std::uint32_t _frames = 1000 )
        {
            return TestServices::get().updateThreadsUntil( _done, _frames, 10 );
        }

        bool exists( const char * _name ) const
        {
            return std::filesystem::exists( world->folder / _name );
        }

        std::string read( const char * _name ) const
        {
            std::ifstream file( world->folder / _name, std::ios::binary );
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }

        std::uint32_t download( const std::string & _url, const char * _name )
        {
            // Every fixture download goes to the "dl" group and reports to the one receiver; an id
            // of 0 means the request was refused.
            return http.downloadAsset( String( _url.c_str() ), cs( "dl" ), cs( _name ), &receiver );
        }

        bool waitFor( std::size_t _count )
        {
            // Up to the default 1000 frames of about 10 ms, roughly ten seconds.
            return pump( [&] { return receiver.completions.size() >= _count; } );
        }

    protected:
        DownloadWorld * world = nullptr;
        LoopbackHttpServer server;
        CurlHttpSystem http;
        RecordingReceiver receiver;
    };
}

TEST_F( CurlHttpSystemTest, DownloadsAFileAndFollowsARedirect )
{
    std::uint32_t first = this->download( server.url( "/file" ), "a.bin" );
    std::uint32_t second = this->download( server.url( "/moved" ), "b.bin" );
    // Accepted downloads are numbered 1, 2, … in the order they are requested.
    EXPECT_EQ( 1u, first );
    EXPECT_EQ( 2u, second );

    // One at a time, each calling back.
    ASSERT_TRUE( this->waitFor( 2 ) );
    ASSERT_EQ( 2u, receiver.completions.size() );
    // The completions arrive in the order the downloads were queued.
    EXPECT_EQ( first, receiver.completions[0].id );
    EXPECT_TRUE( receiver.completions[0].successful );
    EXPECT_EQ( second, receiver.completions[1].id );
    EXPECT_TRUE( receiver.completions[1].successful );

    EXPECT_EQ( LoopbackHttpServer::fileBody, this->read( "a.bin" ) );
    EXPECT_EQ( LoopbackHttpServer::fileBody, this->read( "b.bin" ) );

    // Completed downloads cannot be cancelled.
    EXPECT_FALSE( http.cancelAsset( first ) );
    // 77 was never handed out; like a finished id, it is refused without any "invalid" log line.
    EXPECT_FALSE( http.cancelAsset( 77 ) );
    EXPECT_FALSE( TestServices::get().logger().contains( "invalid" ) );
}

TEST_F( CurlHttpSystemTest, RefusalsReturnZeroAndUseNoId )
{
    // An existing file in the target group, to show a download never overwrites one.
    std::ofstream( world->folder / "kept.bin" ) << "old";

    struct Case
    {
        std::string url;
        const char * group;
        const char * path;
        const char * message;
    };

    // In order: an unknown group, an existing file, non-HTTP schemes, a URL with no scheme, paths
    // that climb out of the folder with "..", an absolute path, an empty path, backslash
    // separators, and a malformed "HTTP:/" scheme. Each message is a substring that must occur in
    // the log.
    const Case cases[] = {
        {server.url( "/file" ), "nowhere", "x.bin", "CurlHttpSystem::downloadAsset not found category 'nowhere' for filepath 'x.bin'"},
        {server.url( "/file" ), "dl", "kept.bin", "CurlHttpSystem::downloadAsset category 'dl' file alredy exist 'kept.bin'"},
        {"file:///etc/hostname", "dl", "x.bin", "invalid url"},
        {"ftp://127.0.0.1/x", "dl", "x.bin", "invalid url"},
        {"127.0.0.1/file", "dl", "x.bin", "invalid url"},
        {server.url( "/file" ), "dl", "../escape.bin", "invalid path"},
        {server.url( "/file" ), "dl", "sub/../../escape.bin", "invalid path"},
        {server.url( "/file" ), "dl", "/tmp/escape.bin", "invalid path"},
        {server.url( "/file" ), "dl", "", "invalid path"},
        {server.url( "/file" ), "dl", "sub\\..\\..\\escape.bin", "invalid path"},
        {"HTTP:/127.0.0.1/file", "dl", "x.bin", "invalid url"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.url + " " + c.path );
        // Cleared for each case, so contains() matches only this case's refusal.
        TestServices::get().logger().clear();

        EXPECT_EQ( 0u, http.downloadAsset( String( c.url.c_str() ), cs( c.group ), cs( c.path ), &receiver ) );
        EXPECT_TRUE( TestServices::get().logger().contains( c.message ) );
    }

    EXPECT_EQ( "old", this->read( "kept.bin" ) );
    EXPECT_FALSE( this->exists( "x.bin" ) );
    // "escape.bin" would land in the parent of the mounted folder if a climbing path were
    // accepted.
    EXPECT_FALSE( std::filesystem::exists( world->folder.parent_path() / "escape.bin" ) );

    // No id was used up.
    EXPECT_EQ( 1u, this->download( server.url( "/file" ), "x.bin" ) );
    ASSERT_TRUE( this->waitFor( 1 ) );
    // One request in all: none of the refused calls reached the server.
    EXPECT_EQ( 1u, server.requests() );
}

TEST_F( CurlHttpSystemTest, FailedTransfersRemoveThePartialFileAndReportFalse )
{
    struct Case
    {
        const char * path;
        const char * name;
        const char * message;
    };

    // An error status, a server that closes early, a redirect off the web, one that stalls
    // past the low-speed limit, and a port nobody listens on.
    const Case cases[] = {
        {"/missing", "missing.bin", "error 22:"},
        {"/early", "early.bin", "error 18:"},
        {"/to-disk", "disk.bin", "error 1:"},
        {"/stall", "stall.bin", "error 28:"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.path );
        TestServices::get().logger().clear();
        receiver.completions.clear();

        // A failing transfer is still accepted with a real id; the failure arrives through the
        // receiver only.
        std::uint32_t id = this->download( server.url( c.path ), c.name );
        ASSERT_NE( 0u, id );

        ASSERT_TRUE( this->waitFor( 1 ) );
        EXPECT_EQ( id, receiver.completions[0].id );
        EXPECT_FALSE( receiver.completions[0].successful );
        // The file created for the transfer is removed when it fails.
        EXPECT_FALSE( this->exists( c.name ) );
        EXPECT_TRUE( TestServices::get().logger().contains( c.message ) );
    }

    receiver.completions.clear();
    // Port 1 on the loopback address is the "nobody listens" case. Only the completion and the
    // absent file are checked here; no log text is expected.
    std::uint32_t id = http.downloadAsset( "http://127.0.0.1:1/file", cs( "dl" ), cs( "refused.bin" ), &receiver );
    ASSERT_TRUE( this->waitFor( 1 ) );
    EXPECT_EQ( id, receiver.completions[0].id );
    EXPECT_FALSE( receiver.completions[0].successful );
    EXPECT_FALSE( this->exists( "refused.bin" ) );

    // The same name downloads once the failed attempt is gone.
    receiver.completions.clear();
    // Reusing the name of the failed "/missing" download: had its file stayed, this request would
    // be refused as an existing file.
    this->download( server.url( "/file" ), "missing.bin" );
    ASSERT_TRUE( this->waitFor( 1 ) );
    EXPECT_TRUE( receiver.completions[0].successful );
}

TEST_F( CurlHttpSystemTest, CancelStopsAStalledTransferQuietly )
{
    HttpTimeouts patient;
    // With 60 seconds of tolerance the stall cannot time out during waitFor, so only the cancel
    // can end it.
    patient.lowSpeedSeconds = 60;
    http.setTimeouts( patient );

    std::uint32_t id = this->download( server.url( "/stall" ), "slow.bin" );
    ASSERT_NE( 0u, id );

    // Let it reach the stall, then cancel.
    ASSERT_TRUE( pump( [&] { return server.requests() == 1; } ) );
    EXPECT_TRUE( http.cancelAsset( id ) );

    ASSERT_TRUE( this->waitFor( 1 ) );
    EXPECT_EQ( id, receiver.completions[0].id );
    EXPECT_FALSE( receiver.completions[0].successful );
    EXPECT_FALSE( this->exists( "slow.bin" ) );
    // The cancelled transfer still reports false to the receiver but logs no line naming
    // ThreadTaskDownloadAsset.
    EXPECT_FALSE( TestServices::get().logger().contains( "ThreadTaskDownloadAsset" ) );
}

TEST_F( CurlHttpSystemTest, FinalizeEndsAStalledTransferAndRemovesItsFile )
{
    HttpTimeouts patient;
    patient.lowSpeedSeconds = 60;
    http.setTimeouts( patient );

    ASSERT_NE( 0u, this->download( server.url( "/stall" ), "cut.bin" ) );
    ASSERT_TRUE( pump( [&] { return server.requests() == 1; } ) );

    // Unlike a cancel, finalize ends the transfer without calling the receiver at all, and the
    // file is gone after a few frames.
    http.finalize();
    pump( [] { return false; }, 4 );

    EXPECT_FALSE( this->exists( "cut.bin" ) );
    EXPECT_TRUE( receiver.completions.empty() );
}

TEST_F( CurlHttpSystemTest, DestroyedWithoutFinalizeCallsNoReceiverAndLeavesNoFile )
{
    HttpTimeouts patient;
    patient.lowSpeedSeconds = 60;

    {
        // A second system apart from the fixture's, so it can be destroyed inside this scope
        // without finalize.
        CurlHttpSystem lone;
        lone.setServiceProvider( TestServices::get().provider() );
        ASSERT_TRUE( lone.initialize() );
        // Timeouts are set after initialize, as in SetUp.
        lone.setTimeouts( patient );

        // One transfer stalls on the download thread; the second waits behind it, its file made.
        ASSERT_NE( 0u, lone.downloadAsset( String( server.url( "/stall" ).c_str() ), cs( "dl" ), cs( "first.bin" ), &receiver ) );
        ASSERT_NE( 0u, lone.downloadAsset( String( server.url( "/stall" ).c_str() ), cs( "dl" ), cs( "second.bin" ), &receiver ) );
        ASSERT_TRUE( pump( [&] { return server.requests() == 1; } ) );
        EXPECT_TRUE( this->exists( "first.bin" ) );
        // The second file already exists while its transfer is only queued, so files are created
        // when the download is accepted.
        EXPECT_TRUE( this->exists( "second.bin" ) );
    }

    // Gone at once, without waiting for a frame that may never come.
    EXPECT_FALSE( this->exists( "first.bin" ) );
    EXPECT_FALSE( this->exists( "second.bin" ) );

    // Twenty more frames, to catch any completion that the destructor might have left queued.
    pump( [] { return false; }, 20 );
    EXPECT_TRUE( receiver.completions.empty() );
    EXPECT_FALSE( this->exists( "first.bin" ) );
    EXPECT_FALSE( this->exists( "second.bin" ) );
}

TEST_F( CurlHttpSystemTest, DownloadsFinishWhileTheMainThreadCancelsAndFinalizes )
{
    // Quick downloads queued one behind another; frame by frame the main thread cancels one,
    // waiting, running or done, as the worker finishes others, then finalizes with the rest
    // still in flight.
    const std::uint32_t count = 12;
    std::vector<std::string> names;
    std::vector<std::uint32_t> ids;
    for( std::uint32_t index = 0; index != count; ++index )
    {
        names.push_back( "race" + std::to_string( index ) + ".bin" );
        ids.push_back( this->download( server.url( "/file" ), names.back().c_str() ) );
        ASSERT_NE( 0u, ids.back() );
    }

    std::vector<bool> cancelled( count, false );
    for( std::uint32_t frame = 0; frame != count / 2; ++frame )
    {
        // Over the 6 frames (count / 2) this picks the indices 0, 7, 2, 9, 4 and 11, each only
        // once, e.g. frame 3 gives 21 % 12 = 9.
        std::uint32_t index = (frame * 7) % count;
        // Records whether the cancel took effect: for a download that had already finished it is
        // false.
        cancelled[index] = http.cancelAsset( ids[index] );

        // One thread-service update per frame, plus a short sleep, lets the worker finish other
        // downloads between cancels.
        TestServices::get().threadService()->update();
        std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
    }

    http.finalize();
    // Snapshot taken right after finalize, for the check that no later frame adds a completion.
    std::size_t heard = receiver.completions.size();

    // Nothing is heard of after finalize, however many frames follow.
    pump( [] { return false; }, 10 );
    EXPECT_EQ( heard, receiver.completions.size() );

    // Each download is heard of at most once; a successful one left the whole file,
    // any other none, and so did every download that finalize ended.
    std::vector<int> heardOf( count, 0 );
    for( const Completion & completion : receiver.completions )
    {
        ASSERT_GE( completion.id, ids.front() );
        ASSERT_LE( completion.id, ids.back() );
        // Turns the consecutive id into its index in names, e.g. id 5 gives index 4.
        std::uint32_t index = completion.id - ids.front();
        ++heardOf[index];

        if( completion.successful == true )
        {
            EXPECT_EQ( LoopbackHttpServer::fileBody, this->read( names[index].c_str() ) ) << names[index];
        }
        else
        {
            // A successful cancel may still be followed by a successful completion. A failed
            // completion, though, must come from a cancel that took effect.
            EXPECT_TRUE( cancelled[index] ) << names[index];
            EXPECT_FALSE( this->exists( names[index].c_str() ) ) << names[index];
        }
    }

    for( std::uint32_t index = 0; index != count; ++index )
    {
        EXPECT_LE( heardOf[index], 1 ) << names[index];

        if( heardOf[index] == 0 )
        {
            EXPECT_FALSE( this->exists( names[index].c_str() ) ) << names[index];
        }
    }

    EXPECT_FALSE( TestServices::get().logger().contains( "invalid" ) );
}
