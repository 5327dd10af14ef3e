/*
 * Tests how the file service mounts, finds and unmounts named file groups, using the memory group
 * type. That type's contents come from the shared MemoryFileGroup::files() map, keyed by group
 * path plus file name. SetUp puts one file under 'mem/' and one under 'other/', then clears the
 * logger; TearDown unmounts whichever of g1, g2 and g3 a test left mounted. Most checks compare
 * the logger's exact text, so the order and wording of the service's messages are part of what is
 * tested.
 */
#include "Interface/File/FileServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/TestServices.h"
#include "Support/Codecs/MemoryFileGroup.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    class FileEngineTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_fileService = Helper::getService<FileServiceInterface>( CodecsEnvironment::provider() );

            MemoryFileGroup::files()["mem/a.txt"] = "alpha";
            MemoryFileGroup::files()["other/a.txt"] = "other alpha";

            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            // The empty name is in the list but is never unmounted: the environment mounted the
            // application folder under it, and TheEmptyNameIsAnOrdinaryName expects it to stay
            // mounted.
            for( const char * name : { "g1", "g2", "g3", "" } )
            {
                if( m_fileService->hasFileGroup( cs( name ), nullptr ) == true && std::string( name ) != "" )
                {
                    m_fileService->unmountFileGroup( cs( name ) );
                }
            }
        }

        static tessel::const_string cs( const char * _text )
        {
            return CodecsEnvironment::cs( _text );
        }

        std::string read( const char * _group, const char * _path )
        {
            // A null stream becomes the text '<null>' so that failures compare as strings;
            // otherwise the whole stream is read in one call of its size.
            InputStreamInterfacePtr stream = m_fileService->openInputFile( cs( _group ), cs( _path ), false );

            if( stream == nullptr )
            {
                return "<null>";
            }

            std::string text( stream->size(), '\0' );
            stream->read( &text[0], stream->size() );

            return text;
        }

    protected:
        FileServiceInterface * m_fileService;
    };
}

TEST_F( FileEngineTest, MountingANameTwiceKeepsTheFirstGroup )
{
    ASSERT_TRUE( m_fileService->mountFileSystem( cs( "g1" ), cs( "mem/" ), cs( "memory" ) ) );
    // A successful mount logs only its arguments.
    EXPECT_EQ( TestServices::get().logger().text(), "FileEngine:mountFileSystem _fileGroupName 'g1' _path 'mem/' _type 'memory'\n" );

    TestServices::get().logger().clear();
    // The second mount under 'g1' is refused. Despite the remount line in the log, the reads below
    // still find the first group's path and file.
    EXPECT_FALSE( m_fileService->mountFileSystem( cs( "g1" ), cs( "other/" ), cs( "memory" ) ) );
    EXPECT_EQ( TestServices::get().logger().text(),
        "FileEngine:mountFileSystem _fileGroupName 'g1' _path 'other/' _type 'memory'\n"
        "FileEngine::mountFileSystem FileSystem with name 'g1' is already mount\nRemount would be performed\n" );

    EXPECT_EQ( this->read( "g1", "a.txt" ), "alpha" );
    EXPECT_STREQ( m_fileService->getFileGroup( cs( "g1" ) )->getPath().c_str(), "mem/" );
}

TEST_F( FileEngineTest, AnUnknownTypeOrAFailedInitializeMountsNothing )
{
    EXPECT_FALSE( m_fileService->mountFileSystem( cs( "g2" ), cs( "mem/" ), cs( "nope" ) ) );
    EXPECT_EQ( TestServices::get().logger().text(),
        "FileEngine:mountFileSystem _fileGroupName 'g2' _path 'mem/' _type 'nope'\n"
        "FileEngine::createFileGroup: not registry factory 'nope'\n"
        "FileEngine::mountFileSystem can't create fileGroup 'g2' type 'nope' for object 'mem/'\n" );
    EXPECT_FALSE( m_fileService->hasFileGroup( cs( "g2" ), nullptr ) );

    // This snapshot of the shared finalize counter lets the check below show that the failed mount
    // does not finalize its group.
    const std::uint32_t finalized = MemoryFileGroup::finalizeCount;

    TestServices::get().logger().clear();
    // With the 'fail/' path the memory group's initialize fails, so the group is never kept under
    // 'g2'.
    EXPECT_FALSE( m_fileService->mountFileSystem( cs( "g2" ), cs( "fail/" ), cs( "memory" ) ) );
    EXPECT_TRUE( TestServices::get().logger().contains( "FileEngine::mountFileSystem can't initialize FileSystem 'g2' for object 'fail/'\n" ) );
    EXPECT_FALSE( m_fileService->hasFileGroup( cs( "g2" ), nullptr ) );

    // A group that failed to initialize is dropped without finalize.
    EXPECT_EQ( MemoryFileGroup::finalizeCount, finalized );

    // Both failed attempts left the name free, so a good mount under 'g2' succeeds.
    EXPECT_TRUE( m_fileService->mountFileSystem( cs( "g2" ), cs( "mem/" ), cs( "memory" ) ) );
}

