/*
 * Drives the account functions that scripts see: settings read by type, default and current
 * accounts, saving the account list, and user binary files. Each result is checked from script and
 * against the error log. What lands on disk is read straight from the temporary folder behind the
 * "user" group. The heard callback defined in setup collects changed setting values in seen.
 */
#include "Support/Script/ScriptChecks.h"

#include "Application/AccountManager/AccountManager.h"

#include "Codecs/LZ4Plugin/LZ4Plugin.h"

#include "Interface/File/FileServiceInterface.h"
#include "Interface/Kernel/PluginInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace DovalineTest;

namespace
{
    // The account service over the file group "user", mounted on a fresh folder for each test
    // and removed afterwards. The service stays registered; each test starts it over.
    class AccountFunctionsTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            Tavik::ServiceProviderInterface * provider = ScriptEnvironment::provider();

            // Static so that the LZ4 plugin and the manager are set up only once, on the first
            // test to run.
            static Tavik::AccountManager * s_manager = nullptr;

            if( s_manager == nullptr )
            {
                static Tavik::PluginInterface * lz4 = nullptr;
                ASSERT_TRUE( Tavik::initPluginLZ4( &lz4 ) );
                ASSERT_TRUE( lz4->initialize( provider ) );

                s_manager = new Tavik::AccountManager();
                s_manager->setServiceProvider( provider );
                provider->registerService( Tavik::AccountServiceInterface::getStaticServiceName(), s_manager );
            }

            m_manager = s_manager;

            // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable
            // array, and it returns null on failure.
            char pattern[] = "/tmp/dovaline-script-user-XXXXXX";
            ASSERT_NE( nullptr, ::mkdtemp( pattern ) );
            m_folder = pattern;

            // The new folder is mounted, with a trailing slash, as a plain directory.
            ASSERT_TRUE( this->files()->mountFileSystem( ScriptEnvironment::cs( "user" ), ScriptEnvironment::cs( (m_folder + "/").c_str() ), ScriptEnvironment::cs( "dir" ) ) );
            ASSERT_TRUE( m_manager->initialize( ScriptEnvironment::cs( "accounts.ini" ), 1, nullptr ) );

            ASSERT_TRUE( ScriptEnvironment::run( "from Tavik import *\nseen = []\ndef heard(value):\n    seen.append(value)\n" ) );
            ScriptEnvironment::logger().clear();
        }

        void TearDown() override
        {
            // The manager is finalized while the group is still mounted, and only then is the
            // folder deleted.
            m_manager->finalize();
            this->files()->unmountFileGroup( ScriptEnvironment::cs( "user" ) );
            std::filesystem::remove_all( m_folder );
        }

        Tavik::FileServiceInterface * files() const
        {
            return Tavik::Helper::getService<Tavik::FileServiceInterface>( ScriptEnvironment::provider() );
        }

        // Reads a whole file in binary mode, and a missing file reads as empty.
        std::string read( const std::string & _name ) const
        {
            std::ifstream file( m_folder + "/" + _name, std::ios::binary );

            return std::string( std::istreambuf_iterator<char>( file ), std::istreambuf_iterator<char>() );
        }

        // True if the error output contains the text anywhere.
        bool logged( const std::string & _text ) const
        {
            return ScriptEnvironment::output( Tavik::LM_ERROR ).find( _text ) != std::string::npos;
        }

        Tavik::AccountManager * m_manager = nullptr;
        std::string m_folder;
    };
}

