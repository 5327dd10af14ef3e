#include "Services/RenderEngine/RenderEngine.h"

#include "Interface/Render/EBufferLock.h"
#include "Interface/Render/ECompareFunction.h"
#include "Interface/Render/ECullMode.h"
#include "Interface/Render/EFillMode.h"
#include "Interface/Render/RenderTextureServiceInterface.h"

#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceCreator.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"
#include "Foundation/Stringize/StringizeHelper.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>

SERVICE_FACTORY( RenderService, Tavik::RenderServiceInterface, Tavik::RenderEngine )

namespace Tavik
{
    namespace
    {
        // Indices are 16 bits wide: a fill never places vertices where they cannot be addressed.
        constexpr std::uint32_t s_addressableVertices = 65536;

        bool s_isApart( const mt::box2f & _a, const mt::box2f & _b )
        {
            return _a.minimum.x > _b.maximum.x
                || _b.minimum.x > _a.maximum.x
                || _a.minimum.y > _b.maximum.y
                || _b.minimum.y > _a.maximum.y;
        }

        bool s_fits( std::uint32_t _position, std::uint32_t _count, std::uint32_t _capacity )
        {
            return _count <= _capacity && _position <= _capacity - _count;
        }

        double s_triangleArea( const mt::vec3f & _p, const mt::vec3f & _q, const mt::vec3f & _r )
        {
            auto edge = []( const mt::vec3f & _from, const mt::vec3f & _to ) {
                double dx = double( _to.x ) - double( _from.x );
                double dy = double( _to.y ) - double( _from.y );
                double dz = double( _to.z ) - double( _from.z );
                return std::sqrt( dx * dx + dy * dy + dz * dz );
            };

            double a = edge( _p, _q );
            double b = edge( _q, _r );
            double c = edge( _r, _p );

            double s = (a + b + c) * 0.5;

            return std::sqrt( s ) * std::sqrt( std::fabs( s - a ) ) * std::sqrt( std::fabs( s - b ) ) * std::sqrt( std::fabs( s - c ) );
        }
    }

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
        , m_renderObjectCount( 0 )
        , m_renderPassCount( 0 )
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

        for( std::uint32_t index = 0; index != RENDER_MAX_LINE_VERTICES; ++index )
        {
            m_lineIndices[index] = static_cast<RenderIndices2D>(index);
        }

        this->resetStateCache_();

        m_debugInfo.frameCount = 0;
        m_debugInfo.dips = 0;
        m_debugInfo.fillrate = 0.0;
        m_debugInfo.object = 0;
        m_debugInfo.triangle = 0;

        m_renderTarget = Helper::stringizeString( m_serviceProvider, "Window", 6 );

