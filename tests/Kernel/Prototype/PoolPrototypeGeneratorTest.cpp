/*
 * Tests a pool-backed prototype generator that hands out objects in chunks of four. Each object
 * receives the generator's provider and the prototype name as its type, and destroy returns it to
 * the pool. The generator's count tracks the objects still in use, and PooledObject::alive tracks
 * constructions minus destructions. Together they show that everything is released. TestGenerator
 * sets a flag when it is deleted, so the generator's own lifetime can be checked apart from its
 * pool's.
 */
#include "Kernel/Prototype/PoolPrototypeGenerator.h"
#include "Kernel/Prototype/PrototypeManager.h"

#include "Support/TestServices.h"
#include "Support/Foundation/ConstStringTestHolder.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
    using namespace Tavik;

    tessel::const_string s_name( const char * _text )
    {
        return ConstStringTestHolder::make( _text );
    }

    // What a node or a resource is to its generator: a pooled object with a provider and a type.
    class PooledObject
        : public Factorable
    {
    public:
        PooledObject()
        {
            // Incremented here and decremented in the destructor. A final value of 0 shows every
            // pooled object was destroyed.
            ++alive;
        }

        ~PooledObject() override
        {
            --alive;
        }

        void setServiceProvider( ServiceProviderInterface * _serviceProvider )
        {
            serviceProvider = _serviceProvider;
        }

        void setType( const tessel::const_string & _type )
        {
            type = _type;
        }

        static int alive;

        ServiceProviderInterface * serviceProvider = nullptr;
        tessel::const_string type;
        // Tests write a distinct value into each object and read it back, which shows no two
        // objects share storage.
        int payload = 0;
    };

    int PooledObject::alive = 0;

    // Chunks of 4, so that a few objects already need a second chunk.
    class TestGenerator
        : public PoolPrototypeGenerator<PooledObject, 4>
    {
    public:
        // Every generated object is expected to carry the shared test provider passed here.
        explicit TestGenerator( bool * _deleted )
            : PoolPrototypeGenerator<PooledObject, 4>( TestServices::get().provider(), "TestGenerator can't generate %s %s" )
            , m_deleted( _deleted )
        {
        }

        // Lets a test see exactly when the generator itself is deleted.
        ~TestGenerator() override
        {
            *m_deleted = true;
        }

    private:
        bool * m_deleted;
    };

    PooledObject * s_generate( PrototypeGeneratorInterface * _generator, const char * _prototype )
    {
        // Every call asks for category "Node". The checks below show the prototype name becoming
        // the object's type.
        return static_cast<PooledObject *>(_generator->generate( s_name( "Node" ), s_name( _prototype ) ));
    }

    // Six objects span two chunks and are all distinct, with count 6. Destroying one from the
    // middle gives 5, and destroying the rest gives 0. The generator is not deleted while the
    // test's pointer holds it.
    TEST( PoolPrototypeGeneratorTest, ObjectsCarryProviderAndTypeAndAreCountedWhileAlive )
    {
        bool deleted = false;
        PrototypeGeneratorInterfacePtr generator = new TestGenerator( &deleted );

        // Six objects span two chunks of four; each is its own.
        std::vector<PooledObject *> objects;
        for( int i = 0; i != 6; ++i )
        {
            PooledObject * object = s_generate( generator.get(), "Sprite" );
            ASSERT_NE( object, nullptr );
            object->payload = i;
            objects.push_back( object );
        }

        // Six distinct addresses, including across the boundary between the first chunk of four
        // and the second.
        EXPECT_EQ( std::set<PooledObject *>( objects.begin(), objects.end() ).size(), 6u );
        EXPECT_EQ( generator->count(), 6u );

        for( int i = 0; i != 6; ++i )
        {
            EXPECT_EQ( objects[i]->payload, i );
            EXPECT_EQ( objects[i]->serviceProvider, TestServices::get().provider() );
            EXPECT_EQ( objects[i]->type, s_name( "Sprite" ) );
        }

        // The first destroy comes from the middle, so the count is checked for an object that was
        // neither the first nor the last handed out.
        objects[2]->destroy();
        EXPECT_EQ( generator->count(), 5u );

        for( PooledObject * object : objects )
        {
            if( object != objects[2] )
            {
                object->destroy();
            }
        }

        EXPECT_EQ( generator->count(), 0u );
        EXPECT_EQ( PooledObject::alive, 0 );
        EXPECT_FALSE( deleted );
    }

    // Dropping the last pointer deletes the generator at once, but its objects remain usable.
    // Destroying them afterwards still releases them, leaving alive at 0.
    TEST( PoolPrototypeGeneratorTest, ObjectsOutliveTheirDroppedGeneratorAndStillReturnToThePool )
    {
        bool deleted = false;
        PrototypeGeneratorInterfacePtr generator = new TestGenerator( &deleted );

        PooledObject * first = s_generate( generator.get(), "Sprite" );
        PooledObject * second = s_generate( generator.get(), "Sprite" );

        // The deleted flag becoming true shows this pointer held the generator's last reference.
        generator = nullptr;
        EXPECT_TRUE( deleted );

        // The objects hold the pool: it goes with the last of them (the leak check sees it).
        first->payload = 7;
        second->payload = 8;
        EXPECT_EQ( first->type, s_name( "Sprite" ) );
        first->destroy();
        second->destroy();

        EXPECT_EQ( PooledObject::alive, 0 );
    }

    // Adding a new generator for a pair whose old one has no objects in use deletes the old
    // generator. Destroying the service deletes the one it holds.
    TEST( PoolPrototypeGeneratorTest, TheServiceDeletesAReplacedGenerator )
    {
        PrototypeServiceInterface * service = nullptr;
        ASSERT_TRUE( serviceCreatePrototypeService( &service ) );
        service->setServiceProvider( TestServices::get().provider() );

        bool firstDeleted = false;
        bool secondDeleted = false;

        ASSERT_TRUE( service->addPrototype( s_name( "Node" ), s_name( "Sprite" ), new TestGenerator( &firstDeleted ) ) );

        Factorable * object = service->generatePrototype( s_name( "Node" ), s_name( "Sprite" ) );
        ASSERT_NE( object, nullptr );
        // The old generator's only object is destroyed before the replacement is added.
        object->destroy();

        // Unused now, so the pair takes the new generator and the old one goes for good.
        ASSERT_TRUE( service->addPrototype( s_name( "Node" ), s_name( "Sprite" ), new TestGenerator( &secondDeleted ) ) );
        EXPECT_TRUE( firstDeleted );
        EXPECT_FALSE( secondDeleted );

        serviceDestroyPrototypeService( service );
        EXPECT_TRUE( secondDeleted );
    }
}
