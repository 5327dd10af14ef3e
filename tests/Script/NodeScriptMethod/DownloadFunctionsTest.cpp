/*
 * Tests the script functions downloadAsset and cancelDownloadAsset against a loopback HTTP server.
 * SetUp registers a curl-based HTTP system with the script provider on its first run. Every test
 * then gets a fresh temporary folder mounted as file group "dl", and a callable holder in __main__
 * that appends each call's arguments to calls, with its starting refcount saved in before. Each
 * test starts a download from script and pumps worker threads through waitForCalls until the
 * callback list grows. It then checks the callback arguments, that the refcount is back to before,
 * and what reached the disk. TearDown unmounts the group before deleting the folder.
 */
#include "Support/Script/ScriptChecks.h"

#include "Support/System/LoopbackHttpServer.h"

#include "Support/TestServices.h"

#include "System/CurlHttpSystem/CurlHttpSystem.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace DovalineTest;

namespace
{
    // Downloads from a server on 127.0.0.1 into the file group "dl", mounted on a folder of
    // the test's own that is removed afterwards. The HTTP system stays registered for the run.
    class DownloadFunctionsTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            Tavik::ServiceProviderInterface * provider = ScriptEnvironment::provider();

            // The static pointer makes the HTTP system get created, initialized and registered in
            // the first SetUp only; later tests reuse it, and it is not deleted here.
            static Tavik::CurlHttpSystem * s_http = nullptr;

            if( s_http == nullptr )
            {
                s_http = new Tavik::CurlHttpSystem();
                s_http->setServiceProvider( provider );
                ASSERT_TRUE( s_http->initialize() );
                provider->registerService( Tavik::HttpSystemInterface::getStaticServiceName(), s_http );
            }

            // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a writable
            // array. A null result means no folder was made.
            char pattern[] = "/tmp/dovaline-script-download-XXXXXX";
            ASSERT_NE( nullptr, ::mkdtemp( pattern ) );
            m_folder = pattern;

            ASSERT_TRUE( this->files()->mountFileSystem( ScriptEnvironment::cs( "dl" ), ScriptEnvironment::cs( (m_folder + "/").c_str() ), ScriptEnvironment::cs( "dir" ) ) );

            // The holder's refcount is saved as before right after it is created, so a test can
            // check that downloadAsset gave back every reference it took on the callable.
            ASSERT_TRUE( ScriptEnvironment::run(
                "import sys\n"
                "from Tavik import *\n"
                "calls = []\n"
                "class Holder:\n"
                "    def __call__(self, *args):\n"
                "        calls.append(args)\n"
                "holder = Holder()\n"
                "before = sys.getrefcount(holder)\n" ) );
            // Clearing the logger keeps the setup script's output out of each test's error checks.
            ScriptEnvironment::logger().clear();
        }

        void TearDown() override
        {
            // The group is unmounted first so that it no longer points at the folder when
            // remove_all deletes it.
            this->files()->unmountFileGroup( ScriptEnvironment::cs( "dl" ) );
            std::filesystem::remove_all( m_folder );
        }

        Tavik::FileServiceInterface * files() const
        {
            return Tavik::Helper::getService<Tavik::FileServiceInterface>( ScriptEnvironment::provider() );
        }

        // Returns whether len(calls) reached _count before updateThreadsUntil stopped pumping the
        // threads.
        bool waitForCalls( std::size_t _count )
        {
            return Tavik::TestServices::get().updateThreadsUntil( [_count]()
            {
                PyObject * n = ScriptEnvironment::eval( "len(calls)" );
                // If the evaluation fails, the count reads as 0, so the wait goes on. Py_XDECREF
                // accepts the null.
                std::size_t count = n != nullptr ? PyLong_AsSize_t( n ) : 0;
                Py_XDECREF( n );
                return count >= _count;
            }, 1000, 10 );
        }

        std::string m_folder;
        // The server is built for each test; url() gives the addresses of its "/file" and "/stall"
        // paths.
        LoopbackHttpServer m_server;
    };
}

TEST_F( DownloadFunctionsTest, ADownloadCallsBackOnceAndLetsTheCallableGo )
{
    ASSERT_TRUE( ScriptEnvironment::run( "i = downloadAsset('" + m_server.url( "/file" ) + "', 'dl', 'got.bin', holder)" ) );
    expectScript( "i >= 1" );
    ASSERT_TRUE( waitForCalls( 1 ) );

    // Exactly one call, carrying the id that downloadAsset returned and True for success.
    expectScript( "calls == [(i, True)]" );
    expectScript( "sys.getrefcount(holder) == before" );

    std::ifstream file( m_folder + "/got.bin", std::ios::binary );
    std::stringstream text;
    text << file.rdbuf();
    // The file in the mounted folder must match the server's body byte for byte.
    EXPECT_EQ( LoopbackHttpServer::fileBody, text.str() );
}

TEST_F( DownloadFunctionsTest, ARefusedDownloadCallsNothingAndLetsTheCallableGo )
{
    std::ofstream( m_folder + "/kept.bin" ) << "old";

    // A name that already exists in the group makes downloadAsset answer 0 and log an error. It
    // does not touch kept.bin.
    expectScript( "downloadAsset('" + m_server.url( "/file" ) + "', 'dl', 'kept.bin', holder) == 0" );
    EXPECT_NE( std::string::npos, ScriptEnvironment::output( Tavik::LM_ERROR ).find( "file alredy exist" ) );
    expectScript( "sys.getrefcount(holder) == before" );

    // The condition is never true, so the threads are pumped until the limit, which gives any
    // stray callback time to arrive.
    Tavik::TestServices::get().updateThreadsUntil( []() { return false; }, 5, 10 );
    expectScript( "calls == []" );

    // A path that leaves the group is refused as well.
    expectScript( "downloadAsset('" + m_server.url( "/file" ) + "', 'dl', '../escape.bin', holder) == 0" );
    // '../escape.bin' would resolve beside the temporary folder in its parent, so the check looks
    // there.
    EXPECT_FALSE( std::filesystem::exists( std::filesystem::path( m_folder ).parent_path() / "escape.bin" ) );
}

TEST_F( DownloadFunctionsTest, ACancelledDownloadEndsUnsuccessfullyWithoutAFile )
{
    // "/stall" keeps the download pending, so cancelDownloadAsset runs while it is still in
    // flight.
    ASSERT_TRUE( ScriptEnvironment::run( "i = downloadAsset('" + m_server.url( "/stall" ) + "', 'dl', 'stalled.bin', holder)\ncancelDownloadAsset(i)\n" ) );
    ASSERT_TRUE( waitForCalls( 1 ) );

    // A cancel still fires the callback once, with False.
    expectScript( "calls == [(i, False)] and sys.getrefcount(holder) == before" );
    EXPECT_FALSE( std::filesystem::exists( m_folder + "/stalled.bin" ) );
}
