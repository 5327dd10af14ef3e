// RenderEngine, the "RenderService": made and ended, the window, the frame, the matrices and the
// settings. The rest of the class lies beside it by concern: the render queue
// (RenderEngineQueue.cpp), the batches and passes drawn at the end of a frame
// (RenderEngineBatches.cpp), the device states and buffers (RenderEngineState.cpp) and the
// built-in textures (RenderEngineTextures.cpp).

#include "Services/RenderEngine/RenderEngine.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <algorithm>

SERVICE_FACTORY( RenderService, Tavik::RenderServiceInterface, Tavik::RenderEngine )

namespace Tavik
{
    RenderEngine::RenderEngine()
        : m_renderSystem( nullptr )
        , m_windowCreated( false )
        , m_vsync( false )
        , m_fullscreen( false )
        , m_vbHandle2D( 0 )
        , m_ibHandle2D( 0 )
        , m_maxVertices( 0 )
        , m_maxIndices( 0 )
        , m_renderVertexCount( 0 )
        , m_renderIndexCount( 0 )
        , m_batchMode( 2 )
        , m_renderObjects( RENDER_RESERVED_OBJECTS )
        , m_renderObjectCount( 0 )
        , m_renderPasses( RENDER_RESERVED_PASSES )
        , m_renderPassCount( 0 )
        , m_refusedObjects( 0 )
        , m_refusedPassObjects( 0 )
        , m_lastViewport( nullptr )
        , m_lastCamera( nullptr )
        , m_quadIndices()
        , m_lineIndices()
        , m_debugVertexCount( 0 )
        , m_debugMode( false )
        , m_debugInfo()
    {
        this->resetStateCache_();
    }

    RenderEngine::~RenderEngine()
    {
    }

    // Must run before initialize and createRenderWindow, which use m_renderSystem without a null
    // check. It also makes this engine the render system's listener.
    void RenderEngine::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;

        m_renderSystem = Helper::getService<RenderSystemInterface>( m_serviceProvider );

