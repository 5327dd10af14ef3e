/*
 * Exercises Account against a real user folder made by UserFolderFixture. Each test builds
 * accounts through a factory pool, declares settings with addSetting, and then checks what save
 * and load put into or take from Player_1/settings.ini and what they log. Settings are declared
 * before load, because load fills only declared names and save writes only declared ones. Binary
 * data files go through writeBinaryFile and loadBinaryFile. The tests check their header bytes and
 * round trip, that a failed or oversized write leaves the earlier file and no .~write temporary,
 * and that names leading out of the account's folder are refused.
 */
#include "Application/Account/Account.h"

#include "Support/Application/UserFolderFixture.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Every test starts with the Player_1 folder already made, because make's default id and
        // folder is Player_1 and each file the tests read is under it.
        class AccountTest
            : public UserFolderFixture
        {
        protected:
            void SetUp() override
            {
                UserFolderFixture::SetUp();

                // A fatal assertion in SetUp stops the test before its body, so no test runs
                // without the account folder.
                ASSERT_TRUE( this->makeFolder( "Player_1" ) );
            }

            void TearDown() override
            {
                // Every account made is released before the base fixture tears down the folder and
                // services it was built on.
                m_accounts.clear();

                UserFolderFixture::TearDown();
            }

            // Builds an account with an id equal to the folder name, turning each byte of the name
            // into one UTF-16 unit. It initializes the account with the given project version and
            // keeps it in m_accounts so it lives until TearDown. If initialize fails, the test is
            // marked failed but the account is still returned.
            AccountPtr make( std::uint32_t _version = 3, const char * _folder = "Player_1" )
            {
                AccountPtr account = m_pool.createObject();

                std::u16string id( _folder, _folder + std::strlen( _folder ) );
                EXPECT_TRUE( account->initialize( provider(), WString( id.begin(), id.end() ), cs( _folder ), _version ) );

                m_accounts.push_back( account );

                return account;
            }

            // Turns UTF-8 test text into the engine's wide string through the Helper, so multibyte
            // values reach addSetting as real characters; u8 below goes the other way, so what
            // load returns can be compared with the case text.
            static WString w( const std::string & _text )
            {
                WString text;
                Helper::utf8ToUnicode( provider(), _text.c_str(), _text.size(), text );

                return text;
            }

            static std::string u8( const WString & _text )
            {
                String text;
                Helper::unicodeToUtf8( provider(), _text.c_str(), _text.size(), text );

                return std::string( text.c_str(), text.size() );
            }

            FactoryPoolStore<Account, 8> m_pool;
            // Holds one reference to every account from make until TearDown clears it.
            std::vector<AccountPtr> m_accounts;
        };

        // Save writes the PROJECT section with the version first, then the SETTINGS section with
        // one "name = value" line per setting.
        TEST_F( AccountTest, SettingsFileHoldsTheVersionAndEverySettingInNameOrder )
        {
            AccountPtr account = this->make( 3 );

            ASSERT_TRUE( account->addSetting( cs( "Volume" ), u"80", nullptr ) );
            ASSERT_TRUE( account->addSetting( cs( "Name" ), u"Ann", nullptr ) );
            ASSERT_TRUE( account->save() );

            // The const-string order: hash first, then text.
            std::string expected = "[PROJECT]\nVERSION = 3\n[SETTINGS]\n";
            // The expected file is built from the same comparison save uses, not from a fixed
            // order: if Volume's string sorts first by hash, Volume comes before Name even though
            // Name is first alphabetically.
            if( cs( "Volume" ) < cs( "Name" ) )
            {
                expected += "Volume = 80\nName = Ann\n";
            }
            else
            {
                expected += "Name = Ann\nVolume = 80\n";
            }

            EXPECT_EQ( this->read( "Player_1/settings.ini" ), expected );
            // No .~write temporary is left beside settings.ini after a successful save.
            EXPECT_FALSE( this->exists( "Player_1/settings.ini.~write" ) );
        }

        // The file's value wins for a declared setting (Volume 80 becomes 20). A declared setting
        // missing from the file keeps its default and logs only a message, not an error. An
        // undeclared name in the file is not kept.
        TEST_F( AccountTest, LoadTakesTheFilesValuesForDeclaredSettingsOnly )
        {
            this->write( "Player_1/settings.ini", "[PROJECT]\nVERSION = 3\n[SETTINGS]\nVolume = 20\nUnknown = x\n" );

            AccountPtr account = this->make( 3 );
            ASSERT_TRUE( account->addSetting( cs( "Volume" ), u"80", nullptr ) );
            ASSERT_TRUE( account->addSetting( cs( "Music" ), u"50", nullptr ) );

            ASSERT_TRUE( account->load() );

            EXPECT_EQ( account->getSetting( cs( "Volume" ) ), u"20" );
            EXPECT_EQ( account->getSetting( cs( "Music" ) ), u"50" );
            EXPECT_TRUE( logger().contains( LM_MESSAGE, "Account::load account 'Player_1' failed get setting 'Music'" ) );

            // What no script declared is gone with the next save.
            ASSERT_TRUE( account->save() );
            EXPECT_EQ( this->read( "Player_1/settings.ini" ).find( "Unknown" ), std::string::npos );
        }

        // Each case starts from no file or a freshly written one and loads an account of version
        // 4. Load must fail with that case's own error text, and the declared Volume must keep its
        // default 80, so a failed load changes no setting. The cases are: a missing file, no
        // PROJECT section, a non-numeric version, a version other than the account's (3 against
        // 4), and text with no section header.
        TEST_F( AccountTest, LoadFailuresNameTheirCause )
        {
            struct Case
            {
                const char * file;
                const char * message;
            };

            const Case cases[] = {
                {nullptr, "Account::load account 'Player_1' settings not found 'Player_1/settings.ini'"},
                {"[SETTINGS]\nVolume = 1\n", "Account::load account 'Player_1' failed not found project version"},
                {"[PROJECT]\nVERSION = three\n", "Account::load account 'Player_1' failed invalid project version 'three'"},
                {"[PROJECT]\nVERSION = 3\n[SETTINGS]\nVolume = 1\n", "Account::load account 'Player_1' failed invalid project version '3' need '4'"},
                {"Volume = 1\n", "Account::load parsing Account 'Player_1' settings failed 'Player_1/settings.ini'"}
            };

            for( const Case & c : cases )
            {
                ::unlink( this->path( "Player_1/settings.ini" ).c_str() );

                // A null file is the missing-file case, so nothing is written after the unlink.
                if( c.file != nullptr )
                {
                    this->write( "Player_1/settings.ini", c.file );
                }

                AccountPtr account = this->make( 4 );
                ASSERT_TRUE( account->addSetting( cs( "Volume" ), u"80", nullptr ) );

                // Clearing the log before each load makes the check find this case's message and
                // not one left from an earlier case.
                logger().clear();
                EXPECT_FALSE( account->load() ) << c.message;
                EXPECT_TRUE( logger().contains( LM_ERROR, c.message ) ) << logger().text();
                EXPECT_EQ( account->getSetting( cs( "Volume" ) ), u"80" );
            }
        }

        // A second addSetting of the same name fails and logs an error. It changes neither the
        // value (80 stays) nor the callable: applySettings calls only first, with the stored
        // value, as the journal entry first('80') shows.
        TEST_F( AccountTest, DeclaringTwiceKeepsTheFirstDefaultAndCallable )
        {
            AccountPtr account = this->make();
            TestScript & script = TestScript::get();

            ScriptObject * first = script.handler( "first" );
            ScriptObject * second = script.handler( "second" );

            EXPECT_TRUE( account->addSetting( cs( "Volume" ), u"80", first ) );
            EXPECT_FALSE( account->addSetting( cs( "Volume" ), u"10", second ) );
            EXPECT_TRUE( logger().contains( LM_ERROR, "Account::addSetting: account 'Player_1' setting 'Volume' already exist" ) );

            EXPECT_EQ( account->getSetting( cs( "Volume" ) ), u"80" );

            account->applySettings();
            EXPECT_EQ( script.journal(), std::vector<std::string>{"first('80')"} );

            // The test drops the references it took to both script objects.
            script.decref( first );
            script.decref( second );
        }

        // changeSetting stores the new value and calls the setting's callable with it, but makes
        // no call when the callable is the script's None, so only volume('40') is journalled. An
        // undeclared name fails in changeSetting and in getSetting, each with its own error, and
        // getSetting then returns an empty string.
        TEST_F( AccountTest, ChangingASettingTellsItsCallableUnlessItIsNone )
        {
            AccountPtr account = this->make();
            TestScript & script = TestScript::get();

            ScriptObject * volume = script.handler( "volume" );
            ScriptObject * none = script.none();

            ASSERT_TRUE( account->addSetting( cs( "Volume" ), u"80", volume ) );
            ASSERT_TRUE( account->addSetting( cs( "Name" ), u"Ann", none ) );

            EXPECT_TRUE( account->changeSetting( cs( "Volume" ), u"40" ) );
            EXPECT_TRUE( account->changeSetting( cs( "Name" ), u"Bob" ) );
            EXPECT_EQ( account->getSetting( cs( "Name" ) ), u"Bob" );
            EXPECT_EQ( script.journal(), std::vector<std::string>{"volume('40')"} );

            EXPECT_FALSE( account->changeSetting( cs( "Missing" ), u"1" ) );
            EXPECT_TRUE( logger().contains( LM_ERROR, "Account::changeSetting account Player_1 setting 'Missing' does not exist. Can't change" ) );
            EXPECT_TRUE( account->getSetting( cs( "Missing" ) ).empty() );
            EXPECT_TRUE( logger().contains( LM_ERROR, "Account::getSetting account 'Player_1' setting 'Missing' does not exist. Can't get" ) );

            script.decref( volume );
            script.decref( none );
        }

        // Names and values hold characters that the ini text gives meaning to (= [ ; # %, quotes,
        // blanks at the ends, line breaks, tabs). The cases also include an empty value, multibyte
        // UTF-8 and a 3003-byte value. All must come back unchanged when a second account loads
        // what the first saved. The reader declares each name with the default 'default', so any
        // value load did not take shows up as 'default'.
        TEST_F( AccountTest, AnyNameAndValueComeBackAsTheyWereSaved )
        {
            struct Case
            {
                std::string name;
                std::string value;
            };

            const Case cases[] = {
                {"semicolon", "a;b"},
                {"hash", "a#b # c"},
                {"blanks", "  both ends  "},
                {"quotes", "\"quoted\" and 'single'"},
                {"leadingQuote", "'x"},
                {"percent", "100% and %41 and %"},
                {"lines", "one\ntwo\r\nthree"},
                {"tab", "\tx\t"},
                {"empty", ""},
                {"unicode", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
                {"long", std::string( 3000, 'x' ) + "end"},
                {"equals = in name", "v"},
                {"[section]", "v"},
                {";comment", "v"},
                {" padded ", "v"},
                {"%41", "v"}
            };

            AccountPtr writer = this->make();
            for( const Case & c : cases )
            {
                ASSERT_TRUE( writer->addSetting( cs( c.name.c_str() ), w( c.value ), nullptr ) );
            }

            ASSERT_TRUE( writer->save() ) << logger().text();

            // A fresh account with the same default id Player_1 reads the file the writer saved.
            AccountPtr reader = this->make();
            for( const Case & c : cases )
            {
                ASSERT_TRUE( reader->addSetting( cs( c.name.c_str() ), u"default", nullptr ) );
            }

            ASSERT_TRUE( reader->load() ) << logger().text();

            for( const Case & c : cases )
            {
                EXPECT_EQ( u8( reader->getSetting( cs( c.name.c_str() ) ) ), c.value ) << c.name;
            }

            // A plain value stays plain in the file.
            EXPECT_NE( this->read( "Player_1/settings.ini" ).find( "\nsemicolon = a%3Bb\n" ), std::string::npos );
        }

        // A save whose file would be too large to read back (one value of 20000 units) fails with
        // the can't-open error. The file from the earlier save stays byte for byte, and no
        // temporary is left.
        TEST_F( AccountTest, ASettingsFileTooLargeToReadBackIsNotWrittenAndTheOldOneStays )
        {
            AccountPtr account = this->make();
            ASSERT_TRUE( account->addSetting( cs( "Small" ), u"1", nullptr ) );
            ASSERT_TRUE( account->save() );

            std::string before = this->read( "Player_1/settings.ini" );

            ASSERT_TRUE( account->addSetting( cs( "Huge" ), WString( 20000, u'x' ), nullptr ) );

            logger().clear();
            EXPECT_FALSE( account->save() );
            EXPECT_TRUE( logger().contains( LM_ERROR, "Account::save can't open file for writing. Account 'Player_1' settings not saved Player_1/settings.ini" ) );

            EXPECT_EQ( this->read( "Player_1/settings.ini" ), before );
            EXPECT_FALSE( this->exists( "Player_1/settings.ini.~write" ) );
        }

        // The data file is a 20-byte header of five 32-bit fields, read here with memcpy in host
        // byte order, followed by the compressed payload. The fields are the magic, two fields
        // checked only for the value 1 (offsets 4 and 12), a zlib crc32 of the payload (offset 8),
        // and the payload's byte count (offset 16).
        TEST_F( AccountTest, ADataFileIsAnACD1HeaderAndOneLz4Block )
        {
            AccountPtr account = this->make();

            TBlobject data{0x5A};
            ASSERT_TRUE( account->writeBinaryFile( cs( "save.dat" ), data ) );

            std::string file = this->read( "Player_1/save.dat" );
            ASSERT_GE( file.size(), 20u );

            auto u32 = [&file]( std::size_t _offset )
            {
                std::uint32_t value = 0;
                std::memcpy( &value, file.data() + _offset, 4 );

                return value;
            };

            EXPECT_EQ( file.substr( 0, 4 ), "ACD1" );
            // The magic read as one integer: A, C, D, 1 are 0x41, 0x43, 0x44, 0x31, which make
            // 0x31444341 = 826557249 only on a little-endian host.
            EXPECT_EQ( u32( 0 ), 826557249u );
            EXPECT_EQ( u32( 4 ), 1u );
            EXPECT_EQ( u32( 12 ), 1u );
            EXPECT_EQ( u32( 16 ), file.size() - 20 );

            const Bytef * compressed = reinterpret_cast<const Bytef *>(file.data() + 20);
            // The checksum covers only the bytes after the 20-byte header, starting from crc32's
            // initial value 0.
            EXPECT_EQ( u32( 8 ), static_cast<std::uint32_t>(crc32( 0, compressed, static_cast<uInt>(file.size() - 20) )) );

            // One literal in a raw lz4 block: the token and the byte.
            EXPECT_EQ( file.substr( 20 ), std::string( "\x10\x5A", 2 ) );

            TBlobject read;
            ASSERT_TRUE( account->loadBinaryFile( cs( "save.dat" ), read ) );
            // loadBinaryFile checks and undoes the header and compression and gives back the
            // single byte.
            EXPECT_EQ( read, data );
        }

        // The 100000 bytes repeat every 251 bytes, so the first payload is long and compressible.
        // The second, three-byte write must replace the whole file, so no tail of the long payload
        // reaches the read.
        TEST_F( AccountTest, DataFilesRoundTripAndReplaceTheOldOneWhole )
        {
            AccountPtr account = this->make();

            TBlobject big;
            for( std::uint32_t index = 0; index != 100000; ++index )
            {
                big.push_back( static_cast<std::uint8_t>((index * 7) % 251) );
            }

            ASSERT_TRUE( account->writeBinaryFile( cs( "save.dat" ), big ) );
            ASSERT_TRUE( account->writeBinaryFile( cs( "save.dat" ), TBlobject{1, 2, 3} ) );

            TBlobject read;
            ASSERT_TRUE( account->loadBinaryFile( cs( "save.dat" ), read ) );
            EXPECT_EQ( read, (TBlobject{1, 2, 3}) );
            EXPECT_FALSE( this->exists( "Player_1/save.dat.~write" ) );
        }

        // With a folder where the temporary file would be created, opening it fails. The write
        // reports the open error, and the old file must survive a failure that happens before
        // anything is written.
        TEST_F( AccountTest, AFailedWriteLeavesTheOldDataFileIntact )
        {
            AccountPtr account = this->make();

            ASSERT_TRUE( account->writeBinaryFile( cs( "save.dat" ), TBlobject{1, 2, 3} ) );
            std::string before = this->read( "Player_1/save.dat" );

            // The temporary file cannot be made.
            ASSERT_TRUE( this->makeFolder( "Player_1/save.dat.~write" ) );

            logger().clear();
            EXPECT_FALSE( account->writeBinaryFile( cs( "save.dat" ), TBlobject{9, 9} ) );
            EXPECT_TRUE( logger().contains( LM_ERROR, "Account::writeBinaryFile: account Player_1 invalid open file save.dat" ) );

            EXPECT_EQ( this->read( "Player_1/save.dat" ), before );
        }

        // An empty blob is refused before any file is made. A file of exactly 20 header bytes
        // whose magic is not ACD1 fails to load and leaves the output blob as it was ({7}). A
        // missing file gets the same error with "(file not found)" appended.
        TEST_F( AccountTest, EmptyAndDamagedDataFilesAreRefused )
        {
            AccountPtr account = this->make();

            EXPECT_FALSE( account->writeBinaryFile( cs( "empty.dat" ), TBlobject() ) );
            EXPECT_TRUE( logger().contains( LM_ERROR, "Account::writeBinaryFile: account Player_1 write empty file empty.dat" ) );
            EXPECT_FALSE( this->exists( "Player_1/empty.dat" ) );

            this->write( "Player_1/bad.dat", std::string( "ACD2\x01\0\0\0", 8 ) + std::string( 12, '\0' ) );

            TBlobject read{7};
            logger().clear();
            EXPECT_FALSE( account->loadBinaryFile( cs( "bad.dat" ), read ) );
            EXPECT_TRUE( logger().contains( LM_ERROR, "Account::loadBinaryFile: account Player_1 invalid load file Player_1/bad.dat" ) );
            EXPECT_EQ( read, TBlobject{7} );

            logger().clear();
            EXPECT_FALSE( account->loadBinaryFile( cs( "missing.dat" ), read ) );
            EXPECT_TRUE( logger().contains( LM_ERROR, "Account::loadBinaryFile: account Player_1 invalid load file Player_1/missing.dat (file not found)" ) );
        }

        // Names that climb out with "..", start at the root, hold an empty segment, are only "."
        // or "..", or use a drive or a backslash are refused. Write logs a message naming each
        // one, and load refuses them too. A 260-character name, too long once joined to the
        // folder, is also refused, while a path into a subfolder of the account is still accepted.
        TEST_F( AccountTest, DataFileNamesStayInsideTheAccountsFolder )
        {
            AccountPtr account = this->make();

            const char * refused[] = {"../escape.dat", "/abs.dat", "a/../../b.dat", "..", ".", "a//b", "c:\\x", "back\\slash"};

            for( const char * name : refused )
            {
                logger().clear();
                EXPECT_FALSE( account->writeBinaryFile( cs( name ), TBlobject{1} ) ) << name;
                EXPECT_TRUE( logger().contains( LM_ERROR, std::string( "Account::writeBinaryFile: account Player_1 refused file name '" ) + name + "': it must stay inside the account's folder" ) ) << name;

                TBlobject read;
                EXPECT_FALSE( account->loadBinaryFile( cs( name ), read ) ) << name;
            }

            EXPECT_FALSE( this->exists( "escape.dat" ) );

            // A path too long for the folder is refused instead of losing the folder.
            std::string longName( 260, 'n' );
            EXPECT_FALSE( account->writeBinaryFile( cs( longName.c_str() ), TBlobject{1} ) );
            EXPECT_FALSE( this->exists( "/" + longName ) );

            ASSERT_TRUE( this->makeFolder( "Player_1/slot" ) );
            EXPECT_TRUE( account->writeBinaryFile( cs( "slot/1.dat" ), TBlobject{1} ) );
        }
    }
}
