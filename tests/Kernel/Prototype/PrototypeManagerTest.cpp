/*
 * Checks the prototype service, which maps a pair of const strings (category, prototype) to a
 * generator. Each test creates a fresh service through the creator function, gives it the shared
 * test provider, and destroys it in the fixture's destructor. CountingGenerator makes TestObjects
 * and counts how many are alive; TestObject::destroy lowers that count, so a test can make a
 * generator busy or idle on demand. The tests cover these cases: replacing a generator before use,
 * refusing replacement while objects it made are alive, not-found logging, failed lookups that
 * leave their output alone, and visiting pairs in const_string order.
 */
#include "Kernel/Prototype/PrototypeManager.h"
#include "Foundation/Factory/FactorableUnique.h"

#include "Support/TestServices.h"
#include "Support/Foundation/ConstStringTestHolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace Tavik;

    // Goes through the test holder, so two calls with the same text give separate holders, and
    // lookups with them succeed only if the service matches by text.
    tessel::const_string s_name( const char * _text )
    {
        return ConstStringTestHolder::make( _text );
    }

    class CountingGenerator;

    // What the test generators make; it tells its generator when it ends.
    class TestObject
        : public Factorable
    {
    public:
        // Keeps the generator so destroy can report back, so the generator must outlive every
        // object it made.
        TestObject( CountingGenerator * _generator, const std::string & _name );

        void destroy() override;

        std::string name;

    private:
        CountingGenerator * m_generator;
    };

    // Counts its live objects, as the node and resource generators do.
    class CountingGenerator
        : public PrototypeGeneratorInterface
    {
    public:
        // Raises the live count before making the object, and names the object
        // "category:prototype", e.g. "Node:Layer2D", which the tests read back.
        Factorable * generate( const tessel::const_string & _category, const tessel::const_string & _prototype ) override
        {
            ++m_alive;
            return new TestObject( this, std::string( _category.c_str() ) + ":" + _prototype.c_str() );
        }

        // The live count the service sees; here it falls only through release, which only
        // TestObject::destroy calls.
        uint32_t count() const override
        {
            return m_alive;
        }

        void release()
        {
            --m_alive;
        }

    private:
        uint32_t m_alive = 0;
    };

    TestObject::TestObject( CountingGenerator * _generator, const std::string & _name )
        : name( _name )
        , m_generator( _generator )
    {
    }

    // Lowers the count before deleting itself; the object must not be touched after this call.
    void TestObject::destroy()
    {
        m_generator->release();
        delete this;
    }

    typedef tessel::intrusive_ptr<FactorableUnique<CountingGenerator>> CountingGeneratorPtr;

    // The returned pointer holds one reference; adding the generator to the service raises that to
    // two, as the first test checks.
    CountingGeneratorPtr s_generator()
    {
        return CountingGeneratorPtr( new FactorableUnique<CountingGenerator>() );
    }

    class PrototypeManagerTest
        : public testing::Test
    {
    protected:
        // The provider is set before any other call, since the service's log lines are read back
        // from TestServices' logger.
        PrototypeManagerTest()
        {
            PrototypeServiceInterface * service = nullptr;
            EXPECT_TRUE( serviceCreatePrototypeService( &service ) );
            m_service = service;
            m_service->setServiceProvider( TestServices::get().provider() );
        }

        ~PrototypeManagerTest() override
        {
            // Runs after every test, so no generator or pair carries over to the next test.
            serviceDestroyPrototypeService( m_service );
        }

        PrototypeServiceInterface * m_service = nullptr;
    };

    TEST_F( PrototypeManagerTest, AddingTwiceBeforeUseReplaces )
    {
        TestLogger & capture = TestServices::get().logger();
        capture.clear();

        CountingGeneratorPtr first = s_generator();
        CountingGeneratorPtr second = s_generator();

        EXPECT_TRUE( m_service->addPrototype( s_name( "Node" ), s_name( "Sprite" ), first ) );
        // One reference is held by the test's pointer and one by the service.
        EXPECT_EQ( first->getReference(), 2u );
        EXPECT_TRUE( m_service->addPrototype( s_name( "Node" ), s_name( "Sprite" ), second ) );
        // Replacing the pair drops the service's reference to the first generator, leaving only
        // the test's.
        EXPECT_EQ( first->getReference(), 1u );

        // Each successful add logs the same line, so a replacement is logged just like a first
        // add.
        EXPECT_EQ( capture.count( "PrototypeManager::addPrototype add Node:Sprite\n" ), 2u );

        PrototypeGeneratorInterfacePtr found;
        ASSERT_TRUE( m_service->hasPrototype( s_name( "Node" ), s_name( "Sprite" ), found ) );
        EXPECT_EQ( found.get(), second.get() );
    }

    TEST_F( PrototypeManagerTest, AGeneratorInUseIsNeverReplaced )
    {
        CountingGeneratorPtr nodes = s_generator();
        ASSERT_TRUE( m_service->addPrototype( s_name( "Node" ), s_name( "Layer2D" ), nodes ) );

        // Generating leaves one live object, so the generator's count is now one and it counts as
        // in use.
        Factorable * object = m_service->generatePrototype( s_name( "Node" ), s_name( "Layer2D" ) );
        ASSERT_NE( object, nullptr );
        EXPECT_EQ( static_cast<TestObject *>(object)->name, "Node:Layer2D" );

        TestLogger & capture = TestServices::get().logger();
        capture.clear();
        // The refused add logs exactly one entry, at error level.
        EXPECT_FALSE( m_service->addPrototype( s_name( "Node" ), s_name( "Layer2D" ), s_generator() ) );
        ASSERT_EQ( capture.entries().size(), 1u );
        EXPECT_EQ( capture.entries()[0].text, "PrototypeManager::addPrototype add Node:Layer2D alredy exist and use!\n" );
        EXPECT_EQ( capture.entries()[0].level, LM_ERROR );

        // Destroying the last live object brings the count back to zero, and the same pair can be
        // replaced again.
        object->destroy();
        EXPECT_TRUE( m_service->addPrototype( s_name( "Node" ), s_name( "Layer2D" ), s_generator() ) );
    }

    TEST_F( PrototypeManagerTest, UnknownPairsAreReportedByName )
    {
        m_service->addPrototype( s_name( "Node" ), s_name( "Sprite" ), s_generator() );

        TestLogger & capture = TestServices::get().logger();
        capture.clear();
        // Only the category differs from the added pair; in the next call only the prototype
        // differs, so both parts must match.
        EXPECT_EQ( m_service->generatePrototype( s_name( "Resource" ), s_name( "Sprite" ) ), nullptr );
        EXPECT_EQ( m_service->generatePrototype( s_name( "Node" ), s_name( "Video" ) ), nullptr );
        EXPECT_EQ( capture.count( "PrototypeManager::generatePrototype prototype Resource:Sprite not found\n" ), 1u );
        EXPECT_EQ( capture.count( "PrototypeManager::generatePrototype prototype Node:Video not found\n" ), 1u );

        CountingGeneratorPtr keep = s_generator();
        PrototypeGeneratorInterfacePtr out = keep;
        // A failed lookup leaves the output as it was, so a caller's earlier value survives.
        EXPECT_FALSE( m_service->hasPrototype( s_name( "Node" ), s_name( "Video" ), out ) );
        EXPECT_EQ( out.get(), keep.get() );
    }

    // Records the pairs in the order the service visits them; the generator is only checked for
    // null.
    class Collect
        : public VisitorPrototypeGenerator
    {
    public:
        void visit( const tessel::const_string & _category, const tessel::const_string & _prototype, const PrototypeGeneratorInterfacePtr & _generator ) override
        {
            pairs.push_back( std::make_pair( _category, _prototype ) );
            EXPECT_NE( _generator, nullptr );
        }

        std::vector<std::pair<tessel::const_string, tessel::const_string>> pairs;
    };

    TEST_F( PrototypeManagerTest, VisitsInConstStringOrderWhateverTheOrderOfAdding )
    {
        const char * const categories[] = {"Node", "Resource", "Entity"};
        const char * const prototypes[] = {"Sprite", "Animation", "Point", "Window", "HotSpot"};

        std::vector<std::pair<tessel::const_string, tessel::const_string>> added;
        // Adds 15 pairs prototype by prototype, an order unrelated to the order the visit must
        // produce.
        for( const char * prototype : prototypes )
        {
            for( const char * category : categories )
            {
                added.push_back( std::make_pair( s_name( category ), s_name( prototype ) ) );
                ASSERT_TRUE( m_service->addPrototype( added.back().first, added.back().second, s_generator() ) );
            }
        }

        Collect collect;
        m_service->visitGenerators( &collect );
        ASSERT_EQ( collect.pairs.size(), added.size() );

        // Each neighbour must be ordered by category first, then by prototype, using
        // const_string's own operator<.
        for( std::size_t i = 1; i != collect.pairs.size(); ++i )
        {
            const auto & a = collect.pairs[i - 1];
            const auto & b = collect.pairs[i];
            bool ordered = a.first < b.first || (a.first == b.first && a.second < b.second);
            EXPECT_TRUE( ordered ) << a.first.c_str() << ":" << a.second.c_str() << " before " << b.first.c_str() << ":" << b.second.c_str();
        }

        // Every pair is found again, made from other holders of the same texts.
        for( const auto & pair : added )
        {
            PrototypeGeneratorInterfacePtr found;
            EXPECT_TRUE( m_service->hasPrototype( s_name( pair.first.c_str() ), s_name( pair.second.c_str() ), found ) );
        }
    }

    // A null out pointer is refused, and destroying null must be tolerated.
    TEST( PrototypeServiceCreator, RefusesANullOutPointer )
    {
        EXPECT_FALSE( serviceCreatePrototypeService( nullptr ) );
        serviceDestroyPrototypeService( nullptr );
    }
}