        if( m_renderSystem != nullptr )
        {
            m_renderSystem->setRenderSystemListener( this );
        }
    }

    bool RenderEngine::initialize( std::uint32_t _maxVertices, std::uint32_t _maxIndices )
    {
        m_maxVertices = _maxVertices;
        m_maxIndices = _maxIndices;

        // Two triangles per quad that share the edge between vertices 1 and 3. For quad 1, base is
        // 4, giving indices 4,7,5 and 5,7,6.
        for( std::uint32_t quad = 0; quad != RENDER_MAX_QUADS; ++quad )
        {
            RenderIndices2D base = static_cast<RenderIndices2D>(quad * 4);
            RenderIndices2D * indices = m_quadIndices + quad * 6;

            indices[0] = base + 0;
            indices[1] = base + 3;
            indices[2] = base + 1;
            indices[3] = base + 1;
            indices[4] = base + 3;
            indices[5] = base + 2;
        }

        // Line vertices are drawn in order, so each index equals its position.
        for( std::uint32_t index = 0; index != RENDER_MAX_LINE_VERTICES; ++index )
        {
            m_lineIndices[index] = static_cast<RenderIndices2D>(index);
        }

        // Clears the cached device states again, as the constructor does, so a repeat initialize
        // starts from nothing cached.
        this->resetStateCache_();

        m_debugInfo.frameCount = 0;
        m_debugInfo.dips = 0;
        m_debugInfo.fillrate = 0.0;
        m_debugInfo.object = 0;
        m_debugInfo.triangle = 0;

        // The length 6 is the character count of "Window"; beginScene makes this the current
        // render target each frame.
        m_renderTarget = Helper::stringizeString( m_serviceProvider, "Window", 6 );

        return true;
    }

    void RenderEngine::finalize()
    {
        // Drops the material references of objects still queued from the last frame.
        for( std::uint32_t index = 0; index != m_renderObjectCount; ++index )
        {
            m_renderObjects[index].material = nullptr;
        }

        m_renderObjectCount = 0;
        m_renderPassCount = 0;

        m_nullTexture = nullptr;
        m_whitePixelTexture = nullptr;

        // Buffers are released only through a render system and only for nonzero handles.
        if( m_renderSystem != nullptr )
        {
            if( m_vbHandle2D != 0 )
            {
                m_renderSystem->releaseVertexBuffer( m_vbHandle2D );
            }

            if( m_ibHandle2D != 0 )
            {
                m_renderSystem->releaseIndexBuffer( m_ibHandle2D );
            }
        }

        // Zeroed handles keep a second finalize from releasing the buffers again.
        m_vbHandle2D = 0;
        m_ibHandle2D = 0;
        m_currentVertexBuffer = 0;
        m_currentIndexBuffer = 0;
    }

    void RenderEngine::setBatchMode( std::uint32_t _mode )
    {
        m_batchMode = _mode;
    }

    std::uint32_t RenderEngine::getBatchMode() const
    {
        return m_batchMode;
    }

    bool RenderEngine::createRenderWindow( const Resolution & _windowResolution, const Resolution & _contentResolution, const Viewport & _renderViewport, std::uint32_t _bits, bool _fullscreen, HWND _windowHandle, std::int32_t _option1, std::int32_t _option2 )
    {
        this->storeWindowMode_( "createRenderWindow", _windowResolution, _contentResolution, _renderViewport, _fullscreen );

        // Passes the stored m_vsync, so a setVSync call made before the window exists takes effect
        // here.
        m_windowCreated = m_renderSystem->createRenderWindow( m_windowResolution, _bits, m_fullscreen, _windowHandle, m_vsync, _option1, _option2 );

        if( m_windowCreated == false )
        {
            return false;
        }

        // The built-in textures and the 2D buffers are made only after the window, and any failure
        // fails the whole call.
        if( this->createNullTexture_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::createRenderWindow invalid create __null__ texture");

            return false;
        }

        if( this->createWhitePixelTexture_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::createRenderWindow invalid create WhitePixel texture");

            return false;
        }

        if( this->recreate2DBuffers_() == false )
        {
            return false;
        }

        // Device states are set and the 2D vertex buffer is bound only once everything above
        // exists.
        this->restoreRenderSystemStates_();
        this->bind2DVertexBuffer_();

        return true;
    }

    // Stores the new mode and logs it under the name of the calling method.
    void RenderEngine::storeWindowMode_( const char * _method, const Resolution & _windowResolution, const Resolution & _contentResolution, const Viewport & _renderViewport, bool _fullscreen )
    {
        m_windowResolution = _windowResolution;
        m_contentResolution = _contentResolution;
        m_renderViewport = _renderViewport;
        m_fullscreen = _fullscreen;

        LOGGER_INFO( m_serviceProvider )("RenderEngine::%s:\nwindow resolution [%d, %d]\ncontent resolution [%d, %d]\nrender viewport [%f %f %f %f]\nfullscreen %d"
            , _method
            , m_windowResolution.getWidth()
            , m_windowResolution.getHeight()
            , m_contentResolution.getWidth()
            , m_contentResolution.getHeight()
            , m_renderViewport.begin.x
            , m_renderViewport.begin.y
            , m_renderViewport.end.x
            , m_renderViewport.end.y
            , m_fullscreen
            );
    }

    void RenderEngine::changeWindowMode( const Resolution & _windowResolution, const Resolution & _contentResolution, const Viewport & _renderViewport, bool _fullscreen )
    {
        this->storeWindowMode_( "changeWindowMode", _windowResolution, _contentResolution, _renderViewport, _fullscreen );

        // Before a window exists the mode is only stored; createRenderWindow uses it.
        if( m_windowCreated == true )
        {
            m_renderSystem->changeWindowMode( m_windowResolution, m_fullscreen );
        }
    }

    void RenderEngine::clear( std::uint32_t _colour )
    {
        m_renderSystem->clear( _colour );
    }

    bool RenderEngine::beginScene()
    {
        // Per-frame counters and caches start over; frameCount and dips are not reset here.
        m_renderObjectCount = 0;
        m_renderPassCount = 0;
        m_debugVertexCount = 0;

        m_refusedObjects = 0;
        m_refusedPassObjects = 0;

        m_debugInfo.fillrate = 0.0;
        m_debugInfo.object = 0;
        m_debugInfo.triangle = 0;

        m_lastCamera = nullptr;
        m_lastViewport = nullptr;

        m_currentMaterialId = 0;
        m_currentStage = nullptr;

        m_renderVertexCount = 0;
        m_renderIndexCount = 0;

        if( m_currentRenderTarget != m_renderTarget )
        {
            m_currentRenderTarget = m_renderTarget;
        }

        // The render system's result decides whether the scene began.
        return m_renderSystem->beginScene();
    }

    void RenderEngine::endScene()
    {
        m_debugInfo.batch = 0;

        this->logRefusedObjects_();

        // Such a frame is still drawn, in as many fills of the buffers as it needs.
        if( m_renderVertexCount >= m_maxVertices )
        {
            LOGGER_MESSAGE( m_serviceProvider )("RenderEngine::makeBatches_: vertex buffer overflow");
        }

        if( m_renderIndexCount >= m_maxIndices )
        {
            LOGGER_MESSAGE( m_serviceProvider )("RenderEngine::makeBatches_: indices buffer overflow");
        }

        // Draws only when vertices, indices and at least one pass were queued.
        if( m_renderVertexCount != 0 && m_renderIndexCount != 0 && m_renderPassCount != 0 )
        {
            m_debugInfo.dips = 0;

            // Object indices are absolute positions in m_renderObjects, so the first fill starts
            // at pass 0's first object.
            FillCursor from{0, m_renderPasses[0].beginObject};

            while( from.pass < m_renderPassCount )
            {
                FillCursor to;
                // makeBatches_ reports through to where this fill of the buffers stopped; a false
                // result leaves the rest of the frame undrawn.
                if( this->makeBatches_( from, to ) == false )
                {
                    break;
                }

                // to.pass may lie one past the last pass once every pass fits, so it is clamped.
                std::uint32_t lastPass = std::min( to.pass, m_renderPassCount - 1 );

                for( std::uint32_t passIndex = from.pass; passIndex <= lastPass; ++passIndex )
                {
                    RenderPass & pass = m_renderPasses[passIndex];

                    // Only the first pass of a fill starts at from.object and only the last ends
                    // at to.object; passes between are drawn whole. From {1, 10} to {3, 44}, with
                    // pass 3 starting at 40: pass 1 draws from object 10 to its end, pass 2 draws
                    // all of its objects, and pass 3 draws objects 40 to 43.
                    std::uint32_t beginObject = passIndex == from.pass ? from.object : pass.beginObject;
                    std::uint32_t endObject = passIndex == to.pass ? to.object : pass.beginObject + pass.countObject;

                    // Skips a pass that has no objects in this fill.
                    if( beginObject < endObject )
                    {
                        this->renderPass_( pass, beginObject, endObject );
                    }
                }

                // The next fill resumes where this one stopped.
                from = to;
            }
        }

        m_renderSystem->endScene();
    }

    void RenderEngine::swapBuffers()
    {
        m_renderSystem->swapBuffers();

        ++m_debugInfo.frameCount;
    }

    void RenderEngine::setVSync( bool _vsync )
    {
        // An unchanged setting makes no render system call.
        if( m_vsync == _vsync )
        {
            return;
        }

        m_vsync = _vsync;

        // Before a window exists the value is only stored; createRenderWindow passes it on.
        if( m_windowCreated == true )
        {
            m_renderSystem->setVSync( m_vsync );
        }
    }

    bool RenderEngine::getVSync() const
    {
        return m_vsync;
    }

    void RenderEngine::notifyRenderSystem()
    {
        m_renderSystem->notify();
    }

    void RenderEngine::makeProjectionOrthogonal( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far )
    {
        m_renderSystem->makeProjectionOrthogonal( _out, _viewport, _near, _far );
    }

    void RenderEngine::makeProjectionFrustum( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far )
    {
        m_renderSystem->makeProjectionFrustum( _out, _viewport, _near, _far );
    }

    void RenderEngine::makeProjectionPerspective( mt::mat4f & _out, float _fovY, float _aspect, float _near, float _far )
    {
        m_renderSystem->makeProjectionPerspective( _out, _fovY, _aspect, _near, _far );
    }

    void RenderEngine::makeViewMatrixFromViewport( mt::mat4f & _out, const Viewport & _viewport )
    {
        m_renderSystem->makeViewMatrixFromViewport( _out, _viewport );
    }

    void RenderEngine::makeViewMatrixLookAt( mt::mat4f & _out, const mt::vec3f & _eye, const mt::vec3f & _dir, const mt::vec3f & _up, float _sign )
    {
        m_renderSystem->makeViewMatrixLookAt( _out, _eye, _dir, _up, _sign );
    }

    void RenderEngine::setRenderTarget( const RenderTextureInterfacePtr & _target, bool _clear )
    {
        RenderImageInterfacePtr image;

        // A null target passes an empty image to the render system.
        if( _target != nullptr )
        {
            image = _target->getImage();
        }

        m_renderSystem->setRenderTarget( image, _clear );

        // Device states are set again after every change of render target.
        this->restoreRenderSystemStates_();
    }

    void RenderEngine::enableDebugMode( bool _enable )
    {
        m_debugMode = _enable;
    }

    void RenderEngine::onWindowClose()
    {
        // Forwards the close only when a window was created.
        if( m_windowCreated == true )
        {
            m_renderSystem->onWindowClose();
        }
    }

    bool RenderEngine::isWindowCreated() const
    {
        return m_windowCreated;
    }

    const RenderDebugInfo & RenderEngine::getDebugInfo() const
    {
        return m_debugInfo;
    }

    void RenderEngine::resetFrameCount()
    {
        // Clears only the frame count; the other debug figures are kept.
        m_debugInfo.frameCount = 0;
    }
}
