#pragma once

#include "Interface/Render/RenderSystemInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Tavik
{
    // An image in plain memory, as a render system would hand one out. Level 0 is pixels, rows
    // pitch bytes apart; the levels below it lie in lowerLevels, each with rows of its own width.
    // A level has room for its pixels or for the blocks of its format, whichever is more.
    class RecordingImage
        : public RenderImageInterface
    {
    public:
        // Size, level count and format fix all of the image's memory at construction; nothing
        // resizes it later.
        RecordingImage( std::uint32_t _id, std::uint32_t _mode, std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format );

    public:
        void destroy() override;

    public:
        std::uint32_t getMode() const override;
        std::uint32_t getWidth() const override;
        std::uint32_t getHeight() const override;
        std::uint32_t getChannels() const override;
        std::uint32_t getDepth() const override;
        PixelFormat getPixelFormat() const override;

        void * lock( std::int32_t * _pitch, std::uint32_t _level, const Rect & _rect, bool _readOnly ) override;
        bool unlock( std::uint32_t _level ) override;

    public:
        // Unique among the images and buffers of one render system; recorded lines such as
        // "setTexture 0 image 3" show this number.
        std::uint32_t id;
        // Bytes per row of level 0, width × channels, whatever the pixel format.
        std::uint32_t pitch;
        std::vector<unsigned char> pixels;
        // Index n holds level n + 1; there are at most 31 entries.
        std::vector<std::vector<unsigned char>> lowerLevels;
        // When set, every lock returns null. The render system's reset does not clear it.
        bool failLock = false;

    protected:
        // 0 from createImage, 1 from createDynamicImage, 2 from createRenderTargetImage.
        std::uint32_t m_mode;
        std::uint32_t m_width;
        std::uint32_t m_height;
        std::uint32_t m_channels;
        std::uint32_t m_depth;
        PixelFormat m_format;
    };

    // A render system that draws nothing and writes down every call with its arguments, one
    // line each ("setTexture 0 image 3"), and keeps its buffers in memory so the copied
    // vertices and indices can be read back.
    class RecordingRenderSystem
        : public ServiceBase<RenderSystemInterface>
    {
    public:
        RecordingRenderSystem();
        ~RecordingRenderSystem() override;

    public:
        // Forgets the recorded calls, keeps buffers and images.
        void clearCalls();
        // Forgets the calls and turns every failure switch off.
        void reset();
        // The recorded lines starting with _prefix.
        std::vector<std::string> calls( const std::string & _prefix = std::string() ) const;

        // One entry per drawIndexedPrimitive, copied at the call, so later writes to the buffers
        // do not change it.
        struct Draw
        {
            std::uint32_t primitive;
            std::uint32_t minIndex;
            std::uint32_t vertexCount;
            std::uint32_t startIndex;
            std::uint32_t indexCount;
            // The vertex and index buffers' contents at the draw.
            std::vector<unsigned char> vertices;
            // Copied from index 0 rather than from startIndex, up to startIndex + indexCount
            // entries.
            std::vector<std::uint16_t> indices;
        };

        // Cleared together with the recorded lines by clearCalls and reset.
        std::vector<Draw> draws;

        // Switches: which calls fail.
        bool failCreateWindow = false;
        bool failBeginScene = false;
        bool failCreateIndexBuffer = false;
        bool failCreateVertexBuffer = false;
        bool failLockVertexBuffer = false;
        bool failLockIndexBuffer = false;
        bool failUnlockIndexBuffer = false;
        bool failUnlockVertexBuffer = false;
        bool failCreateImage = false;
        // Formats that the image makers accept and supportTextureFormat reports. reset restores
        // the four defaults.
        std::set<PixelFormat> supportedFormats;

        // Set through setRenderSystemListener; told of a device restore after changeWindowMode and
        // setVSync.
        RenderSystemListener * listener = nullptr;

        // How many vertex and index buffers are locked now.
        std::uint32_t lockedBuffers() const;
        // Buffers created and not yet released.
        std::uint32_t liveVertexBuffers() const;
        std::uint32_t liveIndexBuffers() const;

    public:
        bool initialize() override;
        void finalize() override;

        void setRenderSystemListener( RenderSystemListener * _listener ) override;

        bool createRenderWindow( const Resolution & _resolution, std::uint32_t _bits, bool _fullscreen, HWND _window, bool _waitForVSync, std::int32_t _option1, std::int32_t _option2 ) override;

        void makeProjectionOrthogonal( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far ) override;
        void makeProjectionFrustum( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far ) override;
        void makeProjectionPerspective( mt::mat4f & _out, float _fovY, float _aspect, float _near, float _far ) override;
        void makeViewMatrixFromViewport( mt::mat4f & _out, const Viewport & _viewport ) override;
        void makeViewMatrixLookAt( mt::mat4f & _out, const mt::vec3f & _eye, const mt::vec3f & _dir, const mt::vec3f & _up, float _sign ) override;

        bool passTextureImage( const RenderImageInterfacePtr & _image, std::uint32_t _value ) override;

        void setProjectionMatrix( const mt::mat4f & _projection ) override;
        void setModelViewMatrix( const mt::mat4f & _view ) override;
        void setWorldMatrix( const mt::mat4f & _world ) override;
        void setTextureMatrix( std::uint32_t _stage, const float * _matrix ) override;

        VBHandle createVertexBuffer( std::uint32_t _vertexCount, std::uint32_t _vertexSize, bool _dynamic ) override;
        void releaseVertexBuffer( VBHandle _handle ) override;
        void * lockVertexBuffer( VBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode ) override;
        bool unlockVertexBuffer( VBHandle _handle ) override;
        void setVertexBuffer( VBHandle _handle ) override;

        IBHandle createIndexBuffer( std::uint32_t _indexCount, bool _dynamic ) override;
        void releaseIndexBuffer( IBHandle _handle ) override;
        void * lockIndexBuffer( IBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode ) override;
        bool unlockIndexBuffer( IBHandle _handle ) override;
        void setIndexBuffer( IBHandle _handle, std::uint32_t _baseVertexIndex ) override;

        void setVertexDeclaration( std::uint32_t _vertexSize, std::uint32_t _vertexFormat ) override;

        RenderPixelShaderHandle createPixelShader( const void * _code, std::uint32_t _size ) override;
        bool setPixelShader( RenderPixelShaderHandle _shader ) override;

        void drawIndexedPrimitive( std::uint32_t _primitiveKind, std::uint32_t _baseVertexIndex, std::uint32_t _minIndex, std::uint32_t _vertexCount, std::uint32_t _startIndex, std::uint32_t _indexCount ) override;

        void setTexture( std::uint32_t _stage, const RenderImageInterfacePtr & _image ) override;
        void setTextureAddressing( std::uint32_t _stage, std::uint32_t _modeU, std::uint32_t _modeV ) override;
        void setTextureFactor( std::uint32_t _colour ) override;
        void setSrcBlendFactor( std::uint32_t _factor ) override;
        void setDstBlendFactor( std::uint32_t _factor ) override;
        void setCullMode( std::uint32_t _mode ) override;
        void setDepthBufferTestEnable( bool _enable ) override;
        void setDepthBufferWriteEnable( bool _enable ) override;
        void setDepthBufferCmpFunc( std::uint32_t _function ) override;
        void setFillMode( std::uint32_t _mode ) override;
        void setColorBufferWriteEnable( bool _red, bool _green, bool _blue, bool _alpha ) override;
        void setShadeType( std::uint32_t _type ) override;
        void setAlphaTestEnable( bool _enable ) override;
        void setAlphaBlendEnable( bool _enable ) override;
        void setAlphaCmpFunc( std::uint32_t _function, std::uint8_t _reference ) override;
        void setLightingEnable( bool _enable ) override;
        void setTextureStageColorOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 ) override;
        void setTextureStageAlphaOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 ) override;
        void setTextureStageTexCoordIndex( std::uint32_t _stage, std::uint32_t _index ) override;
        void setTextureStageFilter( std::uint32_t _stage, std::uint32_t _filterTarget, std::uint32_t _filter ) override;

        RenderImageInterfacePtr createImage( std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) override;
        RenderImageInterfacePtr createDynamicImage( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) override;
        RenderImageInterfacePtr createRenderTargetImage( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) override;

        bool beginScene() override;
        void endScene() override;
        void swapBuffers() override;
        void clearFrameBuffer( std::uint32_t _frameBufferTypes, std::uint32_t _colour, float _depth, std::uint32_t _stencil ) override;
        void setViewport( const Viewport & _viewport ) override;
        void changeWindowMode( const Resolution & _resolution, bool _fullscreen ) override;

        bool setRenderTarget( const RenderImageInterfacePtr & _image, bool _clear ) override;
        void resetRenderTarget() override;
        void notify() override;

        void setVSync( bool _vsync ) override;
        void clear( std::uint32_t _colour ) override;
        bool supportTextureFormat( PixelFormat _format ) override;

        void onWindowClose() override;

    protected:
        void record_( const std::string & _line );
        RenderImageInterfacePtr makeImage_( std::uint32_t _mode, std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format );
        // Resets the device as the real system does: the listener hears of it.
        void reset_();

    protected:
        // Memory and lock flag of one vertex or index buffer; it can hold only one lock at a time.
        struct Buffer
        {
            std::vector<unsigned char> data;
            bool locked = false;
        };

        // Every recorded line in call order, read through calls.
        std::vector<std::string> m_calls;
        // Keyed by handle. Index buffers use a separate map, but handles never clash because one
        // counter feeds both.
        std::map<std::uint32_t, Buffer> m_vertexBuffers;
        std::map<std::uint32_t, Buffer> m_indexBuffers;
        // Last handle or id handed out, shared by vertex buffers, index buffers and images.
        // Neither reset nor clearCalls sets it back, so ids are not reused after a release.
        std::uint32_t m_enumerator;
        // The handles currently bound, read at each draw; 0 until set.
        VBHandle m_vertexBuffer;
        IBHandle m_indexBuffer;
    };
}
