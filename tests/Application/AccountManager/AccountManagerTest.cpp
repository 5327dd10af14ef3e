/*
 * Drives AccountManager through its whole life over a real user folder. restart builds a fresh
 * manager on the same folder, as the next run of the game would, and RecordingAccountProvider
 * writes down each create, delete, select and unselect event. Tests load the list, create, select
 * and delete accounts, and finalize, then check accounts.ini, each account's settings.ini, the
 * order of events and the log. Many cases cover a damaged, unread or oversized accounts.ini: such
 * a file is never written over, one that was read but is unusable is set aside under a name of its
 * own, and a new account id never takes a folder the old list may still name.
 */
#include "Application/AccountManager/AccountManager.h"

#include "Support/Application/UserFolderFixture.h"

#include "Kernel/Log/LogText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Writes each event down as "onCreateAccount Player_1"; a test may declare settings
        // while an account is created, as the personality does.
        class RecordingAccountProvider
            : public AccountProviderInterface
        {
        public:
            void onCreateAccount( const WString & _accountID ) override
            {
                this->record_( "onCreateAccount", _accountID );

                // The event is recorded before the hook runs. The tests' hooks add settings to
                // getCurrentAccount(), which during this callback is the account being created,
                // also while loadAccounts creates the saved ones.
                if( onCreate != nullptr )
                {
                    onCreate( _accountID );
                }
            }

            void onDeleteAccount( const WString & _accountID ) override
            {
                this->record_( "onDeleteAccount", _accountID );
            }

            void onSelectAccount( const WString & _accountID ) override
            {
                this->record_( "onSelectAccount", _accountID );
            }

            void onUnselectAccount( const WString & _accountID ) override
            {
                this->record_( "onUnselectAccount", _accountID );
            }

            // Hands back the events since the last take and empties the list, so each check sees
            // only what the latest step caused.
            std::vector<std::string> take()
            {
                std::vector<std::string> events;
                events.swap( m_events );

                return events;
            }

            std::function<void( const WString & )> onCreate;

        private:
            void record_( const char * _name, const WString & _accountID )
            {
                m_events.push_back( std::string( _name ) + " " + Helper::logText( _accountID ).c_str() );
            }

            std::vector<std::string> m_events;
        };

        class AccountManagerTest
            : public UserFolderFixture
        {
        protected:
            void SetUp() override
            {
                UserFolderFixture::SetUp();

                // restart makes the first manager, so every test starts with one initialized on
                // accounts.ini at version 3.
                this->restart();
            }

            void TearDown() override
            {
                // The manager is destroyed before the base fixture tears down the folder; tests
                // that need the files written call finalize themselves.
                m_manager.reset();

                UserFolderFixture::TearDown();
            }

            // A new service over the same folder, as the next run of the game makes it.
            void restart( std::uint32_t _version = 3 )
            {
                // reset destroys the previous manager only after the new one is built; no finalize
                // is called here.
                m_manager.reset( new AccountManager() );
                m_manager->setServiceProvider( provider() );
                m_manager->initialize( cs( "accounts.ini" ), _version, &m_provider );

                // Events from initialize are dropped and the last run's hook is cleared, so a test
                // sets onCreate after each restart.
                m_provider.take();
                m_provider.onCreate = nullptr;
            }

            AccountManager & manager()
            {
                return *m_manager;
            }

            // Each byte becomes one wide unit; the ids the tests use are ASCII.
            static WString w( const char * _text )
            {
                std::string text( _text );

                return WString( text.begin(), text.end() );
            }

            static std::string id( const AccountInterfacePtr & _account )
            {
                return Helper::logText( _account->getID() ).c_str();
            }

            std::unique_ptr<AccountManager> m_manager;
            RecordingAccountProvider m_provider;
        };

        // With no accounts.ini, loading succeeds and logs only a message. finalize still writes a
        // list with enumerator 0 and an empty ACCOUNTS section, and no SelectAccountID line, since
        // no account is current.
        TEST_F( AccountManagerTest, WithoutAnAccountsFileNothingIsLoadedAndAnEmptyListIsSaved )
        {
            EXPECT_TRUE( manager().loadAccounts() );
            EXPECT_TRUE( logger().contains( LM_MESSAGE, "AccountManager::loadAccounts not exist accounts 'accounts.ini'" ) );
            EXPECT_FALSE( manager().hasCurrentAccount() );

            manager().finalize();

            EXPECT_EQ( this->read( "accounts.ini" ), "[SETTINGS]\nAccountEnumerator = 0\n[ACCOUNTS]\n" );
        }

        // createAccount names the account Player_ followed by the next enumerator value and makes
        // its folder at once. It also makes the account current, with only an onCreateAccount
        // event and no onSelectAccount. No accounts.ini or settings.ini exists until finalize.
        // finalize unselects the account, writes the selection and the enumerator, and saves the
        // setting the hook declared under version 3.
        TEST_F( AccountManagerTest, ANewAccountIsCurrentAndTheFilesWaitForTheSave )
        {
            ASSERT_TRUE( manager().loadAccounts() );

            m_provider.onCreate = [this]( const WString & )
            {
                manager().getCurrentAccount()->addSetting( cs( "Volume" ), u"80", nullptr );
            };

            AccountInterfacePtr account = manager().createAccount();
            ASSERT_NE( account, nullptr );
            EXPECT_EQ( id( account ), "Player_1" );
            EXPECT_EQ( manager().getCurrentAccount(), account );
            EXPECT_EQ( m_provider.take(), std::vector<std::string>{"onCreateAccount Player_1"} );

            EXPECT_TRUE( this->exists( "Player_1" ) );
            EXPECT_FALSE( this->exists( "accounts.ini" ) );
            EXPECT_FALSE( this->exists( "Player_1/settings.ini" ) );

            manager().finalize();

            EXPECT_EQ( m_provider.take(), std::vector<std::string>{"onUnselectAccount Player_1"} );
            EXPECT_EQ( this->read( "accounts.ini" ), "[SETTINGS]\nSelectAccountID = Player_1\nAccountEnumerator = 1\n[ACCOUNTS]\nAccount = Player_1\n" );
            EXPECT_EQ( this->read( "Player_1/settings.ini" ), "[PROJECT]\nVERSION = 3\n[SETTINGS]\nVolume = 80\n" );
        }

        // Ten accounts take the enumerators 1 to 10, and the last one made is current. ACCOUNTS
        // lists the ids in string order, so Player_10 comes between Player_1 and Player_2.
        // DefaultAccountID is written before SelectAccountID.
        TEST_F( AccountManagerTest, AccountsAreListedInIdOrder )
        {
            ASSERT_TRUE( manager().loadAccounts() );

            for( int index = 0; index != 10; ++index )
            {
                ASSERT_NE( manager().createAccount(), nullptr );
            }

            manager().setDefaultAccount( w( "Player_3" ) );

            ASSERT_TRUE( manager().saveAccountsInfo() );

            EXPECT_EQ( this->read( "accounts.ini" ), "[SETTINGS]\nDefaultAccountID = Player_3\nSelectAccountID = Player_10\nAccountEnumerator = 10\n[ACCOUNTS]\n"
                "Account = Player_1\nAccount = Player_10\nAccount = Player_2\nAccount = Player_3\nAccount = Player_4\n"
                "Account = Player_5\nAccount = Player_6\nAccount = Player_7\nAccount = Player_8\nAccount = Player_9\n" );
        }

        // In the first run Player_2 is created with Volume 80 and changed to 15, Player_1 is
        // selected, and all is finalized. On the next run loadAccounts creates both accounts in
        // list order and then selects Player_1. Selecting applies the selected account's settings
        // through their callables, hence the single volume('80'), while Player_2's saved 15 comes
        // back as its value without a call.
        TEST_F( AccountManagerTest, SavedAccountsComeBackWithTheirSettingsAndSelection )
        {
            ASSERT_TRUE( manager().loadAccounts() );

            m_provider.onCreate = [this]( const WString & )
            {
                manager().getCurrentAccount()->addSetting( cs( "Volume" ), u"80", nullptr );
            };

            manager().createAccount();
            // createAccount returns the new account, so its setting is changed directly; it is
            // Player_2 and current at this point.
            manager().createAccount()->changeSetting( cs( "Volume" ), u"15" );
            ASSERT_TRUE( manager().selectAccount( w( "Player_1" ) ) );
            manager().finalize();

            this->restart();

            // This run's hook declares Volume with a callable, so the journal shows each time the
            // settings are applied.
            ScriptObject * volume = TestScript::get().handler( "volume" );
            m_provider.onCreate = [this, volume]( const WString & )
            {
                manager().getCurrentAccount()->addSetting( cs( "Volume" ), u"80", volume );
            };

            ASSERT_TRUE( manager().loadAccounts() );
            EXPECT_EQ( m_provider.take(), (std::vector<std::string>{"onCreateAccount Player_1", "onCreateAccount Player_2", "onSelectAccount Player_1"}) );
            EXPECT_EQ( id( manager().getCurrentAccount() ), "Player_1" );
            EXPECT_EQ( manager().getAccount( w( "Player_2" ) )->getSetting( cs( "Volume" ) ), u"15" );
            EXPECT_EQ( TestScript::get().journal(), std::vector<std::string>{"volume('80')"} );

            // The same account again: its settings and the event once more, no unselect.
            ASSERT_TRUE( manager().selectAccount( w( "Player_1" ) ) );
            EXPECT_EQ( m_provider.take(), std::vector<std::string>{"onSelectAccount Player_1"} );
            EXPECT_EQ( TestScript::get().journal().size(), 2u );

            ASSERT_TRUE( manager().selectAccount( w( "Player_2" ) ) );
            EXPECT_EQ( m_provider.take(), (std::vector<std::string>{"onUnselectAccount Player_1", "onSelectAccount Player_2"}) );

            manager().finalize();
            TestScript::get().decref( volume );
        }

        // Deleting the current account unselects it first, then reports the delete, then removes
        // its folder together with the data file in it. The default id stays set, so selecting the
        // default now fails. A second delete of the same id only logs an error.
        TEST_F( AccountManagerTest, DeletingTheCurrentAccountUnselectsItAndRemovesItsFolder )
        {
            ASSERT_TRUE( manager().loadAccounts() );

            AccountInterfacePtr account = manager().createAccount();
            ASSERT_TRUE( account->writeBinaryFile( cs( "save.dat" ), TBlobject{1} ) );
            manager().setDefaultAccount( w( "Player_1" ) );
            m_provider.take();

            manager().deleteAccount( w( "Player_1" ) );

            EXPECT_EQ( m_provider.take(), (std::vector<std::string>{"onUnselectAccount Player_1", "onDeleteAccount Player_1"}) );
            EXPECT_FALSE( manager().hasCurrentAccount() );
            EXPECT_FALSE( this->exists( "Player_1" ) );

            EXPECT_EQ( manager().getDefaultAccount(), w( "Player_1" ) );
            EXPECT_FALSE( manager().selectDefaultAccount() );
            EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::selectDefaultAccount invalid select account Player_1" ) );

            manager().deleteAccount( w( "Player_1" ) );
            EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::deleteAccount Can't delete account 'Player_1'. There is no account with such ID" ) );
        }

        // A selection that names no listed account makes loadAccounts return false. Even so, the
        // listed account A is loaded, the enumerator 4 is taken from the file, and no account is
        // current.
        TEST_F( AccountManagerTest, ASelectionOfAMissingAccountLoadsTheRestAndSelectsNone )
        {
            ASSERT_TRUE( this->makeFolder( "A" ) );
            this->write( "A/settings.ini", "[PROJECT]\nVERSION = 3\n[SETTINGS]\n" );
            this->write( "accounts.ini", "[SETTINGS]\nSelectAccountID = Gone\nAccountEnumerator = 4\n[ACCOUNTS]\nAccount = A\n" );

            EXPECT_FALSE( manager().loadAccounts() );
            EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::loadAccounts invalid set select account 'Gone'" ) );
            EXPECT_FALSE( manager().hasCurrentAccount() );
            EXPECT_NE( manager().getAccount( w( "A" ) ), nullptr );
            EXPECT_EQ( manager().getAccountEnumerator(), 4u );
        }

        // Broken has no settings file, so its load fails and it is left out: getAccount finds
        // nothing for it, yet a Broken folder exists afterwards. With no selection in the file,
        // Good, the only account loaded, becomes current. finalize still lists Broken, in the
        // file's order.
        TEST_F( AccountManagerTest, AnAccountThatCannotLoadIsLeftOutButStaysListed )
        {
            ASSERT_TRUE( this->makeFolder( "Good" ) );
            this->write( "Good/settings.ini", "[PROJECT]\nVERSION = 3\n[SETTINGS]\n" );
            this->write( "accounts.ini", "[SETTINGS]\nAccountEnumerator = 2\n[ACCOUNTS]\nAccount = Broken\nAccount = Good\n" );

            EXPECT_TRUE( manager().loadAccounts() );

            EXPECT_TRUE( logger().contains( LM_ERROR, "Account::load account 'Broken' settings not found 'Broken/settings.ini'" ) );
            EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::loadAccountsInfo invalid load account 'Broken'" ) );
            EXPECT_TRUE( this->exists( "Broken" ) );
            EXPECT_EQ( id( manager().getCurrentAccount() ), "Good" );

            logger().clear();
            EXPECT_EQ( manager().getAccount( w( "Broken" ) ), nullptr );
            EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::getAccount account with ID 'Broken' not found" ) );

            manager().finalize();

            EXPECT_EQ( this->read( "accounts.ini" ), "[SETTINGS]\nSelectAccountID = Good\nAccountEnumerator = 2\n[ACCOUNTS]\nAccount = Broken\nAccount = Good\n" );
        }

        // Both accounts saved at version 3 fail to load at version 4, and the saved selection
        // Player_2 cannot be set, so loadAccounts fails with nothing current. Both stay listed.
        // The saved enumerator 2 makes the next account Player_3, and finalize writes 3.
        TEST_F( AccountManagerTest, AVersionChangeKeepsEveryAccountListed )
        {
            ASSERT_TRUE( manager().loadAccounts() );
            manager().createAccount();
            manager().createAccount();
            manager().finalize();

            std::string list = this->read( "accounts.ini" );

            this->restart( 4 );

            // The account to select is among those not loaded.
            EXPECT_FALSE( manager().loadAccounts() );
            EXPECT_TRUE( logger().contains( LM_ERROR, "Account::load account 'Player_1' failed invalid project version '3' need '4'" ) );
            EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::loadAccounts invalid set select account 'Player_2'" ) );
            EXPECT_FALSE( manager().hasCurrentAccount() );

            // The next id skips the folders the listed accounts keep.
            AccountInterfacePtr account = manager().createAccount();
            ASSERT_NE( account, nullptr );
            EXPECT_EQ( id( account ), "Player_3" );

            manager().finalize();

            EXPECT_EQ( this->read( "accounts.ini" ), "[SETTINGS]\nSelectAccountID = Player_3\nAccountEnumerator = 3\n[ACCOUNTS]\nAccount = Player_1\nAccount = Player_2\nAccount = Player_3\n" );
        }

        // Five accounts files are checked: one with no enumerator, one whose enumerator is not a
        // number, one with no section header, one past the size limit (16384 bytes of padding),
        // and a valid one the manager is never asked to load. A file never read is left byte for
        // byte, with no .damaged copy. A file read but unusable is moved whole to
        // accounts.ini.damaged, and the new accounts.ini lists at least the account made in this
        // session.
        TEST_F( AccountManagerTest, AnAccountsFileThatWasNotReadIsNeverWrittenOver )
        {
            struct Case
            {
                const char * name;
                std::string file;
                bool load;
            };

            const Case cases[] = {
                {"no enumerator", "[SETTINGS]\nSelectAccountID = Player_1\n[ACCOUNTS]\nAccount = Player_1\n", true},
                {"not a number", "[SETTINGS]\nAccountEnumerator = many\n[ACCOUNTS]\nAccount = Player_1\n", true},
                {"unparsable", "Account = Player_1\n", true},
                {"too large", "[SETTINGS]\nAccountEnumerator = 1\n[ACCOUNTS]\nAccount = Player_1\n" + std::string( 16384, ';' ), true},
                {"accounts off", "[SETTINGS]\nSelectAccountID = Player_1\nAccountEnumerator = 1\n[ACCOUNTS]\nAccount = Player_1\n", false}
            };

            for( const Case & c : cases )
            {
                // A copy left by the previous case is removed, so the check reads this case's
                // copy; the file is written before restart so the new manager finds it.
                this->remove( "accounts.ini.damaged" );
                this->write( "accounts.ini", c.file );
                this->restart();

                // In the "accounts off" case loadAccounts is never called, so the manager has not
                // read the file.
                if( c.load == true )
                {
                    EXPECT_FALSE( manager().loadAccounts() ) << c.name;
                }

                // A new account must not take the folder of one the list may still name.
                ASSERT_TRUE( this->makeFolder( "Player_1" ) || this->exists( "Player_1" ) );

                AccountInterfacePtr account = manager().createAccount();
                ASSERT_NE( account, nullptr ) << c.name;
                EXPECT_NE( id( account ), "Player_1" ) << c.name;
                const std::string created = id( account );
                // The test drops its reference to the account before finalize.
                account = nullptr;

                logger().clear();
                manager().finalize();

                if( c.load == false )
                {
                    EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::saveAccountsInfo accounts 'accounts.ini' were not read: the file is not written over" ) ) << c.name;
                    EXPECT_EQ( this->read( "accounts.ini" ), c.file ) << c.name;
                    EXPECT_FALSE( this->exists( "accounts.ini.damaged" ) ) << c.name;

                    continue;
                }

                // A file that was read and held no list goes aside whole; a new list takes its place.
                EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::saveAccountsInfo accounts 'accounts.ini' could not be read: kept as 'accounts.ini.damaged', a new 'accounts.ini' lists the accounts of this session" ) ) << c.name;
                EXPECT_EQ( this->read( "accounts.ini.damaged" ), c.file ) << c.name;
                EXPECT_NE( this->read( "accounts.ini" ).find( "Account = " + created + "\n" ), std::string::npos ) << c.name << "\n" << this->read( "accounts.ini" );
            }
        }

        // Two runs in a row each find a damaged accounts.ini: one cut short, one that is no list
        // at all. The first copy goes to accounts.ini.damaged; since that name is then taken, the
        // second goes to accounts.ini.damaged.1. Each run writes a new list, so a third run loads
        // cleanly and selects the account made in the second run. A clean finalize sets nothing
        // aside, so no .damaged.2 appears.
        TEST_F( AccountManagerTest, DamagedAccountsFilesAreKeptEachUnderANameOfItsOwnAndTheNewListLoadsNextTime )
        {
            const std::string damaged[] = {"[SETTINGS]\nAccountEnumer", "\x01\x02 not a list at all"};

            std::string created;

            for( const std::string & file : damaged )
            {
                this->write( "accounts.ini", file );
                this->restart();

                EXPECT_FALSE( manager().loadAccounts() );

                AccountInterfacePtr account = manager().createAccount();
                ASSERT_NE( account, nullptr );
                created = id( account );
                account = nullptr;

                manager().finalize();
            }

            // Neither damaged file was written over.
            EXPECT_EQ( this->read( "accounts.ini.damaged" ), damaged[0] );
            EXPECT_EQ( this->read( "accounts.ini.damaged.1" ), damaged[1] );

            this->restart();

            EXPECT_TRUE( manager().loadAccounts() );
            ASSERT_TRUE( manager().hasCurrentAccount() );
            EXPECT_EQ( id( manager().getCurrentAccount() ), created );

            manager().finalize();

            EXPECT_FALSE( this->exists( "accounts.ini.damaged.2" ) );
        }

        TEST_F( AccountManagerTest, AnAccountTheFileCouldNotListIsRefusedAndTheListStaysReadable )
        {
            // Most of what the file can hold goes to accounts of long ids that stay listed
            // though they do not load (no settings), so that a few dozen new ones fill the rest.
            std::string file = "[SETTINGS]\nAccountEnumerator = 0\n[ACCOUNTS]\n";
            // Each line is 268 bytes (10 + 4 + 250 + 1 + 2 digits + newline), because the indices
            // 10 to 64 all have two digits. 55 lines plus the 44-byte header make 14784 bytes,
            // about 1600 under the limit.
            for( int index = 0; index != 55; ++index )
            {
                file += "Account = Old_" + std::string( 250, 'x' ) + "_" + std::to_string( 10 + index ) + "\n";
            }

            this->write( "accounts.ini", file );
            ASSERT_LT( file.size(), 16384u );

            // The old ids are listed but have no folders or settings, so none of them loads and
            // none is current.
            ASSERT_TRUE( manager().loadAccounts() );

            std::size_t made = 0;

            // Far fewer than this many tries find the end.
            for( std::size_t attempt = 0; attempt != 5000; ++attempt )
            {
                AccountInterfacePtr account = manager().createAccount();

                if( account == nullptr )
                {
                    break;
                }

                ++made;
            }

            ASSERT_GT( made, 10u );
            ASSERT_LT( made, 5000u );

            // The enumerator starts at 0 and ids count from 1, so after `made` accounts the
            // refused one is Player_ followed by made + 1.
            const std::string next = "Player_" + std::to_string( made + 1 );
            EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::createAccount account '" + next + "' is not made: with it accounts 'accounts.ini' would hold up to " ) ) << logger().text();
            EXPECT_FALSE( this->exists( next ) );

            // Refused again, and no other account is lost for it.
            EXPECT_EQ( manager().createAccount(), nullptr );

            logger().clear();
            manager().finalize();

            // finalize writes the list without an open failure, and the list still holds the last
            // old id, ending in _64.
            EXPECT_FALSE( logger().contains( "can't open file for writing" ) ) << logger().text();

            std::string written = this->read( "accounts.ini" );
            EXPECT_LT( written.size(), 16384u );
            EXPECT_NE( written.find( "_64\n" ), std::string::npos );

            // After restart only the accounts made in this test load, so the visitor counts
            // exactly `made`, and the last one made is current.
            this->restart();
            ASSERT_TRUE( manager().loadAccounts() );

            struct Counter
                : public AccountVisitorInterface
            {
                void onAccount( const AccountInterfacePtr & ) override
                {
                    ++count;
                }

                std::size_t count = 0;
            } counter;

            manager().visitAccounts( &counter );
            EXPECT_EQ( counter.count, made );
            EXPECT_EQ( id( manager().getCurrentAccount() ), "Player_" + std::to_string( made ) );
        }

        // The ids "../outside" and "a/b" from the file are refused with an error, and no folder is
        // made for them. loadAccounts still succeeds. Deleting "../outside" leaves the file in the
        // outside folder alone, and finalize writes no id containing "..".
        TEST_F( AccountManagerTest, AccountIdsFromTheFileNameOnlyFoldersInsideTheUserFolder )
        {
            ASSERT_TRUE( this->makeFolder( "outside" ) );
            this->write( "outside/keep.txt", "keep" );

            this->write( "accounts.ini", "[SETTINGS]\nAccountEnumerator = 0\n[ACCOUNTS]\nAccount = ../outside\nAccount = a/b\nAccount = ..\n" );

            EXPECT_TRUE( manager().loadAccounts() );

            EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::newAccount_ accountID '../outside' is no folder name inside the user folder" ) );
            EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::newAccount_ accountID 'a/b' is no folder name inside the user folder" ) );
            EXPECT_FALSE( this->exists( "a" ) );

            manager().deleteAccount( w( "../outside" ) );
            EXPECT_EQ( this->read( "outside/keep.txt" ), "keep" );

            manager().finalize();

            // Ids that can name no account's folder are not kept.
            EXPECT_EQ( this->read( "accounts.ini" ).find( ".." ), std::string::npos );
        }

        // saveAccountsInfo saves every account's settings. A folder in place of Player_1's
        // settings.ini makes that one save fail and the whole call return false, yet Player_2's
        // file is still written in full.
        TEST_F( AccountManagerTest, EveryAccountIsSavedAlsoAfterOneFails )
        {
            ASSERT_TRUE( manager().loadAccounts() );

            m_provider.onCreate = [this]( const WString & )
            {
                manager().getCurrentAccount()->addSetting( cs( "Volume" ), u"80", nullptr );
            };

            manager().createAccount();
            manager().createAccount();

            // Player_1's settings file cannot be replaced.
            ASSERT_TRUE( this->makeFolder( "Player_1/settings.ini" ) );

            EXPECT_FALSE( manager().saveAccountsInfo() );
            EXPECT_TRUE( logger().contains( LM_ERROR, "AccountManager::finalize invalid save account Player_1:Player_1" ) );

            EXPECT_EQ( this->read( "Player_2/settings.ini" ), "[PROJECT]\nVERSION = 3\n[SETTINGS]\nVolume = 80\n" );
        }
    }
}