TEST_F( AccountFunctionsTest, WithoutACurrentAccountEachFunctionGivesItsFallback )
{
    expectScript( "hasCurrentAccount() is False and getAccounts() == []" );

    // Without a current account the name is empty and an error is logged.
    expectScript( "getCurrentAccountName() == ''" );
    EXPECT_TRUE( logged( "Error getCurrentAccountName: currentAccount is none" ) );

    expectScript( "addSetting('Volume', '1', None) is False" );
    EXPECT_TRUE( logged( "Error addSetting: currentAccount is none [Volume]" ) );
    expectScript( "getSetting('Volume') is None and getSettingBool('Volume') is None" );
    expectScript( "getSettingInt('Volume') is None and getSettingUInt('Volume') is None and getSettingFloat('Volume') is None" );
    EXPECT_TRUE( logged( "getSettingUInt: currentAccount is none [Volume]" ) );
    expectScript( "changeSetting('Volume', '2') is False and hasSetting('Volume') is False" );

    ScriptEnvironment::logger().clear();
    // The Default variant falls back quietly, with no error logged.
    expectScript( "getSettingFloatDefault('Volume', 0.5) == 0.5" );
    EXPECT_EQ( "", ScriptEnvironment::output( Tavik::LM_ERROR ) );

    expectScript( "writeUserBinaryFile('save', b'abc') is False and loadUserBinaryFile('save') is None" );
    EXPECT_TRUE( logged( "s_writeAccountBinaryFile: invalid write file save (currentAccount is none)" ) );
    EXPECT_TRUE( logged( "s_loadAccountBinaryFile: invalid load file save (currentAccount is none)" ) );
}

TEST_F( AccountFunctionsTest, SettingsAreReadAsTheirTypes )
{
    // The second account created becomes current, so the plain setting functions below act on it.
    ASSERT_TRUE( ScriptEnvironment::run(
        "first = createAccount()\n"
        "second = createAccount()\n"
        "addSetting('Flag', 'true', None)\n"
        "addSetting('Count', ' 42abc', None)\n"
        "addSetting('Empty', '', None)\n"
        "addSetting('Minus', '-1', None)\n"
        "addSetting('Ratio', '0.25', None)\n"
        "addSetting('Word', 'x1', heard)\n" ) );

    // The service counts on over the run: the ids follow each other.
    expectScript( "first.startswith('Player_') and int(second[7:]) == int(first[7:]) + 1 and getCurrentAccountName() == second" );
    expectScript( "getAccounts() == [first, second]" );

    ScriptEnvironment::logger().clear();
    expectScript( "getSettingBool('Flag') is None" );
    // The text 'true' does not scan as a boolean here, so the reading fails and is logged.
    EXPECT_TRUE( logged( "getSettingBool: can't scanf from [Flag]" ) );

    ScriptEnvironment::logger().clear();
    expectScript( "getAccountSettingBool(second, 'Flag') is False" );
    EXPECT_EQ( "", ScriptEnvironment::output( Tavik::LM_ERROR ) );

    // The leading space is skipped and the trailing text ignored, giving 42.
    expectScript( "getSettingInt('Count') == 42 and getSettingUInt('Count') == 42" );
    expectScript( "getSettingInt('Empty') is None" );
    EXPECT_TRUE( logged( "getSettingInt: can't scanf from [Empty]" ) );
    // The unsigned reading wraps a minus, as a stream does.
    expectScript( "getSettingUInt('Minus') == 4294967295 and getAccountSettingUInt(second, 'Minus') == 4294967295" );
    expectScript( "getSettingFloat('Ratio') == 0.25 and getSettingFloatDefault('Ratio', 3.0) == 0.25" );

    ScriptEnvironment::logger().clear();
    expectScript( "getSettingFloatDefault('Word', 3.0) == 3.0" );
    // The logged error names the setting key.
    EXPECT_TRUE( logged( "Word" ) );

    // changeSetting calls the callback given to addSetting with the new text.
    expectScript( "changeSetting('Word', 'y') is True and seen == ['y'] and getSetting('Word') == 'y'" );
    expectScript( "getAccountSetting(second, 'Word') == 'y' and hasSetting('Word') is True" );

    ScriptEnvironment::logger().clear();
    // An unknown account gives None and an error naming both the function and the account.
    expectScript( "getAccountSetting('Player_9', 'Word') is None and getAccountSettingUInt('Player_9', 'Word') is None" );
    EXPECT_TRUE( logged( "getAccountSetting account 'Player_9' is none" ) );
    EXPECT_TRUE( logged( "getAccountSettingUInt account 'Player_9' is none" ) );
    expectScript( "getAccountSettingBool('Player_9', 'Word') is None" );
}

