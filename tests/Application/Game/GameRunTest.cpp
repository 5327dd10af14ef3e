// The game service of a game started in the test program as the program starts it: what the
// personality's answers do to the input, the timing factor on its way to the player, a start
// without the player's accounts, and a scene kept by a switch, which goes on hearing its keys.

#include "Support/Application/GameFiles.h"
#include "Support/Application/GameWorld.h"
#include "Support/Script/MainModule.h"
#include "Support/TestServices.h"

#include "Interface/Application/AccountServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using DovalineTest::GameWorld;
    using DovalineTest::runInMain;
    using DovalineTest::trueInMain;

    // The personality answers a key with whatever "answer" holds ("raise" raises), and notes
    // the calls it gets.
    const char s_personality[] =
        "answer = None\n"
        "calls = []\n"
        "\n"
        "def onTimingFactor(factor):\n"
        "    calls.append(('onTimingFactor', factor))\n"
        "\n"
        "def onHandleKeyEvent(key, x, y, char, isDown, isRepeating):\n"
        "    calls.append(('onHandleKeyEvent', key))\n"
        "    if answer == 'raise':\n"
        "        raise RuntimeError('the key handler fails')\n"
        "    return answer\n";

    // An account the start would read, were it not told to leave the accounts.
    const char s_accounts[] =
        "[SETTINGS]\n"
        "DefaultAccountID = Player_5\n"
        "AccountEnumerator = 5\n"
        "[ACCOUNTS]\n"
        "Account = Player_5\n";

    const char s_accountSettings[] =
        "[PROJECT]\n"
        "VERSION = 1\n"
        "[SETTINGS]\n";

    class GameRunTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            GameWorld::Game game;
            game.configuration = "[Development]\nNoAccount = 1\n";
            game.modules = {{"Personality", DovalineTest::GameFiles::personality( s_personality )}};
            game.userFiles = {{"accounts.ini", s_accounts}, {"Player_5/settings.ini", s_accountSettings}};

            world = &GameWorld::start( game );
            ASSERT_TRUE( world->started ) << Tavik::TestServices::get().logger().text();

            ASSERT_TRUE( runInMain( "import Personality\nPersonality.calls.clear()\n" ) );
            Tavik::TestServices::get().logger().clear();
        }

        GameWorld * world = nullptr;
    };
}

TEST_F( GameRunTest, TheKeyGoesOnToThePlayerUnlessThePersonalityAnswersTrueOrANonZeroNumber )
{
    // What the player hands to the global handlers, keys the personality left to it.
    ASSERT_TRUE( runInMain( "reached = []\nhandler = addKeyHandler(lambda key, char, isDown: reached.append(key))\n" ) );

    struct Case
    {
        const char * answer;
        bool reachesPlayer;
        const char * logged;
    };

    const Case cases[] = {
        {"None", true, "must return 'bool', but return 'None'"},
        {"'raise'", true, "the key handler fails"},
        {"False", true, nullptr},
        {"0", true, nullptr},
        {"True", false, nullptr},
        {"3", false, nullptr},
        {"'yes'", true, "must return 'bool', but return ''yes''"}
    };

    std::uint32_t key = 0x41;

    for( const Case & c : cases )
    {
        ASSERT_TRUE( runInMain( std::string( "Personality.answer = " ) + c.answer + "\nreached.clear()\n" ) );
        Tavik::TestServices::get().logger().clear();

        const bool handled = world->game->handleKeyEvent( mt::vec2f( 0.5f, 0.5f ), key, 0x61, true, false );

        EXPECT_TRUE( trueInMain( "Personality.calls[-1] == ('onHandleKeyEvent', " + std::to_string( key ) + ")" ) ) << c.answer;
        EXPECT_EQ( trueInMain( "reached == [" + std::to_string( key ) + "]" ), c.reachesPlayer ) << c.answer;

        if( c.reachesPlayer == false )
        {
            EXPECT_TRUE( handled ) << c.answer;
        }

        if( c.logged != nullptr )
        {
            EXPECT_TRUE( Tavik::TestServices::get().logger().contains( c.logged ) ) << c.answer << "\n" << Tavik::TestServices::get().logger().text();
        }

        ++key;
    }

    ASSERT_TRUE( runInMain( "Personality.answer = None\nremoveKeyHandler(handler)\n" ) );
}

TEST_F( GameRunTest, TheTimingFactorAScriptSetsScalesTheTimeThePlayersSchedulesSee )
{
    struct Case
    {
        const char * factor;
        // Frames of 80 ms until a schedule of 100 ms fires: it fires once a frame's time is
        // above what is left of it.
        int frames;
    };

    const Case cases[] = {
        {"1.0", 2},
        {"0.5", 3},
        {"0.25", 6}
    };

    for( const Case & c : cases )
    {
        ASSERT_TRUE( runInMain( std::string( "fired = []\nsetTimingFactor(" ) + c.factor + ")\nschedule(0.1, lambda id, isEnd: fired.append(isEnd))\n" ) );

        EXPECT_TRUE( trueInMain( std::string( "Personality.calls[-1] == ('onTimingFactor', " ) + c.factor + ")" ) ) << c.factor;
        EXPECT_TRUE( trueInMain( std::string( "getTimingFactor() == " ) + c.factor ) ) << c.factor;

        EXPECT_EQ( world->framesUntil( []() { return trueInMain( "fired != []" ); }, 80.f, 10 ), c.frames ) << c.factor;
        EXPECT_TRUE( trueInMain( "fired == [False]" ) ) << c.factor;
    }

    ASSERT_TRUE( runInMain( "setTimingFactor(1.0)\n" ) );
}

