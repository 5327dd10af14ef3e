/*
 * Fills the test resource classes with their data and gives polygons a text form. TestResourceHIT
 * builds a max-reduced mip chain of a byte mask and copies it into the base fields at compile
 * time. The sound and animation setters turn C strings into names through the test provider.
 * testPolygon parses text into rings, and testPolygonText writes rings back in the same form.
 */
#include "Support/Nodes/TestResources.h"

#include "Support/TestServices.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace Tavik
{
    namespace
    {
        // Makes a name from a C string through the test services' provider. _text must not be
        // null, since its length comes from strlen.
        tessel::const_string s_name( const char * _text )
        {
            return Helper::stringizeString( TestServices::get().provider(), _text, std::strlen( _text ) );
        }
    }

    // All levels are stored one after another in m_maskBytes, level 0 first, and m_maskLevels
    // counts them.
    void TestResourceHIT::setMask( std::uint32_t _width, std::uint32_t _height, const std::vector<std::uint8_t> & _level0 )
    {
        m_maskWidth = _width;
        m_maskHeight = _height;
        m_maskBytes = _level0;
        m_maskLevels = 1;

        std::vector<std::uint8_t> level = _level0;
        std::uint32_t width = _width;
        std::uint32_t height = _height;

        // Halving stops once either side reaches 1. A 4x4 mask gives levels 4x4, 2x2 and 1x1:
        // three levels and 21 bytes. An 8x1 mask keeps only level 0. Odd sides round down, so 5x3
        // becomes 2x1 and the last row and column are not read.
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

                    // A coarse pixel is nonzero whenever any of its four finer pixels is nonzero.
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

    // With failCompile set, returns false before the base fields are touched.
    bool TestResourceHIT::_compile()
    {
        if( failCompile == true )
        {
            return false;
        }

        m_width = m_maskWidth;
        m_height = m_maskHeight;
        m_mipmapLevelCount = m_maskLevels;
        m_mipmapBuffer = m_maskBytes;
        m_mipmapBufferSize = static_cast<std::uint32_t>(m_maskBytes.size());

        return true;
    }

    void TestResourceSound::setSound( const char * _path, float _defaultVolume, bool _streamable )
    {
        m_filePath = s_name( _path );
        m_defaultVolume = _defaultVolume;
        m_isStreamable = _streamable;
    }

    void TestResourceAnimation::addFrame( const char * _image, float _delay )
    {
        AnimationSequence sequence;
        sequence.resource = nullptr;
        sequence.delay = _delay;
        // Only the image's name is stored; resource stays null here.
        sequence.resourceName = s_name( _image );

        m_sequence.push_back( sequence );
    }

    // The first section before a '|' becomes the outer ring and each later section an inner ring.
    // A pair that doesn't scan as two floats is skipped, so "0 0, 1 0, 1 1 | 2 2, bad" gives three
    // outer points and one inner ring with a single point. Empty text produces no section and
    // leaves the default polygon.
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
        std::string s_ringText( const Polygon::ring_type & _ring )
        {
            std::string text;

            for( const mt::vec2f & point : _ring )
            {
                char buffer[64];
                // %g prints 1 as "1" and 0.5 as "0.5". ", " is put before every point except the
                // first.
                std::snprintf( buffer, sizeof( buffer ), "%s%g %g", text.empty() == true ? "" : ", ", point.x, point.y );
                text += buffer;
            }

            return text;
        }
    }

    std::string testPolygonText( const Polygon & _polygon )
    {
        std::string text = s_ringText( _polygon.outer() );

        for( const Polygon::ring_type & inner : _polygon.inners() )
        {
            // The spaces around "|" are accepted back by testPolygon, because sscanf skips leading
            // whitespace.
            text += " | " + s_ringText( inner );
        }

        return text;
    }
}
