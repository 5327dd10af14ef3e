#include "Modules/AOIActor/AOIActorProviderInterface.h"
#include "Modules/AreaOfInterest/AreaOfInterest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        std::vector<std::string> s_journal;

        // An actor's provider that writes "A+B" when B enters A's circle and "A-B" when it leaves.
        class Provider
            : public AOIActorProviderInterface
        {
        public:
            Provider( const char * _name, float _x, float _y, float _radius )
                : name( _name )
                , position( _x, _y )
                , radius( _radius )
            {
            }

            mt::vec2f getAOIPosition() const override
            {
                return position;
            }

            float getAOIRadius() const override
            {
                return radius;
            }

            void onAOIActorEnter( AOIActor * _actor ) override
            {
                s_journal.push_back( name + "+" + s_name( _actor ) );

                if( onEnter )
                {
                    onEnter( _actor );
                }
            }

            void onAOIActorLeave( AOIActor * _actor ) override
            {
                s_journal.push_back( name + "-" + s_name( _actor ) );

                if( onLeave )
                {
                    onLeave( _actor );
                }
            }

            static std::string s_name( AOIActor * _actor )
            {
                Provider * provider = static_cast<Provider *>(_actor->getUser());

                return provider != nullptr ? provider->name : std::string( "?" );
            }

        public:
            std::string name;
            mt::vec2f position;
            float radius;
            AOIActor * actor = nullptr;
            std::function<void( AOIActor * )> onEnter;
            std::function<void( AOIActor * )> onLeave;
        };

        class AreaOfInterestTest
            : public testing::Test
        {
        protected:
            void SetUp() override
            {
                s_journal.clear();
            }

            void join( Provider & _provider )
            {
                _provider.actor = area->createActor( &_provider, &_provider );
            }

            std::string journal()
            {
                std::string text;

                for( const std::string & entry : s_journal )
                {
                    text += (text.empty() ? "" : " ") + entry;
                }

                s_journal.clear();

                return text;
            }

        protected:
            AreaOfInterestPtr area = new AreaOfInterest();
        };

        TEST_F( AreaOfInterestTest, StrictlyInsideTheRadiusAndOneWay )
        {
            Provider big( "big", 0.f, 0.f, 10.f );
            Provider small( "small", 6.f, 0.f, 5.f );
            Provider edge( "edge", 0.f, 10.f, 0.f );
            Provider zero( "zero", 0.f, 0.f, 0.f );

            this->join( big );
            this->join( small );
            this->join( edge );
            this->join( zero );

            // In the first update big sees the others where their actors start, at the origin.
            area->update();
            EXPECT_EQ( "big+small big+edge big+zero", journal() );

            // small is 6 from big: inside big's 10, while big is outside small's 5. edge lies
            // exactly on big's radius: not inside. Radius 0 holds nothing, not even at the centre.
            area->update();
            EXPECT_EQ( "big-edge", journal() );
            EXPECT_EQ( 4u, area->getActorCount() );

            // small takes its new place at its own turn, after big's: big sees it there next time.
            small.position = mt::vec2f( 20.f, 0.f );
            area->update();
            EXPECT_EQ( "", journal() );
            area->update();
            EXPECT_EQ( "big-small", journal() );
        }

        TEST_F( AreaOfInterestTest, NewcomerIsSeenAtTheOriginInItsFirstUpdate )
        {
            Provider old( "old", 0.f, 0.f, 5.f );
            this->join( old );
            area->update();

            Provider newcomer( "new", 100.f, 100.f, 1.f );
            this->join( newcomer );

            area->update();
            EXPECT_EQ( "old+new", journal() );

            area->update();
            EXPECT_EQ( "old-new", journal() );
        }

        TEST_F( AreaOfInterestTest, RemovedActorLeavesEveryHolderAtOnce )
        {
            Provider a( "a", 0.f, 0.f, 10.f );
            Provider b( "b", 3.f, 0.f, 10.f );
            Provider c( "c", 6.f, 0.f, 4.f );

            this->join( a );
            this->join( b );
            this->join( c );
            area->update();
            area->update();

            EXPECT_EQ( "a+b a+c b+a b+c c+b", journal() );

            // Those that held b hear it leave; b hears nothing of those it held.
            area->removeActor( b.actor );
            EXPECT_EQ( "a-b c-b", journal() );

            // Removing it again does nothing; it goes at the next update.
            area->removeActor( b.actor );
            area->update();
            EXPECT_EQ( 2u, area->getActorCount() );
            EXPECT_EQ( "", journal() );
        }

        TEST_F( AreaOfInterestTest, HolderIsToldEvenWhenTheLaterTestFoundNothing )
        {
            // big holds little; little, later in the list, does not hold big. When little goes,
            // big hears it leave: the pair stays linked while either holds the other.
            Provider big( "big", 0.f, 0.f, 10.f );
            Provider little( "little", 6.f, 0.f, 1.f );

            this->join( big );
            this->join( little );
            area->update();
            area->update();
            EXPECT_EQ( "big+little", journal() );

            area->removeActor( little.actor );
            EXPECT_EQ( "big-little", journal() );

            area->update();
            area->update();
            EXPECT_EQ( "", journal() );
            EXPECT_EQ( 1u, area->getActorCount() );
        }

        TEST_F( AreaOfInterestTest, HookThatRemovesTheActorEntering )
        {
            Provider a( "a", 0.f, 0.f, 10.f );
            Provider b( "b", 100.f, 0.f, 10.f );
            Provider c( "c", 2.f, 0.f, 10.f );

            this->join( a );
            this->join( b );
            this->join( c );
            area->update();
            area->update();
            journal();

            // b comes near: a and c see it there from the next update on.
            b.position = mt::vec2f( 1.f, 0.f );
            area->update();
            EXPECT_EQ( "b+a b+c c+b", journal() );

            a.onEnter = [this, &b]( AOIActor * _actor )
            {
                if( _actor == b.actor )
                {
                    area->removeActor( b.actor );
                }
            };

            area->update();
            EXPECT_EQ( "a+b a-b c-b", journal() );

            area->update();
            EXPECT_EQ( 2u, area->getActorCount() );
            EXPECT_EQ( "", journal() );
        }

        TEST_F( AreaOfInterestTest, AreaRemovedFromItsOwnHookLetsGoOnceTheHookIsDone )
        {
            Provider a( "a", 0.f, 0.f, 10.f );
            Provider b( "b", 1.f, 0.f, 10.f );

            this->join( a );
            this->join( b );

            a.onEnter = [this]( AOIActor * )
            {
                area->remove();
            };

            area->update();

            EXPECT_EQ( "a+b", journal() );
            EXPECT_TRUE( area->isRemoved() );
            EXPECT_EQ( 0u, area->getActorCount() );

            // A removed area takes no actors and ignores the ones it had.
            EXPECT_EQ( nullptr, area->createActor( &a, &a ) );
            area->removeActor( a.actor );
            area->update();
            EXPECT_EQ( "", journal() );
        }
    }
}