TEST_F( AccountFunctionsTest, DefaultsSelectionAndDeletion )
{
    ASSERT_TRUE( ScriptEnvironment::run( "a = createAccount()\nb = createAccount()\n" ) );

    // No default exists until one is set.
    expectScript( "hasDefaultAccount() is False and getDefaultAccount() == ''" );
    ASSERT_TRUE( ScriptEnvironment::run( "setDefaultAccount(a)" ) );
    expectScript( "hasDefaultAccount() is True and getDefaultAccount() == a" );
    expectScript( "selectDefaultAccount() is True and getCurrentAccountName() == a" );

    ASSERT_TRUE( ScriptEnvironment::run( "selectAccount(b)" ) );
    expectScript( "getCurrentAccountName() == b" );

    // Only saveAccounts writes the list.
    std::string before = this->read( "accounts.ini" );
    ASSERT_TRUE( ScriptEnvironment::run( "saveAccount()\nsaveAccountsInfo()\n" ) );
    EXPECT_EQ( before, this->read( "accounts.ini" ) );
    ASSERT_TRUE( ScriptEnvironment::run( "saveAccounts()" ) );
    PyObject * b = ScriptEnvironment::eval( "b" );
    ASSERT_NE( nullptr, b );
    // The UTF-8 buffer belongs to the string object, so it is copied before the reference is
    // released.
    std::string idB = PyUnicode_AsUTF8( b );
    Py_DECREF( b );
    // After saveAccounts the list file contains b's id.
    EXPECT_NE( std::string::npos, this->read( "accounts.ini" ).find( idB ) );

    ASSERT_TRUE( ScriptEnvironment::run( "deleteAccount(a)" ) );
    expectScript( "getAccounts() == [b]" );
}

TEST_F( AccountFunctionsTest, UserFilesRoundTripInsideTheAccountFolder )
{
    ASSERT_TRUE( ScriptEnvironment::run( "me = createAccount()" ) );
    PyObject * me = ScriptEnvironment::eval( "me" );
    ASSERT_NE( nullptr, me );
    std::string id = PyUnicode_AsUTF8( me );
    Py_DECREF( me );

    // An empty payload is refused, and the error names the account id.
    expectScript( "writeUserBinaryFile('save', b'') is False" );
    EXPECT_TRUE( logged( "s_writeAccountBinaryFile: account " + id + " invalid write file save" ) );

    // Zero and 0xff bytes survive the round trip.
    expectScript( "writeUserBinaryFile('save', b'\\x00\\x01payload\\xff') is True" );
    expectScript( "loadUserBinaryFile('save') == b'\\x00\\x01payload\\xff'" );
    // The file lands in the account's own subfolder and begins with the marker checked here rather
    // than with the raw payload.
    EXPECT_EQ( "ACD1", this->read( id + "/save" ).substr( 0, 4 ) );

    // Names that would leave the folder are refused.
    for( const char * name : {"../escape", "a/b", "/abs", "..", "bad\\\\name"} )
    {
        // The C++ literal for the last name reaches the script as 'bad\\name', which is a single
        // backslash in the resulting string.
        expectScript( std::string( "writeUserBinaryFile('" ) + name + "', b'data') is False" );
    }

    // Resolved from the account folder, '../escape' would land here.
    EXPECT_FALSE( std::filesystem::exists( m_folder + "/escape" ) );
    // A missing file gives None and logs the account id.
    expectScript( "loadUserBinaryFile('missing') is None" );
    EXPECT_TRUE( logged( "s_loadAccountBinaryFile: account " + id + " invalid load file missing" ) );
}
