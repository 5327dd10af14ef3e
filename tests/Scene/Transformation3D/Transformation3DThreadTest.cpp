#include "Scene/Transformation3D/Transformation3D.h"

#include "Foundation/tessel/allocator.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Tavik
{
    namespace
    {
        // The allocator keeps no lock of its own: the tests lend it one while their threads run,
        // as the thread service does.
        class AllocatorLock
        {
        public:
            AllocatorLock()
            {
                tessel_allocator_threadsafe( &m_mutex, &s_lock, &s_unlock );
            }

            ~AllocatorLock()
            {
                tessel_allocator_threadsafe( nullptr, nullptr, nullptr );
            }

        private:
            static void s_lock( void * _mutex )
            {
                static_cast<std::mutex *>(_mutex)->lock();
            }

            static void s_unlock( void * _mutex )
            {
                static_cast<std::mutex *>(_mutex)->unlock();
            }

            std::mutex m_mutex;
        };

        constexpr std::size_t s_related = 5;

        // A parent past the two related ones kept in place, with its related ones.
        struct Family
        {
            Family()
            {
                for( Transformation3D & child : children )
                {
                    child.setRelationTransformation( parent.get() );
                }
            }

            std::unique_ptr<Transformation3D> parent = std::make_unique<Transformation3D>();
            std::deque<Transformation3D> children{s_related};
        };

        // Each thread grows and ends parents of its own, taking back the arrays it gave: each
        // parent's related ones follow it alone.
        TEST( Transformation3DThreadTest, ParentsGrowAndEndOnManyThreads )
        {
            AllocatorLock lock;

            std::vector<int> wrong( 4, 0 );
            std::vector<std::thread> threads;
            for( std::size_t index = 0; index != wrong.size(); ++index )
            {
                threads.emplace_back( [&wrong, index]()
                {
                    for( int round = 0; round != 200; ++round )
                    {
                        Family first;
                        Family second;
                        first.parent->setLocalPosition( mt::vec3f( float( round ), 0.f, 0.f ) );

                        for( std::size_t child = 0; child != s_related; ++child )
                        {
                            wrong[index] += first.children[child].getWorldMatrix().v3.x != float( round );
                            wrong[index] += second.children[child].getWorldMatrix().v3.x != 0.f;
                        }
                    }
                } );
            }

            for( std::thread & thread : threads )
            {
                thread.join();
            }

            for( int count : wrong )
            {
                EXPECT_EQ( 0, count );
            }
        }

        // Parents grown on one thread end on another, which keeps their arrays until it ends
        // itself; parents grown afterwards on the first thread are whole.
        TEST( Transformation3DThreadTest, ParentsEndOnAnotherThreadThanTheyGrewOn )
        {
            AllocatorLock lock;

            std::vector<Family> families( 50 );

            std::thread ender( [&families]()
            {
                for( Family & family : families )
                {
                    family.parent.reset();
                }
            } );

            ender.join();

            for( Family & family : families )
            {
                for( const Transformation3D & child : family.children )
                {
                    EXPECT_EQ( nullptr, child.getRelationTransformation() );
                }
            }

            Family again;
            again.parent->setLocalPosition( mt::vec3f( 3.f, 0.f, 0.f ) );
            for( Transformation3D & child : again.children )
            {
                EXPECT_EQ( again.parent.get(), child.getRelationTransformation() );
                EXPECT_EQ( 3.f, child.getWorldMatrix().v3.x );
            }
        }
    }
}
