/*
 * Declares the render service and the two records its frame queue is built from. A RenderObject
 * points at caller-owned vertex and index arrays until a fill copies them. A RenderPass is a
 * contiguous range of m_renderObjects that shares one viewport and one camera. Queuing appends
 * objects and opens a new pass whenever the viewport or camera pointer changes; each pass also
 * keeps a pointer into m_renderObjects per material slot, so the object vector may only grow
 * through growRenderObjects_, which rebases those pointers. Filling runs through makeBatches_,
 * whose FillCursor records where a full buffer stopped so a later call can continue from the same
 * queue.
 */
#pragma once

#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Render/RenderSystemInterface.h"
#include "Interface/Render/RenderStage.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // One queued draw: the caller's vertices and indices, copied into the frame's buffers at
    // the end of the scene.
    struct RenderObject
    {
        // Compared by smart-pointer equality to decide merging; set to null once the object has
        // been merged into another or drawn.
        RenderMaterialInterfacePtr material;

        // Not owned: the caller's array is read only when insertRenderObject_ copies it, so it
        // must stay valid until then.
        const RenderVertex2D * vertexData = nullptr;
        // Set to 0 once the object is copied or merged, so every later fill loop skips it; an
        // empty object looks the same.
        std::uint32_t vertexCount = 0;

        // Indices count from the object's own first vertex; the fill adds the object's vertex
        // position to each one.
        const RenderIndices2D * indexData = nullptr;
        std::uint32_t indexCount = 0;

        // Vertex position in the filled buffer where this object's vertices start; passed to the
        // draw call as its minimum index.
        std::uint32_t minIndex = 0;
        // Position in the filled index buffer of the object's first index.
        std::uint32_t startIndex = 0;

        // The object's own counts plus those of every object merged into it; zero means the object
        // draws nothing.
        std::uint32_t batchVertexCount = 0;
        std::uint32_t batchIndexCount = 0;

        // Set to the engine's 2D buffers when queued; renderPass_ compares them with the cached
        // current buffers.
        IBHandle indexBuffer = 0;
        VBHandle vertexBuffer = 0;

        // Queued as 0; sent with the index buffer and to the draw call.
        std::uint32_t baseVertexIndex = 0;

        // In orthogonal passes, the box used for culling and for the overlap test of
        // mergeNonOverlapping_; otherwise the zero box.
        mt::box2f bbox;
    };

    // The queue starts with room for this many objects and passes a frame, and grows when a
    // frame needs more, keeping the room for the frames after it.
    static constexpr std::uint32_t RENDER_RESERVED_OBJECTS = 8000;
    static constexpr std::uint32_t RENDER_RESERVED_PASSES = 200;
    // Far above any game's frame: only a runaway script meets these, and what lies beyond is
    // refused.
    static constexpr std::uint32_t RENDER_MAX_OBJECTS = 1000000;
    static constexpr std::uint32_t RENDER_MAX_PASSES = 10000;
    // addRenderQuad indexes six entries of m_quadIndices per quad, so it refuses more than this
    // many quads.
    static constexpr std::uint32_t RENDER_MAX_QUADS = 2000;
    static constexpr std::uint32_t RENDER_MAX_QUAD_INDICES = RENDER_MAX_QUADS * 6;
    // Lines use one entry of m_lineIndices per vertex.
    static constexpr std::uint32_t RENDER_MAX_LINE_VERTICES = 4000;
    // Size of m_debugVertices, the pool that getDebugRenderVertex2D hands out.
    static constexpr std::uint32_t RENDER_MAX_DEBUG_VERTICES = 8192;
    // Material ids share a slot modulo this count: ids 3 and 515 land in slot 3, and the slot
    // keeps whichever was queued last, so mergeNonOverlapping_ still checks each candidate's
    // material.
    static constexpr std::uint32_t RENDER_MATERIAL_SLOTS = 512;

    // Consecutive objects drawn with one viewport and one camera.
    struct RenderPass
    {
        // Index into m_renderObjects; a pass's objects are contiguous because a new pass starts at
        // the current object count.
        std::uint32_t beginObject = 0;
        // Counts only objects that survived culling.
        std::uint32_t countObject = 0;

        // Not owned; compared by pointer with m_lastViewport and m_lastCamera to decide whether a
        // new pass opens.
        const RenderViewportInterface * viewport = nullptr;
        const RenderCameraInterface * camera = nullptr;

        // The last object of each material id (modulo the slot count) queued in this pass.
        RenderObject * materialEnd[RENDER_MATERIAL_SLOTS] = {};

        // Read from the camera when the pass opens; it enables bounding-box culling and, in batch
        // mode 2, merging of non-overlapping objects.
        bool orthogonal = false;
    };

    // The render service: queues the frame's 2D geometry as render objects in passes, culls it
    // against orthogonal cameras, and at the end of the scene copies it into one vertex and one
    // index buffer, merging same-material objects into as few draw calls as the order allows.
    class RenderEngine
        : public ServiceBase<RenderServiceInterface>
    {
    public:
        RenderEngine();
        ~RenderEngine() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;

    public:
        bool initialize( std::uint32_t _maxVertices, std::uint32_t _maxIndices ) override;
        void finalize() override;

    public:
        void renderObject2D( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const RenderIndices2D * _indices, std::uint32_t _indexCount, const mt::box2f * _bb ) override;
        void addRenderQuad( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * _bb ) override;
        void addRenderLine( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, const RenderMaterialInterfacePtr & _material, const RenderVertex2D * _vertices, std::uint32_t _vertexCount, const mt::box2f * _bb ) override;

        void setDebugMaterial( const RenderMaterialInterfacePtr & _debugMaterial ) override;
        const RenderMaterialInterfacePtr & getDebugMaterial() const override;

        // Returns the next _count slots of m_debugVertices, or nullptr when they do not fit.
        RenderVertex2D * getDebugRenderVertex2D( std::uint32_t _count ) override;

        // Mode 1 merges each object with the following same-material objects; mode 2 also pulls
        // later non-overlapping objects forward in orthogonal passes; any other value leaves every
        // object its own draw call.
        void setBatchMode( std::uint32_t _mode ) override;
        std::uint32_t getBatchMode() const override;

    public:
        bool createRenderWindow( const Resolution & _windowResolution, const Resolution & _contentResolution, const Viewport & _renderViewport, std::uint32_t _bits, bool _fullscreen, HWND _windowHandle, std::int32_t _option1, std::int32_t _option2 ) override;
        void changeWindowMode( const Resolution & _windowResolution, const Resolution & _contentResolution, const Viewport & _renderViewport, bool _fullscreen ) override;

        void clear( std::uint32_t _colour ) override;
        bool beginScene() override;
        void endScene() override;
        void swapBuffers() override;

        bool passTextureImage( const RenderTextureInterfacePtr & _texture, std::uint32_t _value ) override;

        void setVSync( bool _vsync ) override;
        bool getVSync() const override;

        void notifyRenderSystem() override;

        void makeProjectionOrthogonal( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far ) override;
        void makeProjectionFrustum( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far ) override;
        void makeProjectionPerspective( mt::mat4f & _out, float _fovY, float _aspect, float _near, float _far ) override;
        void makeViewMatrixFromViewport( mt::mat4f & _out, const Viewport & _viewport ) override;
        void makeViewMatrixLookAt( mt::mat4f & _out, const mt::vec3f & _eye, const mt::vec3f & _dir, const mt::vec3f & _up, float _sign ) override;

        void setRenderTarget( const RenderTextureInterfacePtr & _target, bool _clear ) override;

        void enableDebugMode( bool _enable ) override;

        void onWindowClose() override;
        bool isWindowCreated() const override;

        const RenderDebugInfo & getDebugInfo() const override;
        void resetFrameCount() override;

    public:
        void onRenderSystemDeviceLost() override;
        bool onRenderSystemDeviceRestored() override;

    protected:
        void storeWindowMode_( const char * _method, const Resolution & _windowResolution, const Resolution & _contentResolution, const Viewport & _renderViewport, bool _fullscreen );

        bool createNullTexture_();
        bool createWhitePixelTexture_();
        RenderTextureInterfacePtr createSolidTexture_( const char * _method, const unsigned char _pixels[4][3] );

        void calcQuadSquare_( const RenderVertex2D * _vertices, std::uint32_t _vertexCount );

        void growRenderObjects_();
        void growRenderPasses_();
        void logRefusedObjects_();

    protected:
        // Where the filling of the buffers goes on: a pass and an object in it.
        struct FillCursor
        {
            // Index into m_renderPasses; equal to m_renderPassCount when every pass has been
            // filled.
            std::uint32_t pass;
            // Absolute index into m_renderObjects, not relative to the pass.
            std::uint32_t object;
        };

        // The positions and capacities of one fill of the two buffers.
        struct BufferFill
        {
            // Valid only while makeBatches_ holds the buffers locked.
            RenderVertex2D * vertexData;
            RenderIndices2D * indexData;
            std::uint32_t vertexCapacity;
            std::uint32_t indexCapacity;
            // Doubles as the offset added to the indices of the object being copied.
            std::uint32_t vertexPosition;
            std::uint32_t indexPosition;
        };

        // Returns false only when a lock or unlock fails; a full buffer still returns true, with
        // _to naming the first object left unfilled.
        bool makeBatches_( const FillCursor & _from, FillCursor & _to );
        bool insertRenderObjects_( RenderPass & _pass, std::uint32_t _beginObject, BufferFill & _fill, std::uint32_t & _stopObject );
        bool insertRenderObject_( const RenderObject & _object, BufferFill & _fill ) const;
        void mergeFollowing_( RenderPass & _pass, RenderObject & _head, BufferFill & _fill );
        void mergeNonOverlapping_( RenderPass & _pass, RenderObject & _head, BufferFill & _fill );
        void mergeObject_( RenderObject & _head, RenderObject & _object, BufferFill & _fill );

        void renderPass_( RenderPass & _pass, std::uint32_t _beginObject, std::uint32_t _endObject );

        void calcRenderViewport_( const Viewport & _viewport, Viewport & _renderViewport ) const;

        void updateMaterial_( const RenderObject & _object );
        void updateStage_( const RenderStage * _stage );
        void restoreTextureStage_( std::uint32_t _stage );
        void restoreRenderSystemStates_();
        void resetStateCache_();

        bool recreate2DBuffers_();
        void bind2DVertexBuffer_();

        std::uint32_t vertexFillCapacity_() const;

        // Whether _count more fit after _position within _capacity, without overflowing.
        static bool s_fits( std::uint32_t _position, std::uint32_t _count, std::uint32_t _capacity );

    protected:
        RenderSystemInterface * m_renderSystem;

        bool m_windowCreated;
        bool m_vsync;
        Resolution m_windowResolution;
        Resolution m_contentResolution;
        bool m_fullscreen;
        Viewport m_renderViewport;

        // renderPass_ switches targets only when the camera's target name differs from this.
        tessel::const_string m_currentRenderTarget;
        tessel::const_string m_renderTarget;

        RenderTextureInterfacePtr m_nullTexture;
        RenderTextureInterfacePtr m_whitePixelTexture;

        VBHandle m_vbHandle2D;
        IBHandle m_ibHandle2D;
        // Together with m_maxIndices, caps each fill; vertices are further capped at 65536 by
        // vertexFillCapacity_.
        std::uint32_t m_maxVertices;
        std::uint32_t m_maxIndices;
        // Sum of the vertex counts queued this frame after culling; makeBatches_ locks no more
        // than this.
        std::uint32_t m_renderVertexCount;
        std::uint32_t m_renderIndexCount;

        std::uint32_t m_batchMode;

        // The device-state cache: what was sent last.
        VBHandle m_currentVertexBuffer;
        // Index buffer and base vertex index are cached and sent together through setIndexBuffer.
        IBHandle m_currentIndexBuffer;
        std::uint32_t m_currentBaseVertexIndex;
        std::uint32_t m_currentVertexDeclaration;
        std::uint32_t m_currentTextureStages;
        RenderTextureStage m_textureStages[RENDER_STAGE_TEXTURE_COUNT];
        std::uint32_t m_currentMaterialId;
        const RenderStage * m_currentStage;
        std::uint32_t m_currentBlendSrc;
        std::uint32_t m_currentBlendDst;
        bool m_depthBufferWriteEnable;
        bool m_alphaTestEnable;
        bool m_alphaBlendEnable;

        typedef std::vector<RenderObject, tessel::stl_allocator<RenderObject>> TVectorRenderObjects;
        // The vector's size is its capacity; only the first m_renderObjectCount entries belong to
        // the frame, and entries past that are left over.
        TVectorRenderObjects m_renderObjects;
        std::uint32_t m_renderObjectCount;

        typedef std::vector<RenderPass, tessel::stl_allocator<RenderPass>> TVectorRenderPasses;
        TVectorRenderPasses m_renderPasses;
        // Like m_renderObjectCount, the used prefix of m_renderPasses; slots are reused rather
        // than reallocated.
        std::uint32_t m_renderPassCount;

        // What this frame refused at the bounds, said once at its end.
        std::uint32_t m_refusedObjects;
        // This one counts objects turned away because no new pass could open, while
        // m_refusedObjects counts those turned away at the object limit; logRefusedObjects_
        // reports both and clears them.
        std::uint32_t m_refusedPassObjects;

        // A new pass opens when either of these differs from the incoming call's viewport or
        // camera, so alternating A, B, A yields three passes.
        const RenderViewportInterface * m_lastViewport;
        const RenderCameraInterface * m_lastCamera;

        // Every queued quad points at this one array, so its contents must stay unchanged while
        // quads are queued.
        RenderIndices2D m_quadIndices[RENDER_MAX_QUAD_INDICES];
        // Every queued line points at this array, with one index per vertex.
        RenderIndices2D m_lineIndices[RENDER_MAX_LINE_VERTICES];

        RenderVertex2D m_debugVertices[RENDER_MAX_DEBUG_VERTICES];
        // Number of debug vertices already handed out this frame.
        std::uint32_t m_debugVertexCount;
        RenderMaterialInterfacePtr m_debugMaterial;
        bool m_debugMode;
        // Counters fed by the queue and the fill: merged objects, draw calls, area of triangle
        // lists, triangles and objects.
        RenderDebugInfo m_debugInfo;
    };
}
