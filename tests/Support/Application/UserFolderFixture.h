/*
 * Gives each test a private temporary folder, mounted as the file group "user" through the shared
 * codec services. Helpers read, write, probe and delete files in that folder directly with the C
 * and C++ libraries, so a test can check what the engine wrote or prepare what it reads. SetUp
 * creates the folder, resets the script binding, mounts the folder and clears the logger. TearDown
 * unmounts the group before deleting the folder tree, so the group is let go before its files are
 * removed. Every path helper resolves names against m_folder, which SetUp fills.
 */
#pragma once

#include "Support/Codecs/CodecsEnvironment.h"

#include "Support/TestScript.h"
#include "Support/TestServices.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

// The file group "user" mounted on a fresh folder of its own for each test, which is removed
// afterwards; the codec services (files, archives with "lz4", cache) and the tests' script
// binding stand behind it.
class UserFolderFixture
    : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing six X characters in place, so the pattern must be a
        // writable array rather than a string literal.
        char pattern[] = "/tmp/dovaline-user-XXXXXX";
        ASSERT_NE( ::mkdtemp( pattern ), nullptr );
        m_folder = pattern;

        Tavik::TestScript::get().reset();

        // The mount path ends with '/', so file names relative to the group follow it directly.
        std::string mount = m_folder + "/";
        ASSERT_TRUE( this->fileService()->mountFileSystem( cs( "user" ), cs( mount.c_str() ), cs( "dir" ) ) );

        // Cleared after mounting, so a test's log checks see only what the test itself caused.
        Tavik::TestServices::get().logger().clear();
    }

    void TearDown() override
    {
        this->fileService()->unmountFileGroup( cs( "user" ) );

        Tavik::TestScript::get().reset();

        ::nftw( m_folder.c_str(), []( const char * _path, const struct stat *, int _type, struct FTW * ) {
            // FTW_DEPTH visits children before their folder, so each folder is already empty when
            // rmdir reaches it. FTW_PHYS keeps symbolic links from being followed; 16 caps the
            // descriptors nftw holds open.
            return _type == FTW_DP ? ::rmdir( _path ) : ::unlink( _path );
        }, 16, FTW_DEPTH | FTW_PHYS );
    }

    static Tavik::ServiceProviderInterface * provider()
    {
        return DovalineTest::CodecsEnvironment::provider();
    }

    static Tavik::FileServiceInterface * fileService()
    {
        return Tavik::Helper::getService<Tavik::FileServiceInterface>( provider() );
    }

    static tessel::const_string cs( const char * _text )
    {
        return DovalineTest::CodecsEnvironment::cs( _text );
    }

    std::string path( const std::string & _name ) const
    {
        return m_folder + "/" + _name;
    }

    std::string read( const std::string & _name ) const
    {
        // A missing file leaves the stream failed, so read then returns an empty string.
        std::ifstream file( this->path( _name ), std::ios::binary );

        return std::string( std::istreambuf_iterator<char>( file ), std::istreambuf_iterator<char>() );
    }

    void write( const std::string & _name, const std::string & _content ) const
    {
        std::ofstream file( this->path( _name ), std::ios::binary );
        file << _content;
    }

    bool exists( const std::string & _name ) const
    {
        struct stat info;

        return ::stat( this->path( _name ).c_str(), &info ) == 0;
    }

    void remove( const std::string & _name ) const
    {
        ::unlink( this->path( _name ).c_str() );
    }

    bool makeFolder( const std::string & _name ) const
    {
        return ::mkdir( this->path( _name ).c_str(), 0777 ) == 0;
    }

    static Tavik::TestLogger & logger()
    {
        return Tavik::TestServices::get().logger();
    }

protected:
    std::string m_folder;
};
