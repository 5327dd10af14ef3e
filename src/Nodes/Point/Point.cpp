/*
 * Empty constructor and destructor; the debug render override ignores its arguments, so nothing is
 * drawn.
 */
#include "Nodes/Point/Point.h"

namespace Tavik
{
    Point::Point()
    {
    }

    Point::~Point()
    {
    }

    void Point::_debugRender( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        (void)_viewport;
        (void)_camera;
        (void)_debugMask;
    }
}
