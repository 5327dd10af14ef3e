#pragma once

#include "Resources/ResourceAnimation/ResourceAnimation.h"
#include "Resources/ResourceHIT/ResourceHIT.h"
#include "Resources/ResourceShape/ResourceShape.h"
#include "Resources/ResourceSound/ResourceSound.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavik
{
    // A hit mask given as bytes: level 0 row by row, then each mip level. Compiling takes them
    // as a decoded mask would be taken; the tests themselves are the resource's own.
    class TestResourceHIT
        : public ResourceHIT
    {
    public:
        // Level 0 of _width x _height, and the coarser levels made from it, each pixel the
        // largest of the four below it.
        void setMask( std::uint32_t _width, std::uint32_t _height, const std::vector<std::uint8_t> & _level0 );

        bool failCompile = false;

    protected:
        bool _compile() override;

    private:
        std::uint32_t m_maskWidth = 0;
        std::uint32_t m_maskHeight = 0;
        std::uint32_t m_maskLevels = 0;
        std::vector<std::uint8_t> m_maskBytes;
    };

    class TestResourceShape
        : public ResourceShape
    {
    public:
        void setPolygon( const Polygon & _polygon )
        {
            m_polygon = _polygon;
        }
    };

    // A sound whose buffers the test sound service makes without a file.
    class TestResourceSound
        : public ResourceSound
    {
    public:
        void setSound( const char * _path, float _defaultVolume, bool _streamable );
    };

    // Frames named after image resources of the resource service, each with its delay.
    class TestResourceAnimation
        : public ResourceAnimation
    {
    public:
        void addFrame( const char * _image, float _delay );
    };

    // Polygons written as "x y, x y, ...", the rings of a polygon separated by "|".
    Polygon testPolygon( const std::string & _text );
    // The same form: "x y, x y" of the outer ring, then "| ..." for each inner ring.
    std::string testPolygonText( const Polygon & _polygon );
}
