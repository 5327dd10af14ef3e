/*
 * Supplies the test resource types and the shared resource service used by the node tests. A
 * single function-local static sets up the resource service and registers five test resource
 * prototypes on first use, and the NodesResources functions reach that service through it, so no
 * resource can be made before that setup has succeeded. The HIT resource builds a max-pooled mask
 * chain in setMask, which _compile later copies into its mipmap fields, so setMask has to run
 * before compile. testPolygon and testPolygonText turn polygons into and out of a text of rings
 * split by '|', with points split by ','.
 */
#include "Support/TestResources.h"
#include "Support/NodesEnvironment.h"
#include "Support/TestResourceImage.h"

#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"

#include "Foundation/Prototype/PrototypeRegistrar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Tavik
{
    // Stores the given level, then appends ever smaller levels to m_maskBytes. Each level is half
    // the size of the one before, and each of its pixels is the maximum of a 2x2 block; this stops
    // once either side reaches 1. A 4x4 mask gives 4x4, 2x2 and 1x1 levels, so 21 bytes and
    // m_maskLevels 3. A 5x3 mask gives one 2x1 level after it, and the odd last column and row are
    // dropped. _level0 is read as width*height bytes, row by row.
    void TestResourceHIT::setMask( std::uint32_t _width, std::uint32_t _height, const std::vector<std::uint8_t> & _level0 )
    {
        m_maskWidth = _width;
        m_maskHeight = _height;
        m_maskBytes = _level0;
        m_maskLevels = 1;

        std::vector<std::uint8_t> level = _level0;
        std::uint32_t width = _width;
        std::uint32_t height = _height;

        while( width > 1 && height > 1 )
        {
            std::uint32_t nextWidth = width / 2;
            std::uint32_t nextHeight = height / 2;

            std::vector<std::uint8_t> next( nextWidth * nextHeight );

            for( std::uint32_t y = 0; y != nextHeight; ++y )
            {
                for( std::uint32_t x = 0; x != nextWidth; ++x )
                {
                    std::uint8_t a = level[(2 * y) * width + 2 * x];
                    std::uint8_t b = level[(2 * y) * width + 2 * x + 1];
                    std::uint8_t c = level[(2 * y + 1) * width + 2 * x];
                    std::uint8_t d = level[(2 * y + 1) * width + 2 * x + 1];

                    next[y * nextWidth + x] = std::max( std::max( a, b ), std::max( c, d ) );
                }
            }

            m_maskBytes.insert( m_maskBytes.end(), next.begin(), next.end() );
            level.swap( next );
            width = nextWidth;
            height = nextHeight;
            ++m_maskLevels;
        }
    }

    bool TestResourceHIT::_compile()
    {
        // A set failCompile makes compile fail before anything is copied.
        if( failCompile == true )
        {
            return false;
        }

        // The mask chain becomes the mipmap data, and the level count and buffer size come from
        // what setMask built.
        m_width = m_maskWidth;
        m_height = m_maskHeight;
        m_mipmapLevelCount = m_maskLevels;
        m_mipmapBuffer = m_maskBytes;
        m_mipmapBufferSize = static_cast<std::uint32_t>(m_maskBytes.size());

        return true;
    }

    void TestResourceSound::setSound( const char * _path, float _defaultVolume, bool _streamable )
    {
        // The path is turned into an environment name before it is stored.
        m_filePath = NodesEnvironment::get().name( _path );
        m_defaultVolume = _defaultVolume;
        m_isStreamable = _streamable;
    }

    void TestResourceAnimation::addFrame( const char * _image, float _delay )
    {
        AnimationSequence sequence;
        // Only the frame's name and delay are set here; the resource pointer stays null.
        sequence.resource = nullptr;
        sequence.delay = _delay;
        sequence.resourceName = NodesEnvironment::get().name( _image );

        m_sequence.push_back( sequence );
    }

    namespace
    {
        struct Resources
        {
            ResourceServiceInterface * service = nullptr;

            Resources()
            {
                NodesEnvironment & env = NodesEnvironment::get();
                ServiceProviderInterface * provider = env.provider();

                // The service is added before the prototypes are registered, and if either its
                // initialize or any registration fails the process aborts at once.
                service = TestServices::get().add<ResourceServiceInterface>( &serviceCreateResourceService );

                PrototypeRegistrar registrar( provider, "Resource" );
                registrar.add<ResourcePrototypeGenerator<TestResourceImage, 16>>( "TestResourceImage" );
                registrar.add<ResourcePrototypeGenerator<TestResourceHIT, 16>>( "TestResourceHIT" );
                registrar.add<ResourcePrototypeGenerator<TestResourceShape, 16>>( "TestResourceShape" );
                registrar.add<ResourcePrototypeGenerator<TestResourceSound, 16>>( "TestResourceSound" );
                registrar.add<ResourcePrototypeGenerator<TestResourceAnimation, 16>>( "TestResourceAnimation" );

                if( service->initialize() == false || registrar.isSuccessful() == false )
                {
                    std::abort();
                }
            }

            // Runs at static destruction, once the tests are over, because the instance lives in a
            // function-local static.
            ~Resources()
            {
                service->finalize();
            }
        };

        Resources & s_resources()
        {
            // Built on the first call from any NodesResources function, so the setup happens
            // lazily and only once.
            static Resources s_resources;

            return s_resources;
        }
    }

    ResourceServiceInterface * NodesResources::service()
    {
        return s_resources().service;
    }

    ResourceReference * NodesResources::makeResource_( const char * _type, const char * _name )
    {
        NodesEnvironment & env = NodesEnvironment::get();

        // The first two arguments are both the name "Tests"; the third is the resource's name and
        // the fourth its type.
        return s_resources().service->createResource( env.name( "Tests" ), env.name( "Tests" ), env.name( _name ), env.name( _type ) );
    }

    // Finalizes the service but keeps the static instance, so later calls still reach the same
    // service object.
    void NodesResources::reset()
    {
        s_resources().service->finalize();
    }

    // Parses text such as "0 0, 4 0, 4 4 | 1 1, 2 1, 2 2". The first ring becomes the outer ring
    // and each later ring an inner one. A pair that sscanf cannot read as two floats is skipped,
    // and an empty text gives an empty polygon.
    Polygon testPolygon( const std::string & _text )
    {
        Polygon polygon;

        std::stringstream rings( _text );
        std::string ring;
        bool outer = true;

        while( std::getline( rings, ring, '|' ) )
        {
            Polygon::ring_type points;

            std::stringstream pairs( ring );
            std::string pair;

            while( std::getline( pairs, pair, ',' ) )
            {
                float x = 0.f;
                float y = 0.f;

                if( std::sscanf( pair.c_str(), "%f %f", &x, &y ) == 2 )
                {
                    points.push_back( mt::vec2f( x, y ) );
                }
            }

            if( outer == true )
            {
                polygon.outer() = points;
                outer = false;
            }
            else
            {
                polygon.inners().push_back( points );
            }
        }

        return polygon;
    }

    namespace
    {
        // Writes each point as "%g %g", with ", " before every point but the first.
        std::string s_ringText( const Polygon::ring_type & _ring )
        {
            std::string text;

            for( const mt::vec2f & point : _ring )
            {
                char buffer[64];
                std::snprintf( buffer, sizeof( buffer ), "%s%g %g", text.empty() == true ? "" : ", ", point.x, point.y );
                text += buffer;
            }

            return text;
        }
    }

    // Joins the rings with " | ". testPolygon reads this back, since sscanf skips the spaces
    // around each pair.
    std::string testPolygonText( const Polygon & _polygon )
    {
        std::string text = s_ringText( _polygon.outer() );

        for( const Polygon::ring_type & inner : _polygon.inners() )
        {
            text += " | " + s_ringText( inner );
        }

        return text;
    }
}
