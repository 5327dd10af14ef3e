#pragma once

#include "Support/Nodes/MovieResources.h"
#include "Support/TestServices.h"

#include "Nodes/Movie/Movie.h"

#include "Resources/ResourceMovie/ResourceMovie.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Tavik
{
    class NodeServiceInterface;
    class TestScript;

    // The movie tests' program without a window: "Consts", "NotificationService",
    // "PrototypeService" with every node type of the scene and of the node library,
    // "NodeService", the test application (content 64 x 48, all of it the game viewport), script
    // service and script binding, and the movie resources (MovieResources).
    class MovieEnvironment
    {
    public:
        static MovieEnvironment & get();

    public:
        ServiceProviderInterface * provider() const;
        TestLogger & logger() const;
        tessel::const_string name( const char * _text ) const;

        // A node of the registered type, named; the test destroys it. Null for an unknown type.
        Node * create( const char * _type, const char * _name );

        // Whether the node service makes nodes of this type.
        bool hasNodeType( const char * _type ) const;

        // Nodes made by the node service and not destroyed yet.
        std::uint32_t liveNodes() const;

        // Destroys the nodes parked while they were busy.
        void clearHomeless();

    private:
        MovieEnvironment();

    private:
        NodeServiceInterface * m_nodeService;
    };

    // A fixture with a clean log, script world and resource service for every test, a movie
    // made with movie(), destroyed at the end, and the script objects it handed out checked for
    // balance.
    class MovieTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Loads the data block, then makes a movie node showing the resource of _resource.
        Movie * movie( const char * _resource, const char * _name = "Film" );

        // A movie node without a resource.
        Movie * node( const char * _name = "Film" );

        // The layer node of the layer of that index.
        template<class T = Node>
        T * layerNode( Movie * _movie, std::uint32_t _index ) const
        {
            return dynamic_cast<T *>(_movie->getLayerNode( _index ));
        }

        // Runs _updates updates of _timing milliseconds, the clock going on from now.
        void update( Movie * _movie, std::uint32_t _updates, float _timing );

        bool logged( const std::string & _text ) const;

        // Calls of the script callables so far, "name(args)".
        std::vector<std::string> & journal() const;

    protected:
        MovieEnvironment * env = nullptr;
        TestScript * script = nullptr;
        std::vector<Movie *> movies;
        float now = 0.f;
        std::uint32_t nodesBefore = 0;
    };
}
