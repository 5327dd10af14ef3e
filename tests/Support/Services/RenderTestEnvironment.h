#pragma once

#include "Support/Services/RecordingRenderSystem.h"

#include "Support/TestServices.h"

#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"

#include "Scene/RenderCamera/RenderCamera.h"

#include "Foundation/tessel/const_string.h"

#include <memory>

namespace Tavik
{
    class RenderEngine;

    // The services the render suites share, in the one test provider: "StringizeService", a
    // recording "RenderSystem", "RenderTextureManager", "RenderMaterialManager" and "Graveyard".
    // Made on first use, torn down at exit.
    class RenderTestEnvironment
    {
    public:
        static RenderTestEnvironment & get();

    public:
        ServiceProviderInterface * provider() const;
        TestLogger & logger() const;

        RecordingRenderSystem & renderSystem();
        RenderTextureServiceInterface * textureManager();
        RenderMaterialServiceInterface * materialManager();
        GraveyardInterface * graveyard();

        tessel::const_string name( const char * _text ) const;

        // A render service of its own over the recording render system, initialised with the
        // buffer sizes (the application's by default) and with a 1024 x 768 window whose
        // content is 1024 x 768. The recorded calls are cleared afterwards.
        std::unique_ptr<RenderEngine> makeRenderEngine( std::uint32_t _maxVertices = 32000, std::uint32_t _maxIndices = 48000 );

    private:
        RenderTestEnvironment();
        ~RenderTestEnvironment();

    private:
        RecordingRenderSystem m_renderSystem;
        RenderTextureServiceInterface * m_textureManager;
        RenderMaterialServiceInterface * m_materialManager;
        GraveyardInterface * m_graveyard;
    };

    class TestViewport final
        : public RenderViewportInterface
    {
    public:
        explicit TestViewport( const Viewport & _viewport )
            : viewport( _viewport )
        {
        }

        const Viewport & getViewport() const override
        {
            return viewport;
        }

        Viewport viewport;
    };

    // An orthogonal camera over the renderport with identity matrices, or a perspective one.
    std::unique_ptr<RenderCamera> makeTestCamera( const Viewport & _renderport, bool _orthogonal );

    // A quad of four vertices over the rectangle, in the order the quad indices expect.
    void makeTestQuad( RenderVertex2D * _vertices, float _x0, float _y0, float _x1, float _y1, std::uint32_t _colour );
}
