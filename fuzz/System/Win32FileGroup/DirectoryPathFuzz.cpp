// Relative paths from game data and scripts given to a "dir" group: whatever the path, nothing
// outside the mounted folder may be created, changed or removed. The folder holds files, a
// folder and a link to a sibling folder; next to it lie a file and that sibling, which are
// compared after every input. The first byte picks the operation, the rest is the path.

#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"

#include "Support/FuzzServices.h"
#include "Support/Foundation/ConstStringTestHolder.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using namespace Tavik;

    struct Layout
    {
        std::string root;
        std::string game;
        std::map<std::string, std::string> outside;
    };

    void s_write( const std::string & _path, const std::string & _content )
    {
        std::ofstream file( _path, std::ios::binary );
        file << _content;
    }

    // Every entry under the root but the mounted folder: its kind, size and contents.
    std::map<std::string, std::string> s_outside( const Layout & _layout )
    {
        static std::map<std::string, std::string> * entries = nullptr;
        static const Layout * current = nullptr;

        std::map<std::string, std::string> result;
        entries = &result;
        current = &_layout;

        ::nftw( _layout.root.c_str(), []( const char * _path, const struct stat * _stat, int _type, struct FTW * ) {
            std::string path = _path;
            if( path.compare( 0, current->game.size(), current->game ) == 0 && (path.size() == current->game.size() || path[current->game.size()] == '/') )
            {
                return 0;
            }

            std::string description = std::to_string( _type ) + ":" + std::to_string( _stat->st_mode ) + ":" + std::to_string( _stat->st_size );
            if( _type == FTW_F )
            {
                std::ifstream file( path, std::ios::binary );
                description.append( std::istreambuf_iterator<char>( file ), std::istreambuf_iterator<char>() );
            }

            (*entries)[path] = description;
            return 0;
        }, 16, FTW_PHYS );

        return result;
    }

    // The mounted folder's contents, put back before each input so that every input meets them.
    void s_restoreGame( const Layout & _layout )
    {
        ::mkdir( _layout.game.c_str(), 0700 );
        ::mkdir( (_layout.game + "/Data").c_str(), 0700 );
        s_write( _layout.game + "/Game.ini", "[Game]\n" );
        s_write( _layout.game + "/Data/level.xml", "<Level/>" );
        ::symlink( "../sibling", (_layout.game + "/link").c_str() );
    }

    const Layout & s_layout()
    {
        static Layout * layout = nullptr;
        if( layout != nullptr )
        {
            return *layout;
        }

        layout = new Layout();

        char pattern[] = "/tmp/dovaline-fuzz-dir-XXXXXX";
        if( ::mkdtemp( pattern ) == nullptr )
        {
            std::abort();
        }

        layout->root = pattern;
        layout->game = layout->root + "/game";

        s_write( layout->root + "/outside.txt", "keep" );
        ::mkdir( (layout->root + "/sibling").c_str(), 0700 );
        s_write( layout->root + "/sibling/kept.txt", "keep too" );
        s_restoreGame( *layout );

        layout->outside = s_outside( *layout );

        // The folder goes when the run ends.
        std::atexit( []() {
            ::nftw( layout->root.c_str(), []( const char * _path, const struct stat *, int _type, struct FTW * ) {
                return _type == FTW_DP ? ::rmdir( _path ) : ::unlink( _path );
            }, 16, FTW_DEPTH | FTW_PHYS );
        } );

        return *layout;
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    if( _size == 0 )
    {
        return 0;
    }

    ServiceProviderInterface * provider = fuzzProvider();
    const Layout & layout = s_layout();
    s_restoreGame( layout );

    static FactoryPtr factory = new FactorableUnique<FactoryDefault<Win32FileGroupDirectory>>();
    FileGroupInterfacePtr group = static_cast<Win32FileGroupDirectory *>(factory->createObject());
    group->initialize( provider, ConstStringTestHolder::make( (layout.game + "/").c_str() ) );

    // The path as given, NUL bytes and all.
    const char * text = reinterpret_cast<const char *>(_data + 1);
    tessel::const_string path( new ConstStringTestHolder( text, _size - 1, true ) );

    switch( _data[0] % 8 )
    {
    case 0:
        group->existFile( path );
        break;
    case 1:
        group->removeFile( path );
        break;
    case 2:
        group->existDirectory( path );
        break;
    case 3:
        group->createDirectory( path );
        break;
    case 4:
        group->removeDirectory( path );
        break;
    case 5:
        {
            OutputStreamInterfacePtr output = group->createOutputFile();
            if( group->openOutputFile( path, output ) == true )
            {
                output->write( "changed", 7 );
                output->flush();
            }
        }break;
    case 6:
        {
            InputStreamInterfacePtr input = group->createInputFile( path, false );
            if( group->openInputFile( path, input, 0, 0, false ) == true )
            {
                char buffer[64];
                input->read( buffer, sizeof( buffer ) );
            }
        }break;
    case 7:
        {
            FileMappedInterfacePtr mapped = group->createMappedFile();
            group->openMappedFile( path, mapped );
        }break;
    }

    group->finalize();

    if( s_outside( layout ) != layout.outside )
    {
        std::abort();
    }

    return 0;
}