TEST_F( FileEngineTest, TheFirstFactoryOfATypeStays )
{
    FactoryPtr second = new FactorableUnique<FactoryDefault<MemoryFileGroup>>();
    // Registering a second factory for an existing type logs nothing. The mount below uses the
    // first factory, which is why the second one has made no objects.
    m_fileService->registerFileGroupFactory( cs( "memory" ), second );
    EXPECT_EQ( TestServices::get().logger().text(), "" );

    ASSERT_TRUE( m_fileService->mountFileSystem( cs( "g1" ), cs( "mem/" ), cs( "memory" ) ) );
    EXPECT_EQ( second->countObject(), 0u );

    TestServices::get().logger().clear();
    // Unregistering a type that was never registered only logs a line.
    m_fileService->unregisterFileGroupFactory( cs( "never" ) );
    EXPECT_EQ( TestServices::get().logger().text(), "FileEngine::unregisterFileGroupFactory: not registry factory 'never'\n" );
}

TEST_F( FileEngineTest, AMissingGroupIsAnErrorForOpensAndSilentForQuestions )
{
    // The out parameter starts non-null, so the null check below shows the questions reset it when
    // the group is missing.
    FileGroupInterfacePtr group = new FactorableUnique<MemoryFileGroup>();

    EXPECT_FALSE( m_fileService->existFile( cs( "g3" ), cs( "a.txt" ), &group ) );
    EXPECT_FALSE( m_fileService->existDirectory( cs( "g3" ), cs( "folder/" ) ) );
    EXPECT_FALSE( m_fileService->hasFileGroup( cs( "g3" ), &group ) );
    EXPECT_EQ( group, nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "" );

    // Each operation that needs the group logs getFileGroup's 'not mount' line first and then its
    // own, which is why the expected text joins the two.
    struct Case
    {
        std::function<bool()> call;
        const char * second;
    } cases[] = {
        { [&]() { return m_fileService->openInputFile( cs( "g3" ), cs( "a.txt" ), false ) != nullptr; }, "FileEngine::openInputFile can't get group 'g3'\n" },
        { [&]() { return m_fileService->openOutputFile( cs( "g3" ), cs( "a.txt" ) ) != nullptr; }, "FileEngine::openOutputFile can't get group 'g3'\n" },
        { [&]() { return m_fileService->openMappedFile( cs( "g3" ), cs( "a.txt" ) ) != nullptr; }, "FileEngine::openMappedFile can't get group 'g3'\n" },
        { [&]() { return m_fileService->createDirectory( cs( "g3" ), cs( "d/" ) ); }, "FileEngine::createDirectory 'g3' not mount\n" },
        { [&]() { return m_fileService->removeDirectory( cs( "g3" ), cs( "d/" ) ); }, "FileEngine::removeDirectory 'g3' not mount\n" },
        { [&]() { return m_fileService->removeFile( cs( "g3" ), cs( "a.txt" ) ); }, "FileEngine::removeFile 'g3' not mount\n" },
    };

    for( const Case & c : cases )
    {
        TestServices::get().logger().clear();
        EXPECT_FALSE( c.call() );
        EXPECT_EQ( TestServices::get().logger().text(), std::string( "FileEngine::getFileGroup 'g3' not mount\n" ) + c.second );
    }

    TestServices::get().logger().clear();
    m_fileService->unmountFileGroup( cs( "g3" ) );
    EXPECT_EQ( TestServices::get().logger().text(), "FileEngine::unmountFileGroup 'g3' not mount\n" );
}

