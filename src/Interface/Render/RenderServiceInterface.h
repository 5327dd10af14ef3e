/*
 * Declares the render service the engine draws through and the RenderDebugInfo counters it
 * reports. Each draw call hands it a viewport, a camera, a shared material and a run of vertices,
 * within a window made by createRenderWindow and a scene begun by beginScene and ended by
 * endScene. It also builds projection and view matrices, switches render targets, clears, swaps
 * buffers and sets vsync. As a RenderSystemListener it also takes the calls that listener type
 * declares.
 */
#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Render/RenderSystemListener.h"
#include "Interface/Render/RenderCameraInterface.h"
#include "Interface/Render/RenderViewportInterface.h"
#include "Interface/Render/RenderMaterialInterface.h"
#include "Interface/Render/RenderTextureInterface.h"
#include "Interface/Render/RenderVertex2D.h"

#include "Foundation/Math/box2f.h"
#include "Foundation/Math/mat4f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/Resolution.h"
#include "Foundation/Viewport.h"
#include "Host/HandleTypes.h"

#include <cstdint>

namespace Tavik
{
    // The frame counters the debug overlay shows.
    struct RenderDebugInfo
    {
        std::uint32_t frameCount;
        std::uint32_t dips;
        double fillrate;
        std::uint32_t object;
        std::uint32_t triangle;
        std::uint32_t batch;
    };

    // The one door through which the engine draws: runs of 2D vertices are queued per frame
    // and drawn, merged by material, at the end of the scene.
    class RenderServiceInterface
        : public ServiceInterface
        , public RenderSystemListener
    {
        SERVICE_DECLARE( "RenderService" )

    public:
        // The vertex and index capacities are passed only here; no other method of this interface
        // takes or changes them.
        virtual bool initialize( std::uint32_t _maxVertices, std::uint32_t _maxIndices ) = 0;
        virtual void finalize() = 0;

    public:
        // The arrays are read at endScene: callers keep them alive and unchanged until then.
        virtual void renderObject2D( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const RenderIndices2D * _indices, std::uint32_t _indexCount, const mt::box2f * _bb ) = 0;
        // Like renderObject2D but without an index array; addRenderLine has the same arguments, so
        // quads and lines differ only in the method called.
        virtual void addRenderQuad( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * _bb ) = 0;
        virtual void addRenderLine( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * _bb ) = 0;

        virtual void setDebugMaterial( const RenderMaterialInterfacePtr & _debugMaterial ) = 0;
        virtual const RenderMaterialInterfacePtr & getDebugMaterial() const = 0;

        // _count consecutive vertices valid until the next beginScene, or null.
        virtual RenderVertex2D * getDebugRenderVertex2D( std::uint32_t _count ) = 0;

        // 0 no merging, 1 following objects of one material, 2 also non-overlapping later ones.
        virtual void setBatchMode( std::uint32_t _mode ) = 0;
        // Answers 0, 1 or 2, whichever setBatchMode last stored.
        virtual std::uint32_t getBatchMode() const = 0;

    public:
        // The three sizes match what ApplicationInterface reports through getCurrentResolution,
        // getContentResolution and getRenderViewport: the window in pixels, the size the game is
        // drawn for, and the part of the window it is drawn in. changeWindowMode takes the same
        // three later, without a new handle or bit depth.
        virtual bool createRenderWindow( const Resolution & _windowResolution, const Resolution & _contentResolution, const Viewport & _renderViewport, std::uint32_t _bits, bool _fullscreen, HWND _windowHandle, std::int32_t _option1, std::int32_t _option2 ) = 0;
        virtual void changeWindowMode( const Resolution & _windowResolution, const Resolution & _contentResolution, const Viewport & _renderViewport, bool _fullscreen ) = 0;

        // The colour arrives as one packed 32-bit value.
        virtual void clear( std::uint32_t _colour ) = 0;
        virtual bool beginScene() = 0;
        virtual void endScene() = 0;
        virtual void swapBuffers() = 0;

        virtual bool passTextureImage( const RenderTextureInterfacePtr & _texture, std::uint32_t _value ) = 0;

        virtual void setVSync( bool _vsync ) = 0;
        virtual bool getVSync() const = 0;

        virtual void notifyRenderSystem() = 0;

        // Each builder writes its matrix into _out rather than returning it; the orthogonal and
        // frustum forms work from a Viewport, the perspective form from _fovY and _aspect.
        virtual void makeProjectionOrthogonal( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far ) = 0;
        virtual void makeProjectionFrustum( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far ) = 0;
        virtual void makeProjectionPerspective( mt::mat4f & _out, float _fovY, float _aspect, float _near, float _far ) = 0;
        virtual void makeViewMatrixFromViewport( mt::mat4f & _out, const Viewport & _viewport ) = 0;
        // The view is built from an eye point, a direction and an up vector, not from a target
        // point.
        virtual void makeViewMatrixLookAt( mt::mat4f & _out, const mt::vec3f & _eye, const mt::vec3f & _dir, const mt::vec3f & _up, float _sign ) = 0;

        virtual void setRenderTarget( const RenderTextureInterfacePtr & _target, bool _clear ) = 0;

        virtual void enableDebugMode( bool _enable ) = 0;

        virtual void onWindowClose() = 0;
        virtual bool isWindowCreated() const = 0;

        virtual const RenderDebugInfo & getDebugInfo() const = 0;
        virtual void resetFrameCount() = 0;
    };
}

SERVICE_EXTERN( RenderService, Tavik::RenderServiceInterface )
