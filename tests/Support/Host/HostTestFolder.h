/*
 * Gives each test a private folder made by mkdtemp under /tmp and deletes the whole tree
 * afterwards. Helpers build paths inside the folder and write, read and test for files.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

// A fresh folder under the system's temporary folder for each test, removed afterwards.
class HostTestFolder
    : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/dovaline-host-XXXXXX";
        // mkdtemp replaces the XXXXXX in pattern in place, so afterwards pattern holds the new
        // folder's name.
        ASSERT_NE( ::mkdtemp( pattern ), nullptr );
        m_folder = pattern;
    }

    void TearDown() override
    {
        ::nftw( m_folder.c_str(), []( const char * _path, const struct stat *, int _type, struct FTW * ) {
            // FTW_DEPTH reports each folder (FTW_DP) after its contents, so rmdir meets an empty
            // folder. FTW_PHYS makes symbolic links entries to unlink rather than links to follow.
            return _type == FTW_DP ? ::rmdir( _path ) : ::unlink( _path );
        }, 16, FTW_DEPTH | FTW_PHYS );
    }

    std::string path( const std::string & _name ) const
    {
        return m_folder + "/" + _name;
    }

    static std::u16string wide( const std::string & _text )
    {
        // Test paths are ASCII.
        return std::u16string( _text.begin(), _text.end() );
    }

    static void writeText( const std::string & _path, const std::string & _content )
    {
        std::ofstream file( _path, std::ios::binary );
        file << _content;
    }

public:
    // Open to fixtures that cannot derive from this one.
    static std::string readText( const std::string & _path )
    {
        std::ifstream file( _path, std::ios::binary );
        return std::string( std::istreambuf_iterator<char>( file ), std::istreambuf_iterator<char>() );
    }

    static bool exists( const std::string & _path )
    {
        struct stat status;
        // lstat does not follow links, so a dangling symbolic link still counts as existing.
        return ::lstat( _path.c_str(), &status ) == 0;
    }

protected:
    std::string m_folder;
};
