/*
 * Gives every render-service operation an inert answer so a suite can derive and override only the
 * calls it watches. It derives from the interface directly, not from a service base, so the
 * provider it is given is discarded and asked for again comes back null. The debug material is the
 * only value that round-trips; drawing, scene and window calls change nothing.
 */
#pragma once

#include "Interface/Render/RenderServiceInterface.h"

namespace Tavik
{
    // A render service that draws nothing: every operation is a no-op with a neutral answer.
    // Suites derive from it and replace the operations they watch.
    class StubRenderService
        : public RenderServiceInterface
    {
    public:
        void setServiceProvider( ServiceProviderInterface * ) override {}
        ServiceProviderInterface * getServiceProvider() const override { return nullptr; }
        void onRenderSystemDeviceLost() override {}
        bool onRenderSystemDeviceRestored() override { return true; }

        bool initialize( std::uint32_t, std::uint32_t ) override { return true; }
        void finalize() override {}
        void renderObject2D( const RenderViewportInterface *, const RenderCameraInterface *, const RenderMaterialInterfacePtr &, const RenderVertex2D *, std::uint32_t, const RenderIndices2D *, std::uint32_t, const mt::box2f * ) override {}
        void addRenderQuad( const RenderViewportInterface *, const RenderCameraInterface *, const RenderMaterialInterfacePtr &, const RenderVertex2D *, std::uint32_t, const mt::box2f * ) override {}
        void addRenderLine( const RenderViewportInterface *, const RenderCameraInterface *, const RenderMaterialInterfacePtr &, const RenderVertex2D *, std::uint32_t, const mt::box2f * ) override {}
        // The only setter that keeps its value: getDebugMaterial returns exactly what was last set
        // here, or an empty pointer before that.
        void setDebugMaterial( const RenderMaterialInterfacePtr & _material ) override { m_debugMaterial = _material; }
        const RenderMaterialInterfacePtr & getDebugMaterial() const override { return m_debugMaterial; }
        RenderVertex2D * getDebugRenderVertex2D( std::uint32_t ) override { return nullptr; }
        void setBatchMode( std::uint32_t ) override {}
        std::uint32_t getBatchMode() const override { return 0; }
        // Window creation always fails, which agrees with isWindowCreated answering false.
        bool createRenderWindow( const Resolution &, const Resolution &, const Viewport &, std::uint32_t, bool, HWND, std::int32_t, std::int32_t ) override { return false; }
        void changeWindowMode( const Resolution &, const Resolution &, const Viewport &, bool ) override {}
        void clear( std::uint32_t ) override {}
        // Answers true so a frame loop under test goes on to draw and end the scene.
        bool beginScene() override { return true; }
        void endScene() override {}
        void swapBuffers() override {}
        // Refuses every texture, so code that needs the copy to succeed takes its failure path.
        bool passTextureImage( const RenderTextureInterfacePtr &, std::uint32_t ) override { return false; }
        void setVSync( bool ) override {}
        bool getVSync() const override { return false; }
        void notifyRenderSystem() override {}
        // The projection and view makers leave the output matrix as the caller passed it; callers
        // that read it see their own initial values.
        void makeProjectionOrthogonal( mt::mat4f &, const Viewport &, float, float ) override {}
        void makeProjectionFrustum( mt::mat4f &, const Viewport &, float, float ) override {}
        void makeProjectionPerspective( mt::mat4f &, float, float, float, float ) override {}
        void makeViewMatrixFromViewport( mt::mat4f &, const Viewport & ) override {}
        void makeViewMatrixLookAt( mt::mat4f &, const mt::vec3f &, const mt::vec3f &, const mt::vec3f &, float ) override {}
        void setRenderTarget( const RenderTextureInterfacePtr &, bool ) override {}
        void enableDebugMode( bool ) override {}
        void onWindowClose() override {}
        bool isWindowCreated() const override { return false; }
        // Returns the value-initialised member, so every counter in it stays zero.
        const RenderDebugInfo & getDebugInfo() const override { return m_debugInfo; }
        void resetFrameCount() override {}

    protected:
        RenderMaterialInterfacePtr m_debugMaterial;
        RenderDebugInfo m_debugInfo{};
    };
}
