/*
 * Writes a closed outline as separate line segments into debug vertices borrowed from the render
 * service, then queues all of them as one line batch for the given viewport and camera.
 */
#include "Nodes/DebugRender/DebugRender.h"

#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderVertex2D.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    namespace Helper
    {
        void renderDebugLoop( ServiceProviderInterface * _serviceProvider, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const mt::mat4f & _wm, const mt::vec2f * _points, std::uint32_t _count, std::uint32_t _color )
        {
            // With no points there are no edges, and returning here also keeps the modulo below
            // from dividing by zero.
            if( _count == 0 )
            {
                return;
            }

            RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( _serviceProvider );

            if( renderService == nullptr )
            {
                return;
            }

            // Each edge gets its own start and end vertex, so _count points need _count * 2
            // vertices.
            RenderVertex2D * vertices = renderService->getDebugRenderVertex2D( _count * 2 );

            if( vertices == nullptr )
            {
                return;
            }

            for( std::uint32_t index = 0; index != _count; ++index )
            {
                // The wrap-around index closes the loop: with 3 points, index 2 pairs point 2 with
                // point 0, and a single point pairs with itself.
                const mt::vec2f * ends[2] = {&_points[index], &_points[(index + 1) % _count]};

                for( std::uint32_t end = 0; end != 2; ++end )
                {
                    mt::vec2f point;
                    mt::mul_v2_m4( point, *ends[end], _wm );

                    RenderVertex2D & vertex = vertices[index * 2 + end];

                    vertex.position = mt::vec3f( point.x, point.y, 0.f );
                    vertex.color = _color;
                    vertex.uv = mt::vec2f( 0.f, 0.f );
                    vertex.uv2 = mt::vec2f( 0.f, 0.f );
                }
            }

            renderService->addRenderLine( _viewport, _camera, renderService->getDebugMaterial(), vertices, _count * 2, nullptr );
        }
    }
}
