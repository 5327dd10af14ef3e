#pragma once

#include "Interface/Render/GraveyardInterface.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderSystemInterface.h"
#include "Interface/Render/RenderTextureServiceInterface.h"

#include "Scene/RenderCamera/RenderCamera.h"

#include "Foundation/Viewport.h"
#include "Foundation/tessel/const_string.h"

#include "Host/HandleTypes.h"

#include <cstdint>

namespace Tavik
{
    // The render services over the real render system, on a window of their own, in the test
    // program's one provider: "RenderSystem", "RenderService", "RenderTextureManager",
    // "RenderMaterialManager" and "Graveyard", with the render window made, and a viewport over
    // the whole window with an orthogonal camera that puts world units on pixels. A program
    // keeps one in a static; it goes at exit. Anything that fails on the way ends the program.
    class DeviceRenderServices
    {
    public:
        DeviceRenderServices( const char * _title, std::uint32_t _width, std::uint32_t _height );
        ~DeviceRenderServices();

        DeviceRenderServices( const DeviceRenderServices & ) = delete;
        DeviceRenderServices & operator = ( const DeviceRenderServices & ) = delete;

    public:
        tessel::const_string name( const char * _text ) const;

    public:
        class WindowViewport
            : public RenderViewportInterface
        {
        public:
            const Viewport & getViewport() const override
            {
                return m_viewport;
            }

            Viewport m_viewport;
        };

    public:
        HWND window = nullptr;
        RenderSystemInterface * renderSystem = nullptr;
        RenderTextureServiceInterface * textureManager = nullptr;
        RenderMaterialServiceInterface * materialManager = nullptr;
        GraveyardInterface * graveyard = nullptr;
        RenderServiceInterface * renderService = nullptr;

        WindowViewport viewport;
        RenderCamera camera;
    };
}
