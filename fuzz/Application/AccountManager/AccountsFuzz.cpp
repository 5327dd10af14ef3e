// The player's files as the account service reads them from the user folder: accounts.ini, the
// settings.ini of the account "Player_1" and its data file "save.dat". The input is three pieces,
// each with a two-byte length in front (little-endian): accounts.ini, settings.ini, save.dat.
// Each run works in a fresh user folder, saves what it loaded and removes the folder. Whatever
// the settings file holds, its text read back through the settings escape is what was escaped.

#include "Application/Account/Account.h"
#include "Application/AccountManager/AccountManager.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include "Support/TestScript.h"
#include "Support/TestServices.h"

#include "Support/Codecs/CodecsEnvironment.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using namespace Tavik;

    // Takes one length-prefixed piece and moves the cursor past it. The two bytes 05 01 give
    // 0x0105, which is 261. With fewer than two bytes left, it returns an empty piece and sets
    // _size to 0, so every later piece is empty as well.
    std::string s_piece( const std::uint8_t *& _data, std::size_t & _size )
    {
        if( _size < 2 )
        {
            _size = 0;

            return std::string();
        }

        std::size_t length = static_cast<std::size_t>(_data[0]) | (static_cast<std::size_t>(_data[1]) << 8);
        _data += 2;
        _size -= 2;

        // A stated length longer than what remains is clipped to the rest of the input.
        if( length > _size )
        {
            length = _size;
        }

        std::string piece( reinterpret_cast<const char *>(_data), length );
        _data += length;
        _size -= length;

        return piece;
    }

    void s_write( const std::string & _path, const std::string & _content )
    {
        // Binary mode writes the bytes as they are; if the file cannot be opened, nothing is
        // written.
        std::ofstream file( _path, std::ios::binary );
        file << _content;
    }

    // Declares two settings for every account, as a personality does.
    class DeclaringProvider
        : public AccountProviderInterface
    {
    public:
        explicit DeclaringProvider( AccountManager * _manager )
            : m_manager( _manager )
        {
        }

        // Reaches the new account through getCurrentAccount, so the hook depends on the manager
        // having made that account current before calling it.
        void onCreateAccount( const WString & ) override
        {
            const AccountInterfacePtr & account = m_manager->getCurrentAccount();
            ServiceProviderInterface * provider = DovalineTest::CodecsEnvironment::provider();

            account->addSetting( Helper::stringizeString( provider, "Volume" ), u"80", nullptr );
            account->addSetting( Helper::stringizeString( provider, "Name" ), u"", nullptr );
        }

        void onDeleteAccount( const WString & ) override {}
        void onSelectAccount( const WString & ) override {}
        void onUnselectAccount( const WString & ) override {}

    private:
        AccountManager * m_manager;
    };
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    ServiceProviderInterface * provider = DovalineTest::CodecsEnvironment::provider();
    // Clearing the shared logger gives each run an empty log.
    TestServices::get().logger().clear();
    TestScript::get();

    std::string accounts = s_piece( _data, _size );
    std::string settings = s_piece( _data, _size );
    std::string save = s_piece( _data, _size );

    // The round trip is compared through c_str() on both sides, so a settings piece with an
    // embedded NUL is checked only up to that NUL; abort makes libFuzzer report the input as a
    // crash.
    String escaped = Account::s_escapeSettingText( String( settings.c_str(), settings.size() ), false );
    if( std::string( Account::s_unescapeSettingText( escaped.c_str() ).c_str() ) != std::string( settings.c_str() ) )
    {
        std::abort();
    }

    // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array. If it fails
    // there is no folder to clean up, and the run is skipped.
    char pattern[] = "/tmp/dovaline-fuzz-user-XXXXXX";
    if( ::mkdtemp( pattern ) == nullptr )
    {
        return 0;
    }

    std::string folder = pattern;
    ::mkdir( (folder + "/Player_1").c_str(), 0777 );
    s_write( folder + "/accounts.ini", accounts );
    s_write( folder + "/Player_1/settings.ini", settings );
    s_write( folder + "/Player_1/save.dat", save );

    FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( provider );
    tessel::const_string user = Helper::stringizeString( provider, "user" );

    // The mount path carries a trailing slash, and folder.size() + 1 counts it. If the mount
    // fails, nothing is loaded, but the folder is still removed below.
    if( fileService->mountFileSystem( user, Helper::stringizeString( provider, (folder + "/").c_str(), folder.size() + 1 ), Helper::stringizeString( provider, "dir" ) ) == true )
    {
        AccountManager manager;
        manager.setServiceProvider( provider );

        DeclaringProvider declaring( &manager );
        manager.initialize( Helper::stringizeString( provider, "accounts.ini" ), 3, &declaring );

        manager.loadAccounts();

        // Only an account the manager actually holds has its data file read.
        AccountInterfacePtr account = manager.getAccount( u"Player_1" );
        if( account != nullptr )
        {
            TBlobject data;
            account->loadBinaryFile( Helper::stringizeString( provider, "save.dat" ), data );
        }

        // Runs while the group is still mounted, before the unmount that follows.
        manager.finalize();

        fileService->unmountFileGroup( user );
    }

    ::nftw( folder.c_str(), []( const char * _path, const struct stat *, int _type, struct FTW * ) {
        // FTW_DEPTH visits a folder's contents before the folder, so each directory (FTW_DP) is
        // empty when rmdir reaches it. Everything else is unlinked, and FTW_PHYS keeps the walk
        // from following links; 16 caps the open descriptors.
        return _type == FTW_DP ? ::rmdir( _path ) : ::unlink( _path );
    }, 16, FTW_DEPTH | FTW_PHYS );

    return 0;
}
