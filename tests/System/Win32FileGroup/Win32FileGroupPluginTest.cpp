/*
 * Checks that the Win32 file group plugin adds a "dir" folder type to the file service, and that a
 * group mounted with that type reads and writes files in a real host folder. The file service is
 * created and registered once, then shared by every test. Each test gets a fresh host folder from
 * HostTestFolder and a cleared logger. The test runs the plugin through its lifecycle: init,
 * initialize, mount and use, finalize, destroy, and last the unmount.
 */
#include "System/Win32FileGroup/Win32FileGroupPlugin.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/Kernel/StringizeServiceInterface.h"
#include "Interface/Kernel/UnicodeServiceInterface.h"
#include "Interface/Kernel/UnicodeSystemInterface.h"

#include "Support/TestServices.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Support/Host/HostTestFolder.h"

#include <string>

namespace
{
    using namespace Tavik;

    // The services the file service and its folder groups reach: made once for the program, as
    // cached lookups keep them.
    FileServiceInterface * s_fileService()
    {
        // The cached pointer outlives every test; only the first call creates, registers and
        // initialises the service.
        static FileServiceInterface * fileService = nullptr;
        if( fileService != nullptr )
        {
            return fileService;
        }

        ServiceProviderInterface * provider = TestServices::get().provider();

        serviceCreateFileService( &fileService );
        provider->registerService( "FileService", fileService );
        fileService->initialize();

        return fileService;
    }

    class Win32FileGroupPluginTest
        : public HostTestFolder
    {
    protected:
        void SetUp() override
        {
            // The base set-up runs first, so the folder that path() and m_folder name exists
            // before the test body uses them.
            HostTestFolder::SetUp();

            m_fileService = s_fileService();
            // Cleared here so that later log checks see only lines written by this test.
            TestServices::get().logger().clear();
        }

        tessel::const_string cs( const std::string & _text ) const
        {
            // The size is passed explicitly, so the whole std::string is interned and the
            // conversion does not stop at an embedded zero.
            return Helper::stringizeString( TestServices::get().provider(), _text.c_str(), _text.size() );
        }

        std::string read( const char * _group, const char * _path )
        {
            InputStreamInterfacePtr stream = m_fileService->openInputFile( this->cs( _group ), this->cs( _path ), false );
            if( stream == nullptr )
            {
                // A missing file yields a readable marker, so a failed comparison shows why
                // instead of crashing on a null stream.
                return "<none>";
            }

            std::string text( stream->size(), '\0' );
            // The string is sized from the stream's reported size, then cut to the count read(),
            // so a short read leaves no trailing zeros.
            text.resize( stream->read( &text[0], static_cast<std::uint32_t>(text.size()) ) );

            return text;
        }

    protected:
        FileServiceInterface * m_fileService = nullptr;
    };

    TEST_F( Win32FileGroupPluginTest, MountsFoldersThroughTheFileService )
    {
        // A null out-pointer must be refused rather than written through.
        EXPECT_FALSE( initPluginWin32FileGroup( nullptr ) );

        PluginInterface * plugin = nullptr;
        ASSERT_TRUE( initPluginWin32FileGroup( &plugin ) );
        ASSERT_NE( plugin, nullptr );
        ASSERT_TRUE( plugin->initialize( TestServices::get().provider() ) );

        ::mkdir( path( "data" ).c_str(), 0755 );
        // The file is written straight on the host, outside the file service, so the read below
        // goes through the mounted folder.
        writeText( path( "data/hello.txt" ), "hello" );

        // The folder path carries a trailing slash, so relative paths such as "data/hello.txt"
        // join onto it directly.
        ASSERT_TRUE( m_fileService->mountFileSystem( this->cs( "game" ), this->cs( m_folder + "/" ), this->cs( "dir" ) ) );

        EXPECT_TRUE( m_fileService->existFile( this->cs( "game" ), this->cs( "data/hello.txt" ), nullptr ) );
        EXPECT_FALSE( m_fileService->existFile( this->cs( "game" ), this->cs( "data/missing.txt" ), nullptr ) );
        EXPECT_EQ( this->read( "game", "data/hello.txt" ), "hello" );

        // Writes land in the folder.
        ASSERT_TRUE( m_fileService->createDirectory( this->cs( "game" ), this->cs( "saves/" ) ) );
        OutputStreamInterfacePtr output = m_fileService->openOutputFile( this->cs( "game" ), this->cs( "saves/slot.bin" ) );
        ASSERT_NE( output, nullptr );
        EXPECT_TRUE( output->write( "slot", 4 ) );
        EXPECT_TRUE( output->flush() );
        // Releasing the stream closes the file before the bytes are checked on disk through the
        // host path.
        output = nullptr;
        EXPECT_EQ( readText( path( "saves/slot.bin" ) ), "slot" );

        // Finalised, the type is gone: no new folder mounts, while the mounted one still serves.
        plugin->finalize();
        EXPECT_FALSE( m_fileService->mountFileSystem( this->cs( "other" ), this->cs( m_folder + "/" ), this->cs( "dir" ) ) );
        // The failed mount is expected to log that no factory is registered for the "dir" type.
        EXPECT_TRUE( TestServices::get().logger().contains( "not registry factory 'dir'" ) );
        EXPECT_EQ( this->read( "game", "data/hello.txt" ), "hello" );

        // Destroy comes after finalize, as the plugin lifecycle needs, yet the group mounted
        // earlier is still unmounted afterwards.
        plugin->destroy();

        m_fileService->unmountFileGroup( this->cs( "game" ) );
        EXPECT_FALSE( m_fileService->hasFileGroup( this->cs( "game" ), nullptr ) );
    }
}
