#include "QuilletFixture.h"

#include "quillet/class_definition.h"
#include "quillet/functor_proxy_adapter.h"
#include "quillet/pyapi.h"
#include "quillet/quillet.h"

#include <gtest/gtest.h>

#include <string>

using namespace QuilletTest;

namespace
{
    struct Owned
    {
        Owned() { ++s_alive; }
        ~Owned() { --s_alive; }

        std::int32_t value() const { return 5; }

        static int s_alive;
    };

    int Owned::s_alive = 0;

    struct Holder
    {
        std::int32_t ping() { return 1; }
    };

    Holder s_holder;

    void bind()
    {
        quillet::set_currentmodule( quillet::import_module( "Tavik" ) );

        quillet::class_scope<Owned>( "Owned", true )
            .define_constructor( quillet::init<>() )
            .define_method( "value", &Owned::value );
    }
}

TEST( QuilletLifecycleTest, ShutDownWithLiveObjectsDestroysWhatScriptsOwn )
{
    for( int round = 0; round != 2; ++round )
    {
        ASSERT_TRUE( quillet::initialize( false, false ) );
        bind();

        // Objects in module globals, in a cycle and in a container are all alive at shut-down.
        ASSERT_TRUE( run( "import Tavik\nkept = Tavik.Owned()\nclass Cycle:\n    pass\nc = Cycle()\nc.me = c\nc.owned = Tavik.Owned()\nitems = [Tavik.Owned(), Tavik.Owned()]\nif kept.value() != 5:\n    raise RuntimeError('value')" ) ) << lastError();
        EXPECT_EQ( Owned::s_alive, 4 );

        quillet::finalize();

        EXPECT_FALSE( quillet::is_initialized() );
        EXPECT_EQ( Owned::s_alive, 0 ) << "round " << round;
    }
}

TEST( QuilletLifecycleTest, SecondInitializeKeepsTheInterpreterAndIds )
{
    ASSERT_TRUE( quillet::initialize( false, false ) );
    bind();
    std::uint32_t id = quillet::class_info<Owned>();

    // A running interpreter keeps its settings; only the library is readied again.
    ASSERT_TRUE( quillet::initialize( true, false ) );
    EXPECT_STREQ( quillet::class_info_name( id ), typeid(Owned).name() );
    EXPECT_TRUE( run( "import sys\nif sys.flags.optimize != 2:\n    raise RuntimeError('optimize')" ) ) << lastError();
    EXPECT_FALSE( quillet::set_pooled_allocator() );

    // The restart emptied the scope table; the class is declared again.
    bind();
    EXPECT_TRUE( run( "import Tavik\no = Tavik.Owned()\nif o.value() != 5:\n    raise RuntimeError('value')\ndel o" ) ) << lastError();
    EXPECT_EQ( Owned::s_alive, 0 );

    quillet::finalize();
}

TEST( QuilletLifecycleTest, TheFunctorTableHoldsFiveHundredElevenFunctions )
{
    ASSERT_TRUE( quillet::initialize( false, false ) );
    bind();

    int added = 0;
    std::string failure;

    for( int index = 0; index != 520; ++index )
    {
        try
        {
            quillet::def_functor_proxy( "ping", &s_holder, &Holder::ping, nullptr );
            ++added;
        }
        catch( const quillet::quillet_exception & _ex )
        {
            failure = _ex.what();
        }
    }

    EXPECT_EQ( added, 511 );
    EXPECT_EQ( failure, "quillet maximize functor count QUILLET_FUNCTOR_COUNT == 512 (more?)" );
    EXPECT_TRUE( run( "import Tavik\nif Tavik.ping() != 1:\n    raise RuntimeError('ping')" ) ) << lastError();

    quillet::set_currentmodule( nullptr );
    EXPECT_THROW( quillet::def_functor_proxy( "ping", &s_holder, &Holder::ping, nullptr ), quillet::quillet_exception );

    quillet::finalize();
}