        return true;
    }

    void RenderEngine::resetStateCache_()
    {
        m_currentVertexBuffer = 0;
        m_currentIndexBuffer = 0;
        m_currentBaseVertexIndex = 0;
        m_currentVertexDeclaration = 0;
        m_currentTextureStages = 0;

        for( RenderTextureStage & stage : m_textureStages )
        {
            stage = RenderTextureStage();
        }

        m_currentMaterialId = 0;
        m_currentStage = nullptr;
        m_currentBlendSrc = BF_ONE;
        m_currentBlendDst = BF_ZERO;
        m_depthBufferWriteEnable = false;
        m_alphaTestEnable = false;
        m_alphaBlendEnable = false;
    }

    void RenderEngine::finalize()
    {
        for( std::uint32_t index = 0; index != m_renderObjectCount; ++index )
        {
            m_renderObjects[index].material = nullptr;
        }

        m_renderObjectCount = 0;
        m_renderPassCount = 0;

        m_nullTexture = nullptr;
        m_whitePixelTexture = nullptr;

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

        m_vbHandle2D = 0;
        m_ibHandle2D = 0;
        m_currentVertexBuffer = 0;
        m_currentIndexBuffer = 0;
    }

    void RenderEngine::renderObject2D( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const RenderIndices2D * _indices, std::uint32_t _indexCount, const mt::box2f * _bb )
    {
        if( _viewport == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::renderObject2D viewport == NULL");

            return;
        }

        if( _camera == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::renderObject2D camera == NULL");

            return;
        }

        if( _material == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::renderObject2D _material == NULL");

            return;
        }

        if( m_renderObjectCount == RENDER_MAX_OBJECTS )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::renderObject2D max render objects %d"
                , RENDER_MAX_OBJECTS
                );

            return;
        }

        if( _vertices == nullptr || _indices == nullptr )
        {
            return;
        }

        if( m_lastCamera != _camera || m_lastViewport != _viewport )
        {
            if( m_renderPassCount == RENDER_MAX_PASSES )
            {
                LOGGER_ERROR( m_serviceProvider )("RenderEngine::renderObject2D max render passes %d"
                    , RENDER_MAX_PASSES
                    );

                return;
            }

            m_lastViewport = _viewport;
            m_lastCamera = _camera;

            RenderPass & pass = m_renderPasses[m_renderPassCount++];

            pass.beginObject = m_renderObjectCount;
            pass.countObject = 0;
            pass.viewport = _viewport;
            pass.camera = _camera;
            std::fill( std::begin( pass.materialEnd ), std::end( pass.materialEnd ), nullptr );
            pass.orthogonal = _camera->isOrthogonalProjection();
        }

        RenderPass & pass = m_renderPasses[m_renderPassCount - 1];

        mt::box2f bbox( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) );

        if( pass.orthogonal == true )
        {
            if( _bb != nullptr )
            {
                bbox = *_bb;
            }
            else if( _vertexCount != 0 )
            {
                mt::reset( bbox, mt::vec2f( _vertices[0].position.x, _vertices[0].position.y ) );

                for( std::uint32_t index = 1; index != _vertexCount; ++index )
                {
                    mt::add_internal_point( bbox, mt::vec2f( _vertices[index].position.x, _vertices[index].position.y ) );
                }
            }

            const Viewport & renderport = _camera->getCameraRenderportWorld();

            if( bbox.minimum.x > renderport.end.x
                || renderport.begin.x > bbox.maximum.x
                || bbox.minimum.y > renderport.end.y
                || renderport.begin.y > bbox.maximum.y )
            {
                return;
            }
        }

        ++pass.countObject;

        RenderObject & object = m_renderObjects[m_renderObjectCount++];

        object.material = _material;
        object.vertexData = _vertices;
        object.vertexCount = _vertexCount;
        object.indexData = _indices;
        object.indexCount = _indexCount;
        object.bbox = bbox;
        object.vertexBuffer = m_vbHandle2D;
        object.indexBuffer = m_ibHandle2D;
        object.minIndex = 0;
        object.startIndex = 0;
        object.batchVertexCount = 0;
        object.batchIndexCount = 0;
        object.baseVertexIndex = 0;

        pass.materialEnd[_material->getId() % RENDER_MATERIAL_SLOTS] = &object;

        if( m_debugMode == true && _material->getPrimitiveType() == PT_TRIANGLELIST )
        {
            this->calcQuadSquare_( _vertices, _vertexCount );
        }

        m_renderVertexCount += _vertexCount;
        m_renderIndexCount += _indexCount;
    }

    void RenderEngine::calcQuadSquare_( const RenderVertex2D * _vertices, std::uint32_t _vertexCount )
    {
        for( std::uint32_t quad = 0; quad != _vertexCount / 4; ++quad )
        {
            const RenderVertex2D * v = _vertices + quad * 4;

            m_debugInfo.fillrate += s_triangleArea( v[0].position, v[1].position, v[2].position );
            m_debugInfo.fillrate += s_triangleArea( v[0].position, v[2].position, v[3].position );
            m_debugInfo.triangle += 2;
        }

        ++m_debugInfo.object;
    }

    void RenderEngine::addRenderQuad( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * _bb )
    {
        std::uint32_t indexCount = (_vertexCount / 4) * 6;

        if( indexCount > RENDER_MAX_QUAD_INDICES )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::addRenderQuad count %d > max count %d"
                , indexCount
                , RENDER_MAX_QUAD_INDICES
                );

            return;
        }

        RenderServiceInterface * service = this;
        service->renderObject2D( _viewport, _camera, _material, _vertices, _vertexCount, m_quadIndices, indexCount, _bb );
    }

    void RenderEngine::addRenderLine( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * _bb )
    {
        if( _vertexCount > RENDER_MAX_LINE_VERTICES )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::addRenderLine count %d > max count %d"
                , _vertexCount
                , RENDER_MAX_LINE_VERTICES
                );

            return;
        }

        RenderServiceInterface * service = this;
        service->renderObject2D( _viewport, _camera, _material, _vertices, _vertexCount, m_lineIndices, _vertexCount, _bb );
    }

    void RenderEngine::setDebugMaterial( const RenderMaterialInterfacePtr & _debugMaterial )
    {
        m_debugMaterial = _debugMaterial;
    }

    const RenderMaterialInterfacePtr & RenderEngine::getDebugMaterial() const
    {
        return m_debugMaterial;
    }

    RenderVertex2D * RenderEngine::getDebugRenderVertex2D( std::uint32_t _count )
    {
        if( s_fits( m_debugVertexCount, _count, RENDER_MAX_DEBUG_VERTICES ) == false )
        {
            return nullptr;
        }

        RenderVertex2D * vertices = m_debugVertices + m_debugVertexCount;
        m_debugVertexCount += _count;

        return vertices;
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

        m_windowCreated = m_renderSystem->createRenderWindow( m_windowResolution, _bits, m_fullscreen, _windowHandle, m_vsync, _option1, _option2 );

        if( m_windowCreated == false )
        {
            return false;
        }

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

        this->restoreRenderSystemStates_();
        this->bind2DVertexBuffer_();

        return true;
    }

    RenderTextureInterfacePtr RenderEngine::createSolidTexture_( const char * _method, const unsigned char _pixels[4][3] )
    {
        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );

        RenderTextureInterfacePtr texture = textureService->createTexture( 1, 2, 2, 3, 1, PF_UNKNOWN );

        if( texture == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderTextureManager::%s invalid create null texture %d:%d"
                , _method
                , 2
                , 2
                );

            return nullptr;
        }

        std::int32_t pitch = 0;
        unsigned char * data = texture->lock( &pitch, 0, Rect( 0, 0, 2, 2 ), false );

        if( data == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderTextureManager::%s invalid lock null texture %d:%d"
                , _method
                , 2
                , 2
                );

            return nullptr;
        }

        // Written pixel by pixel in the device image's own width, so that a four-byte format is
        // filled as completely as a three-byte one, its fourth byte opaque.
        std::uint32_t channels = texture->getImage()->getChannels();

        for( std::uint32_t row = 0; row != 2; ++row )
        {
            unsigned char * line = data + row * pitch;

            for( std::uint32_t column = 0; column != 2; ++column )
            {
                const unsigned char * pixel = _pixels[row * 2 + column];
                unsigned char * out = line + column * channels;

                for( std::uint32_t channel = 0; channel != channels; ++channel )
                {
                    out[channel] = channel < 3 ? pixel[channel] : 255;
                }
            }
        }

        texture->unlock( 0 );

        return texture;
    }

    bool RenderEngine::createNullTexture_()
    {
        // Blue, green / red, black in blue, green, red byte order.
        static const unsigned char pixels[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};

        RenderTextureInterfacePtr texture = this->createSolidTexture_( "createNullTexture_", pixels );

        if( texture == nullptr )
        {
            return false;
        }

        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );
        textureService->cacheFileTexture( tessel::const_string::none(), Helper::stringizeString( m_serviceProvider, "__null__", 8 ), texture );

        m_nullTexture = texture;

        return true;
    }

    bool RenderEngine::createWhitePixelTexture_()
    {
        static const unsigned char pixels[4][3] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};

        RenderTextureInterfacePtr texture = this->createSolidTexture_( "createWhitePixelTexture_", pixels );

        if( texture == nullptr )
        {
            return false;
        }

        RenderTextureServiceInterface * textureService = Helper::getService<RenderTextureServiceInterface>( m_serviceProvider );
        textureService->cacheFileTexture( tessel::const_string::none(), Helper::stringizeString( m_serviceProvider, "WhitePixel", 10 ), texture );

        m_whitePixelTexture = texture;

        return true;
    }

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
        m_renderObjectCount = 0;
        m_renderPassCount = 0;
        m_debugVertexCount = 0;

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

        return m_renderSystem->beginScene();
    }

    void RenderEngine::endScene()
    {
        m_debugInfo.batch = 0;

        // Such a frame is still drawn, in as many fills of the buffers as it needs.
        if( m_renderVertexCount >= m_maxVertices )
        {
            LOGGER_MESSAGE( m_serviceProvider )("RenderEngine::makeBatches_: vertex buffer overflow");
        }

        if( m_renderIndexCount >= m_maxIndices )
        {
            LOGGER_MESSAGE( m_serviceProvider )("RenderEngine::makeBatches_: indices buffer overflow");
        }

        if( m_renderVertexCount != 0 && m_renderIndexCount != 0 && m_renderPassCount != 0 )
        {
            m_debugInfo.dips = 0;

            FillCursor from{0, m_renderPasses[0].beginObject};

            while( from.pass < m_renderPassCount )
            {
                FillCursor to;
                if( this->makeBatches_( from, to ) == false )
                {
                    break;
                }

                std::uint32_t lastPass = std::min( to.pass, m_renderPassCount - 1 );

                for( std::uint32_t passIndex = from.pass; passIndex <= lastPass; ++passIndex )
                {
                    RenderPass & pass = m_renderPasses[passIndex];

                    std::uint32_t beginObject = passIndex == from.pass ? from.object : pass.beginObject;
                    std::uint32_t endObject = passIndex == to.pass ? to.object : pass.beginObject + pass.countObject;

                    if( beginObject < endObject )
                    {
                        this->renderPass_( pass, beginObject, endObject );
                    }
                }

                from = to;
            }
        }

        m_renderSystem->endScene();
    }

    std::uint32_t RenderEngine::vertexFillCapacity_() const
    {
        return std::min( m_maxVertices, s_addressableVertices );
    }

    bool RenderEngine::makeBatches_( const FillCursor & _from, FillCursor & _to )
    {
        BufferFill fill;
        fill.vertexCapacity = std::min( m_renderVertexCount, this->vertexFillCapacity_() );
        fill.indexCapacity = std::min( m_renderIndexCount, m_maxIndices );
        fill.vertexPosition = 0;
        fill.indexPosition = 0;

        fill.vertexData = static_cast<RenderVertex2D *>(m_renderSystem->lockVertexBuffer( m_vbHandle2D, 0, fill.vertexCapacity * RENDER_VERTEX2D_STRIDE, BLF_LOCK_DISCARD ));

        if( fill.vertexData == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::makeBatches_: failed to lock vertex buffer");

            return false;
        }

        fill.indexData = static_cast<RenderIndices2D *>(m_renderSystem->lockIndexBuffer( m_ibHandle2D, 0, fill.indexCapacity * sizeof( RenderIndices2D ), BLF_LOCK_NONE ));

        if( fill.indexData == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::makeBatches_: failed to lock indices buffer");

            // Left locked, the vertex buffer could not be drawn from nor locked again.
            m_renderSystem->unlockVertexBuffer( m_vbHandle2D );

            return false;
        }

        _to.pass = m_renderPassCount;
        _to.object = 0;

        for( std::uint32_t passIndex = _from.pass; passIndex != m_renderPassCount; ++passIndex )
        {
            RenderPass & pass = m_renderPasses[passIndex];

            std::uint32_t beginObject = passIndex == _from.pass ? _from.object : pass.beginObject;

            std::uint32_t stopObject = 0;
            if( this->insertRenderObjects_( pass, beginObject, fill, stopObject ) == false )
            {
                _to.pass = passIndex;
                _to.object = stopObject;

                break;
            }
        }

        if( m_renderSystem->unlockIndexBuffer( m_ibHandle2D ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::makeBatches_: failed to unlock indices buffer");

            m_renderSystem->unlockVertexBuffer( m_vbHandle2D );

            return false;
        }

        if( m_renderSystem->unlockVertexBuffer( m_vbHandle2D ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::makeBatches_: failed to unlock vertex buffer");

            return false;
        }

        return true;
    }

    bool RenderEngine::insertRenderObject_( const RenderObject & _object, BufferFill & _fill ) const
    {
        if( s_fits( _fill.vertexPosition, _object.vertexCount, _fill.vertexCapacity ) == false
            || s_fits( _fill.indexPosition, _object.indexCount, _fill.indexCapacity ) == false )
        {
            return false;
        }

        std::memcpy( _fill.vertexData + _fill.vertexPosition, _object.vertexData, _object.vertexCount * sizeof( RenderVertex2D ) );

        RenderIndices2D * indices = _fill.indexData + _fill.indexPosition;
        RenderIndices2D offset = static_cast<RenderIndices2D>(_fill.vertexPosition);

        for( std::uint32_t index = 0; index != _object.indexCount; ++index )
        {
            indices[index] = static_cast<RenderIndices2D>(_object.indexData[index] + offset);
        }

        return true;
    }

    bool RenderEngine::insertRenderObjects_( RenderPass & _pass, std::uint32_t _beginObject, BufferFill & _fill, std::uint32_t & _stopObject )
    {
        std::uint32_t endObject = _pass.beginObject + _pass.countObject;

        for( std::uint32_t objectIndex = _beginObject; objectIndex != endObject; ++objectIndex )
        {
            RenderObject & object = m_renderObjects[objectIndex];

            if( object.vertexCount == 0 )
            {
                continue;
            }

            if( this->insertRenderObject_( object, _fill ) == false )
            {
                bool emptyFill = _fill.vertexPosition == 0 && _fill.indexPosition == 0;

                if( emptyFill == false )
                {
                    // The next fill goes on from here.
                    _stopObject = objectIndex;

                    return false;
                }

                if( object.vertexCount > _fill.vertexCapacity )
                {
                    LOGGER_ERROR( m_serviceProvider )("RenderEngine::insertRenderObject_ vertex buffer overrlow!");
                }
                else
                {
                    LOGGER_ERROR( m_serviceProvider )("RenderEngine::insertRenderObject_ indices buffer overrlow!");
                }

                // Larger than the whole buffer: this one object cannot be drawn, the rest can.
                object.vertexCount = 0;
                object.indexCount = 0;
                object.material = nullptr;

                continue;
            }

            object.minIndex = _fill.vertexPosition;
            object.startIndex = _fill.indexPosition;
            object.batchVertexCount = object.vertexCount;
            object.batchIndexCount = object.indexCount;

            _fill.vertexPosition += object.vertexCount;
            _fill.indexPosition += object.indexCount;

            object.vertexCount = 0;
            object.indexCount = 0;

            if( m_batchMode == 1 || m_batchMode == 2 )
            {
                this->mergeFollowing_( _pass, object, _fill );
            }

            if( m_batchMode == 2 && _pass.orthogonal == true )
            {
                this->mergeNonOverlapping_( _pass, object, _fill );
            }
        }

        return true;
    }

    void RenderEngine::mergeObject_( RenderObject & _head, RenderObject & _object, BufferFill & _fill )
    {
        _head.batchVertexCount += _object.vertexCount;
        _head.batchIndexCount += _object.indexCount;

        _fill.vertexPosition += _object.vertexCount;
        _fill.indexPosition += _object.indexCount;

        _object.material = nullptr;
        _object.vertexCount = 0;
        _object.indexCount = 0;
        _object.batchVertexCount = 0;
        _object.batchIndexCount = 0;

        ++m_debugInfo.batch;
    }

    void RenderEngine::mergeFollowing_( RenderPass & _pass, RenderObject & _head, BufferFill & _fill )
    {
        RenderObject * end = m_renderObjects + _pass.beginObject + _pass.countObject;

        for( RenderObject * object = &_head + 1; object != end; ++object )
        {
            if( object->vertexCount == 0 || object->indexCount == 0 )
            {
                continue;
            }

            if( object->material != _head.material )
            {
                break;
            }

            if( this->insertRenderObject_( *object, _fill ) == false )
            {
                break;
            }

            this->mergeObject_( _head, *object, _fill );
        }
    }

    void RenderEngine::mergeNonOverlapping_( RenderPass & _pass, RenderObject & _head, BufferFill & _fill )
    {
        RenderObject * last = _pass.materialEnd[_head.material->getId() % RENDER_MATERIAL_SLOTS];

        if( last == nullptr || last <= &_head )
        {
            return;
        }

        for( RenderObject * candidate = &_head + 1; candidate < last; ++candidate )
        {
            if( candidate->vertexCount == 0 || candidate->material != _head.material )
            {
                continue;
            }

            for( RenderObject * between = &_head + 1; between != candidate; ++between )
            {
                if( between->vertexCount == 0 )
                {
                    continue;
                }

                if( s_isApart( between->bbox, candidate->bbox ) == false )
                {
                    return;
                }
            }

            if( this->insertRenderObject_( *candidate, _fill ) == false )
            {
                return;
            }

            this->mergeObject_( _head, *candidate, _fill );
        }
    }

    void RenderEngine::renderPass_( RenderPass & _pass, std::uint32_t _beginObject, std::uint32_t _endObject )
    {
        const tessel::const_string & renderTarget = _pass.camera->getRenderTarget();

        if( renderTarget.size() != 0 && renderTarget != m_currentRenderTarget )
        {
            m_currentRenderTarget = renderTarget;

            m_renderSystem->setRenderTarget( nullptr, true );
        }

        Viewport renderViewport;
        this->calcRenderViewport_( _pass.viewport->getViewport(), renderViewport );
        m_renderSystem->setViewport( renderViewport );

        m_renderSystem->setWorldMatrix( _pass.camera->getCameraWorldMatrix() );
        m_renderSystem->setModelViewMatrix( _pass.camera->getCameraViewMatrix() );
        m_renderSystem->setProjectionMatrix( _pass.camera->getCameraProjectionMatrix() );

        for( std::uint32_t objectIndex = _beginObject; objectIndex != _endObject; ++objectIndex )
        {
            RenderObject & object = m_renderObjects[objectIndex];

            if( object.batchIndexCount == 0 )
            {
                continue;
            }

            this->updateMaterial_( object );

            if( object.indexBuffer != m_currentIndexBuffer || object.baseVertexIndex != m_currentBaseVertexIndex )
            {
                m_currentIndexBuffer = object.indexBuffer;
                m_currentBaseVertexIndex = object.baseVertexIndex;

                m_renderSystem->setIndexBuffer( m_currentIndexBuffer, m_currentBaseVertexIndex );
            }

            if( object.vertexBuffer != m_currentVertexBuffer )
            {
                m_currentVertexBuffer = object.vertexBuffer;

                m_renderSystem->setVertexBuffer( m_currentVertexBuffer );
            }

            m_renderSystem->drawIndexedPrimitive( object.material->getPrimitiveType()
                , object.baseVertexIndex
                , object.minIndex
                , object.batchVertexCount
                , object.startIndex
                , object.batchIndexCount
                );

            object.material = nullptr;
            object.batchIndexCount = 0;

            ++m_debugInfo.dips;
        }
    }

    void RenderEngine::calcRenderViewport_( const Viewport & _viewport, Viewport & _renderViewport ) const
    {
        float scaleX = m_renderViewport.getWidth() / float( m_contentResolution.getWidth() );
        float scaleY = m_renderViewport.getHeight() / float( m_contentResolution.getHeight() );

        Viewport viewport( m_renderViewport.begin.x + _viewport.begin.x * scaleX
            , m_renderViewport.begin.y + _viewport.begin.y * scaleY
            , m_renderViewport.begin.x + _viewport.end.x * scaleX
            , m_renderViewport.begin.y + _viewport.end.y * scaleY
            );

        float x = std::floor( viewport.begin.x + 0.5f );
        float y = std::floor( viewport.begin.y + 0.5f );
        float w = std::floor( viewport.getWidth() + 0.5f );
        float h = std::floor( viewport.getHeight() + 0.5f );

        float windowWidth = float( m_windowResolution.getWidth() );
        float windowHeight = float( m_windowResolution.getHeight() );

        if( x >= windowWidth || y >= windowHeight || x + w <= 0.f || y + h <= 0.f )
        {
            _renderViewport = Viewport( 0.f, 0.f, 0.f, 0.f );

            return;
        }

        if( x < 0.f )
        {
            viewport.begin.x = 0.f;
        }

        if( x + w > windowWidth )
        {
            viewport.end.x = windowWidth;
        }

        if( y < 0.f )
        {
            viewport.begin.y = 0.f;
        }

        if( y + h > windowHeight )
        {
            viewport.end.y = windowHeight;
        }

        _renderViewport = viewport;
    }

    void RenderEngine::updateMaterial_( const RenderObject & _object )
    {
        const RenderMaterialInterfacePtr & material = _object.material;

        std::uint32_t materialId = material->getId();

        if( materialId == m_currentMaterialId )
        {
            return;
        }

        m_currentMaterialId = materialId;

        std::uint32_t textureCount = std::min( material->getTextureCount(), RENDER_STAGE_TEXTURE_COUNT );

        if( textureCount < m_currentTextureStages )
        {
            for( std::uint32_t stage = textureCount; stage != m_currentTextureStages; ++stage )
            {
                this->restoreTextureStage_( stage );
            }
        }

        if( textureCount != m_currentTextureStages )
        {
            // The stages just enabled or reset must be compared with the stage again, even when
            // the stage itself is the one applied last.
            m_currentStage = nullptr;
        }

        m_currentTextureStages = textureCount;

        for( std::uint32_t stage = 0; stage != textureCount; ++stage )
        {
            const RenderTextureInterfacePtr & texture = material->getTexture( stage );

            if( texture != nullptr )
            {
                m_renderSystem->setTexture( stage, texture->getImage() );
            }
            else if( m_nullTexture != nullptr )
            {
                m_renderSystem->setTexture( stage, m_nullTexture->getImage() );
            }
            else
            {
                m_renderSystem->setTexture( stage, nullptr );
            }
        }

        this->updateStage_( material->getStage() );
    }

    void RenderEngine::updateStage_( const RenderStage * _stage )
    {
        if( _stage == m_currentStage || _stage == nullptr )
        {
            return;
        }

        m_currentStage = _stage;

        for( std::uint32_t index = 0; index != m_currentTextureStages; ++index )
        {
            const RenderTextureStage & stage = _stage->textureStages[index];
            RenderTextureStage & cache = m_textureStages[index];

            if( cache.addressU != stage.addressU || cache.addressV != stage.addressV )
            {
                cache.addressU = stage.addressU;
                cache.addressV = stage.addressV;

                m_renderSystem->setTextureAddressing( index, stage.addressU, stage.addressV );
            }

            if( cache.colorOp != stage.colorOp || cache.colorArg1 != stage.colorArg1 || cache.colorArg2 != stage.colorArg2 )
            {
                cache.colorOp = stage.colorOp;
                cache.colorArg1 = stage.colorArg1;
                cache.colorArg2 = stage.colorArg2;

                m_renderSystem->setTextureStageColorOp( index, stage.colorOp, stage.colorArg1, stage.colorArg2 );
            }

            if( cache.alphaOp != stage.alphaOp || cache.alphaArg1 != stage.alphaArg1 || cache.alphaArg2 != stage.alphaArg2 )
            {
                cache.alphaOp = stage.alphaOp;
                cache.alphaArg1 = stage.alphaArg1;
                cache.alphaArg2 = stage.alphaArg2;

                m_renderSystem->setTextureStageAlphaOp( index, stage.alphaOp, stage.alphaArg1, stage.alphaArg2 );
            }

            if( cache.texCoordIndex != stage.texCoordIndex )
            {
                cache.texCoordIndex = stage.texCoordIndex;

                m_renderSystem->setTextureStageTexCoordIndex( index, stage.texCoordIndex );
            }
        }

        if( m_depthBufferWriteEnable != _stage->depthBufferWriteEnable )
        {
            m_depthBufferWriteEnable = _stage->depthBufferWriteEnable;

            m_renderSystem->setDepthBufferWriteEnable( m_depthBufferWriteEnable );
        }

        if( m_alphaTestEnable != _stage->alphaTestEnable )
        {
            m_alphaTestEnable = _stage->alphaTestEnable;

            m_renderSystem->setAlphaTestEnable( m_alphaTestEnable );
        }

        if( m_alphaBlendEnable != _stage->alphaBlendEnable )
        {
            m_alphaBlendEnable = _stage->alphaBlendEnable;

            m_renderSystem->setAlphaBlendEnable( m_alphaBlendEnable );
        }

        if( m_currentBlendSrc != _stage->blendSrc )
        {
            m_currentBlendSrc = _stage->blendSrc;

            m_renderSystem->setSrcBlendFactor( m_currentBlendSrc );
        }

        if( m_currentBlendDst != _stage->blendDst )
        {
            m_currentBlendDst = _stage->blendDst;

            m_renderSystem->setDstBlendFactor( m_currentBlendDst );
        }
    }

    void RenderEngine::restoreTextureStage_( std::uint32_t _stage )
    {
        m_textureStages[_stage] = RenderTextureStage();

        m_renderSystem->setTexture( _stage, nullptr );
        m_renderSystem->setTextureAddressing( _stage, TAM_CLAMP, TAM_CLAMP );
        m_renderSystem->setTextureStageColorOp( _stage, TOP_DISABLE, TARG_TEXTURE, TARG_DIFFUSE );
        m_renderSystem->setTextureStageAlphaOp( _stage, TOP_DISABLE, TARG_TEXTURE, TARG_DIFFUSE );
        m_renderSystem->setTextureStageTexCoordIndex( _stage, 0 );
        m_renderSystem->setTextureMatrix( _stage, nullptr );
    }

    void RenderEngine::restoreRenderSystemStates_()
    {
        m_renderSystem->setVertexBuffer( m_currentVertexBuffer );
        m_renderSystem->setIndexBuffer( m_currentIndexBuffer, m_currentBaseVertexIndex );
        m_renderSystem->setVertexDeclaration( RENDER_VERTEX2D_STRIDE, RENDER_VERTEX2D_FORMAT );

        mt::mat4f identity;
        mt::ident_m4( identity );

        m_renderSystem->setProjectionMatrix( identity );
        m_renderSystem->setModelViewMatrix( identity );
        m_renderSystem->setWorldMatrix( identity );

        m_renderSystem->setCullMode( CM_CULL_NONE );
        m_renderSystem->setFillMode( FM_SOLID );
        m_renderSystem->setDepthBufferTestEnable( false );
        m_renderSystem->setDepthBufferWriteEnable( m_depthBufferWriteEnable );
        m_renderSystem->setDepthBufferCmpFunc( CMPF_LESS_EQUAL );
        m_renderSystem->setAlphaTestEnable( m_alphaTestEnable );
        m_renderSystem->setAlphaBlendEnable( m_alphaBlendEnable );
        m_renderSystem->setAlphaCmpFunc( CMPF_GREATER_EQUAL, 1 );
        m_renderSystem->setLightingEnable( false );

        LOGGER_INFO( m_serviceProvider )("RenderEngine::restoreRenderSystemStates_ texture stages %d"
            , RENDER_STAGE_TEXTURE_COUNT
            );

        for( std::uint32_t index = 0; index != RENDER_STAGE_TEXTURE_COUNT; ++index )
        {
            const RenderTextureStage & stage = m_textureStages[index];

            m_renderSystem->setTextureAddressing( index, stage.addressU, stage.addressV );
            m_renderSystem->setTextureStageColorOp( index, stage.colorOp, stage.colorArg1, stage.colorArg2 );
            m_renderSystem->setTextureStageAlphaOp( index, stage.alphaOp, stage.alphaArg1, stage.alphaArg2 );
            m_renderSystem->setTextureStageTexCoordIndex( index, stage.texCoordIndex );
            m_renderSystem->setTextureStageFilter( index, TFT_MIPMAP, TF_NONE );
            m_renderSystem->setTextureStageFilter( index, TFT_MAGNIFICATION, TF_LINEAR );
            m_renderSystem->setTextureStageFilter( index, TFT_MINIFICATION, TF_LINEAR );
            m_renderSystem->setTextureMatrix( index, nullptr );
        }

        m_renderSystem->setSrcBlendFactor( m_currentBlendSrc );
        m_renderSystem->setDstBlendFactor( m_currentBlendDst );
    }

    bool RenderEngine::recreate2DBuffers_()
    {
        if( m_ibHandle2D != 0 )
        {
            m_renderSystem->releaseIndexBuffer( m_ibHandle2D );

            if( m_currentIndexBuffer == m_ibHandle2D )
            {
                m_currentIndexBuffer = 0;
            }

            m_ibHandle2D = 0;
        }

        m_ibHandle2D = m_renderSystem->createIndexBuffer( m_maxIndices, false );

        if( m_ibHandle2D != 0 )
        {
            if( m_vbHandle2D != 0 )
            {
                m_renderSystem->releaseVertexBuffer( m_vbHandle2D );

                if( m_currentVertexBuffer == m_vbHandle2D )
                {
                    m_currentVertexBuffer = 0;
                }

                m_vbHandle2D = 0;
            }

            m_vbHandle2D = m_renderSystem->createVertexBuffer( m_maxVertices, RENDER_VERTEX2D_STRIDE, true );

            if( m_vbHandle2D != 0 )
            {
                return true;
            }
        }

        LOGGER_ERROR( m_serviceProvider )("RenderEngine::recreate2DBuffers_: can't create index buffer for %d indicies"
            , m_maxIndices
            );

        return false;
    }

    void RenderEngine::bind2DVertexBuffer_()
    {
        if( m_currentVertexBuffer != m_vbHandle2D )
        {
            m_currentVertexBuffer = m_vbHandle2D;

            m_renderSystem->setVertexBuffer( m_currentVertexBuffer );
        }

        if( m_currentVertexDeclaration != RENDER_VERTEX2D_FORMAT )
        {
            m_currentVertexDeclaration = RENDER_VERTEX2D_FORMAT;

            m_renderSystem->setVertexDeclaration( RENDER_VERTEX2D_STRIDE, RENDER_VERTEX2D_FORMAT );
        }
    }

    void RenderEngine::swapBuffers()
    {
        m_renderSystem->swapBuffers();

        ++m_debugInfo.frameCount;
    }

    bool RenderEngine::passTextureImage( const RenderTextureInterfacePtr & _texture, std::uint32_t _value )
    {
        if( _texture == nullptr )
        {
            return false;
        }

        return m_renderSystem->passTextureImage( _texture->getImage(), _value );
    }

    void RenderEngine::setVSync( bool _vsync )
    {
        if( m_vsync == _vsync )
        {
            return;
        }

        m_vsync = _vsync;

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

        if( _target != nullptr )
        {
            image = _target->getImage();
        }

        m_renderSystem->setRenderTarget( image, _clear );

        this->restoreRenderSystemStates_();
    }

    void RenderEngine::enableDebugMode( bool _enable )
    {
        m_debugMode = _enable;
    }

    void RenderEngine::onWindowClose()
    {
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
        m_debugInfo.frameCount = 0;
    }

    void RenderEngine::onRenderSystemDeviceLost()
    {
        LOGGER_MESSAGE( m_serviceProvider )("RenderEngine::onRenderSystemDeviceLost");

        m_currentVertexBuffer = 0;
        m_currentIndexBuffer = 0;
    }

    bool RenderEngine::onRenderSystemDeviceRestored()
    {
        LOGGER_MESSAGE( m_serviceProvider )("RenderEngine::onRenderSystemDeviceRestored");

        if( this->recreate2DBuffers_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("RenderEngine::onRenderSystemDeviceRestored invalid recreate buffers");

            return false;
        }

        this->restoreRenderSystemStates_();
        this->bind2DVertexBuffer_();

        return true;
    }
}