TEST_F( FileEngineTest, OpensGoToTheNamedGroupOnly )
{
    ASSERT_TRUE( m_fileService->mountFileSystem( cs( "g1" ), cs( "mem/" ), cs( "memory" ) ) );
    ASSERT_TRUE( m_fileService->mountFileSystem( cs( "g2" ), cs( "other/" ), cs( "memory" ) ) );

    EXPECT_EQ( this->read( "g1", "a.txt" ), "alpha" );
    EXPECT_EQ( this->read( "g2", "a.txt" ), "other alpha" );

    FileGroupInterfacePtr group;
    // existFile hands back the group that answered, here g2 with its path 'other/'.
    EXPECT_TRUE( m_fileService->existFile( cs( "g2" ), cs( "a.txt" ), &group ) );
    EXPECT_STREQ( group->getPath().c_str(), "other/" );

    // A missing file is the group's answer; no search in another group.
    TestServices::get().logger().clear();
    EXPECT_EQ( this->read( "g1", "b.txt" ), "<null>" );
    EXPECT_EQ( TestServices::get().logger().text(), "FileEngine::openInputFile can't open input file 'g1' 'b.txt'\n" );

    TestServices::get().logger().clear();
    // For a missing file in a mounted group, the output and mapped opens each fail with their own
    // message.
    EXPECT_EQ( m_fileService->openOutputFile( cs( "g1" ), cs( "b.txt" ) ), nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "FileEngine::openOutputFile can't create output file 'g1'\n" );

    TestServices::get().logger().clear();
    EXPECT_EQ( m_fileService->openMappedFile( cs( "g1" ), cs( "b.txt" ) ), nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "FileEngine::openMappedFile can't create output file 'b.txt'\n" );

    EXPECT_TRUE( m_fileService->existDirectory( cs( "g1" ), cs( "folder/" ) ) );
}

TEST_F( FileEngineTest, UnmountFinalizesAndFreesTheName )
{
    // Three rounds of mounting and unmounting two groups must add exactly 3 * 2 = 6 finalizes to
    // this snapshot.
    const std::uint32_t finalized = MemoryFileGroup::finalizeCount;

    // Names come and go; the rest stay found.
    for( int round = 0; round != 3; ++round )
    {
        ASSERT_TRUE( m_fileService->mountFileSystem( cs( "g1" ), cs( "mem/" ), cs( "memory" ) ) );
        ASSERT_TRUE( m_fileService->mountFileSystem( cs( "g2" ), cs( "other/" ), cs( "memory" ) ) );

        m_fileService->unmountFileGroup( cs( "g1" ) );
        EXPECT_FALSE( m_fileService->hasFileGroup( cs( "g1" ), nullptr ) );
        EXPECT_EQ( this->read( "g2", "a.txt" ), "other alpha" );

        m_fileService->unmountFileGroup( cs( "g2" ) );
    }

    EXPECT_EQ( MemoryFileGroup::finalizeCount, finalized + 6 );

    // A holder of a group keeps it after unmount.
    ASSERT_TRUE( m_fileService->mountFileSystem( cs( "g3" ), cs( "mem/" ), cs( "memory" ) ) );
    // The held pointer keeps the unmounted group usable: it still reports its path.
    FileGroupInterfacePtr held = m_fileService->getFileGroup( cs( "g3" ) );
    m_fileService->unmountFileGroup( cs( "g3" ) );
    EXPECT_STREQ( held->getPath().c_str(), "mem/" );
}

TEST_F( FileEngineTest, TheEmptyNameIsAnOrdinaryName )
{
    // The environment mounted the application folder under the empty name.
    FileGroupInterfacePtr group;
    // No mount happens here; the group under the empty name comes from the environment.
    ASSERT_TRUE( m_fileService->hasFileGroup( cs( "" ), &group ) );

    // The key has no prefix, and the group under the empty name still finds it.
    MemoryFileGroup::files()["app.ini"] = "[Game]";
    EXPECT_EQ( this->read( "", "app.ini" ), "[Game]" );
    EXPECT_TRUE( m_fileService->existFile( cs( "" ), cs( "app.ini" ), nullptr ) );
}
