/*
 * Builds, once per program, the services that node and movie tests need, and runs MovieTest's
 * per-test lifecycle on top of them. The constructor registers Consts, notifications, prototypes
 * and the node service in TestServices. It sets a 64 x 48 content resolution and game viewport,
 * touches the test script singletons and the movie resources, and aborts the process if the node
 * service or the node prototypes fail to initialize. MovieTest::SetUp records the count of live
 * nodes. TearDown destroys the test's movies, expects the count back where it was, and resets the
 * resources and the script state.
 */
#include "Support/Nodes/MovieEnvironment.h"

#include "Support/TestApplication.h"
#include "Support/TestScript.h"


#include "Application/ApplicationPrototypes/ApplicationPrototypes.h"


#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Kernel/NotificationServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cstdlib>
#include <cstring>

namespace Tavik
{
    MovieEnvironment & MovieEnvironment::get()
    {
        // Allocated with new and never deleted, so the environment outlives every test and is not
        // destroyed at program exit.
        static MovieEnvironment * environment = new MovieEnvironment();

        return *environment;
    }

    MovieEnvironment::MovieEnvironment()
        : m_nodeService( nullptr )
    {
        TestServices & services = TestServices::get();
        ServiceProviderInterface * provider = services.provider();

        services.add<Consts>( &serviceCreateConsts )->initialize();
        services.add<NotificationServiceInterface>( &serviceCreateNotificationService );
        services.add<PrototypeServiceInterface>( &serviceCreatePrototypeService );
        m_nodeService = services.add<NodeServiceInterface>( &serviceCreateNodeService );

        // The content and the game viewport: one unit to one pixel of a 64 x 48 picture.
        TestApplication & application = TestApplication::get();
        application.contentResolution = Resolution( 64, 48 );
        application.gameViewport = Viewport( 0.f, 0.f, 64.f, 48.f );
        TestScriptService::get();
        TestScript::get();

        // Without the node service and the node prototypes no test can work, so a failure ends the
        // process instead of failing a single test.
        if( m_nodeService->initialize() == false || registerApplicationNodePrototypes( provider ) == false )
        {
            std::abort();
        }

        MovieResources::service();

        // Drops whatever setup logged, so the first test starts with an empty log.
        services.logger().clear();
    }

    ServiceProviderInterface * MovieEnvironment::provider() const
    {
        return TestServices::get().provider();
    }

    TestLogger & MovieEnvironment::logger() const
    {
        return TestServices::get().logger();
    }

    tessel::const_string MovieEnvironment::name( const char * _text ) const
    {
        // The length comes from strlen, so _text must be null-terminated.
        return Helper::stringizeString( this->provider(), _text, std::strlen( _text ) );
    }

    Node * MovieEnvironment::create( const char * _type, const char * _name )
    {
        Node * node = m_nodeService->createNode( this->name( _type ) );

        // A null node is returned as it is, with no name set.
        if( node != nullptr )
        {
            node->setName( this->name( _name ) );
        }

        return node;
    }

    bool MovieEnvironment::hasNodeType( const char * _type ) const
    {
        PrototypeGeneratorInterfacePtr generator;

        // Only the presence of the prototype matters; the generator it finds is discarded.
        return Helper::getService<PrototypeServiceInterface>( this->provider() )->hasPrototype( this->name( "Node" ), this->name( _type ), generator );
    }

    // Sums the counts reported by every prototype generator in the Node category. SetUp and
    // TearDown compare this sum to catch nodes left alive.
    std::uint32_t MovieEnvironment::liveNodes() const
    {
        struct Counter
            : VisitorPrototypeGenerator
        {
            void visit( const tessel::const_string & _category, const tessel::const_string &, const PrototypeGeneratorInterfacePtr & _generator ) override
            {
                // Categories are matched by their text, with strcmp.
                if( std::strcmp( _category.c_str(), "Node" ) == 0 )
                {
                    count += _generator->count();
                }
            }

            std::uint32_t count = 0;
        };

        Counter counter;
        Helper::getService<PrototypeServiceInterface>( this->provider() )->visitGenerators( &counter );

        return counter.count;
    }

    void MovieEnvironment::clearHomeless()
    {
        m_nodeService->clearHomeless();
    }

    void MovieTest::SetUp()
    {
        env = &MovieEnvironment::get();
        script = &TestScript::get();

        env->logger().clear();

        // Taken after the log is cleared and before the test makes any node, as the baseline for
        // TearDown.
        nodesBefore = env->liveNodes();
    }

    void MovieTest::TearDown()
    {
        // Movies are destroyed first because they are counted among the live nodes.
        for( Movie * movie : movies )
        {
            movie->destroy();
        }

        movies.clear();

        // Every node a test made, the movies' layers among them, is gone.
        EXPECT_EQ( nodesBefore, env->liveNodes() );

        MovieResources::reset();

        // Checked before reset, so that the state this test left is what gets judged.
        EXPECT_TRUE( script->balanced() );
        script->reset();
        TestScriptService::get()->reset();
    }

    Movie * MovieTest::node( const char * _name )
    {
        Movie * movie = static_cast<Movie *>(env->create( "Movie", _name ));
        // Every movie made here is kept in movies, so TearDown destroys it.
        movies.push_back( movie );

        return movie;
    }

    Movie * MovieTest::movie( const char * _resource, const char * _name )
    {
        Movie * movie = this->node( _name );
        movie->setResourceMovie( MovieResources::find<ResourceMovie>( _resource ) );

        return movie;
    }

    void MovieTest::update( Movie * _movie, std::uint32_t _updates, float _timing )
    {
        // Advances the shared clock now by _timing before each update. From now = 100, two updates
        // of 16 pass the times 116 and 132.
        for( std::uint32_t index = 0; index != _updates; ++index )
        {
            now += _timing;

            _movie->update( now, _timing );
        }
    }

    bool MovieTest::logged( const std::string & _text ) const
    {
        // Only error-level messages count.
        return env->logger().contains( LM_ERROR, _text );
    }

    std::vector<std::string> & MovieTest::journal() const
    {
        return script->journal();
    }
}