TEST_F( GameRunTest, WithoutAccountsTheServiceIsThereButReadNothing )
{
    Tavik::ServiceProviderInterface * provider = Tavik::TestServices::get().provider();
    ASSERT_TRUE( provider->hasService( "AccountService" ) );

    EXPECT_TRUE( trueInMain( "getAccounts() == [] and hasDefaultAccount() is False and hasCurrentAccount() is False" ) );

    // The accounts were there to read: loading them now gives the account and its default.
    Tavik::AccountServiceInterface * accounts = Tavik::Helper::getService<Tavik::AccountServiceInterface>( provider );
    ASSERT_TRUE( accounts->loadAccounts() ) << Tavik::TestServices::get().logger().text();
    EXPECT_TRUE( trueInMain( "getAccounts() == ['Player_5'] and getDefaultAccount() == 'Player_5'" ) );
}

TEST_F( GameRunTest, AKeptSceneKeepsItsGlobalKeyHandlerAndHearsNoDeactivation )
{
    // Each Keeper asks for global keys as it is made; every event it hears is noted with its
    // own number. Leaving it for Other with destroyOld False keeps it as it is: a kept menu or
    // HUD scene goes on hearing its keys.
    ASSERT_TRUE( runInMain(
        "Personality.answer = False\n"
        "heard = []\n"
        "class Keeper(Scene):\n"
        "    made = []\n"
        "    def onCreate(self):\n"
        "        self.number = len(Keeper.made)\n"
        "        Keeper.made.append(self)\n"
        "        self.setEventListener(onGlobalHandleKeyEvent=Keeper.key)\n"
        "        self.enableGlobalKeyEvent(True)\n"
        "    def onActivate(self):\n"
        "        heard.append((self.number, 'activate'))\n"
        "    def onPreparationDeactivate(self):\n"
        "        heard.append((self.number, 'preparationDeactivate'))\n"
        "    def onDeactivate(self):\n"
        "        heard.append((self.number, 'deactivate'))\n"
        "    def key(self, key, char, isDown):\n"
        "        heard.append((self.number, key))\n"
        "class Other(Scene):\n"
        "    pass\n"
        "addScenePrototypeFinder('Keeper', lambda name: Keeper)\n"
        "addScenePrototypeFinder('Other', lambda name: Other)\n" ) );

    auto press = [this]( std::uint32_t _key )
    {
        world->game->handleKeyEvent( mt::vec2f( 0.5f, 0.5f ), _key, 0, true, false );
    };

    auto switchTo = [this]( const char * _name, bool _destroyOld )
    {
        ASSERT_TRUE( runInMain( std::string( "setCurrentScene('" ) + _name + "', " + (_destroyOld == true ? "True" : "False") + ", False, None)\n" ) );

        // The switch is made at the end of this frame; the handlers it adds join at the next.
        world->frame( 16.f );
        world->frame( 16.f );

        ASSERT_TRUE( trueInMain( std::string( "str(getCurrentScene().getPrototype()) == '" ) + _name + "'" ) ) << _name;
    };

    switchTo( "Keeper", true );
    press( 0x41 );
    EXPECT_TRUE( trueInMain( "heard == [(0, 'activate'), (0, 0x41)]" ) );

    // Away: the kept scene is neither deactivated nor deaf.
    ASSERT_TRUE( runInMain( "heard.clear()\n" ) );
    switchTo( "Other", false );
    press( 0x42 );
    EXPECT_TRUE( trueInMain( "heard == [(0, 0x42)]" ) );
    EXPECT_TRUE( trueInMain( "Keeper.made[0].isActivate() is True and Keeper.made[0] is not getCurrentScene()" ) );

    // And back to a new Keeper: both hear the key, the kept one still without a deactivation.
    ASSERT_TRUE( runInMain( "heard.clear()\n" ) );
    switchTo( "Keeper", true );
    press( 0x43 );
    EXPECT_TRUE( trueInMain( "heard == [(1, 'activate'), (0, 0x43), (1, 0x43)]" ) );

    // The script that kept it ends it: only now is it deactivated, and deaf.
    ASSERT_TRUE( runInMain( "heard.clear()\ndestroyNode(Keeper.made.pop(0))\n" ) );
    world->frame( 16.f );
    press( 0x44 );
    EXPECT_TRUE( trueInMain( "heard == [(0, 'preparationDeactivate'), (0, 'deactivate'), (1, 0x44)]" ) );

    ASSERT_TRUE( runInMain( "removeCurrentScene(None)\nKeeper.made.clear()\nPersonality.answer = None\n" ) );
    world->frame( 16.f );
}
