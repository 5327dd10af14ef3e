/*
 * Draws a layer that scrolls at m_parallaxFactor of the camera's motion. The camera position comes
 * from the inverted view matrix, and the view's translation is scaled by the factor. The subtree
 * is then drawn once per tile, each tile through its own RenderCamera in m_tileCameras. With a
 * positive size, four tiles cover a 2 x 2 block that starts at the tile boundary at or below the
 * scaled camera position. Otherwise a single untranslated tile is drawn, and the size problem is
 * logged once per node.
 */
#include "Nodes/Layer2DParallax/Layer2DParallax.h"

#include "Nodes/CameraHelper/CameraHelper.h"

#include "Kernel/Log/Logger.h"

#include <cmath>

namespace Tavik
{
    Layer2DParallax::Layer2DParallax()
        : m_parallaxFactor( 1.f, 1.f )
        , m_reportedSize( false )
    {
    }

    Layer2DParallax::~Layer2DParallax()
    {
    }

    void Layer2DParallax::visit( Visitor * _visitor )
    {
        ConcreteVisitor<Layer2DParallax> * concrete = dynamic_cast<ConcreteVisitor<Layer2DParallax> *>(_visitor);

        if( concrete == nullptr )
        {
            return;
        }

        concrete->accept( this );
    }

    void Layer2DParallax::setParallaxFactor( const mt::vec2f & _factor )
    {
        m_parallaxFactor = _factor;
    }

    void Layer2DParallax::render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
    {
        if( _camera == nullptr )
        {
            // Without a camera there is nothing to scale, so the base layer draws as usual.
            Layer::render( _viewport, _camera, _debugMask );

            return;
        }

        const mt::mat4f & viewMatrix = _camera->getCameraViewMatrix();
        const mt::mat4f & projectionMatrix = _camera->getCameraProjectionMatrix();
        const Viewport & renderport = _camera->getCameraRenderport();
        const tessel::const_string & renderTarget = _camera->getRenderTarget();
        bool orthogonal = _camera->isOrthogonalProjection();

        mt::mat4f viewMatrixInv;
        mt::ident_m4( viewMatrixInv );
        Helper::invertFiniteMatrix( viewMatrixInv, viewMatrix );

        // The inverse view's translation is the camera's world position.
        float cameraX = viewMatrixInv.v3.x;
        float cameraY = viewMatrixInv.v3.y;

        const mt::vec2f & size = m_size;

        // A layer of no size has no tiles to repeat: its subtree is drawn once, unrepeated.
        bool tiled = size.x > 0.f && size.y > 0.f;

        if( tiled == false && m_reportedSize == false )
        {
            // Set before logging, so the error appears once per node rather than on every frame.
            m_reportedSize = true;

            LOGGER_ERROR( m_serviceProvider )("Layer2DParallax::render '%s' size %f:%f repeats nothing; drawn once"
                , m_name.c_str()
                , size.x
                , size.y
                );
        }

        // std::floor rounds toward negative infinity, so negative positions also land on a
        // boundary. E.g. factor 0.5, cameraX 1000 and size.x 300 give floor(1.67) = 1 and tileX =
        // 300. With cameraX -100, floor(-0.17) = -1 and tileX = -300.
        float tileX = tiled == true ? size.x * std::floor( m_parallaxFactor.x * cameraX / size.x ) : 0.f;
        float tileY = tiled == true ? size.y * std::floor( m_parallaxFactor.y * cameraY / size.y ) : 0.f;

        mt::mat4f parallaxView = viewMatrix;
        parallaxView.v3.x *= m_parallaxFactor.x;
        parallaxView.v3.y *= m_parallaxFactor.y;

        std::uint32_t tiles = tiled == true ? 4 : 1;

        for( std::uint32_t index = 0; index != tiles; ++index )
        {
            mt::mat4f worldMatrix;
            mt::ident_m4( worldMatrix );
            // Bit 0 of index picks the column and bit 1 picks the row: 0 is (0,0), 1 is (1,0), 2
            // is (0,1) and 3 is (1,1), each in tile sizes from (tileX, tileY).
            worldMatrix.v3.x = tileX + size.x * float( index & 1 );
            worldMatrix.v3.y = tileY + size.y * float( index >> 1 );

            // Kept in the node, so getTileCamera returns the camera that the last render used for
            // this tile.
            RenderCamera & tileCamera = m_tileCameras[index];
            tileCamera.initialize( worldMatrix, projectionMatrix, parallaxView, renderport, renderTarget, orthogonal );

            Layer::render( _viewport, &tileCamera, _debugMask );
        }
    }
}
