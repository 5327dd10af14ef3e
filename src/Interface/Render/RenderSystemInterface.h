/*
 * Declares the abstract render device behind the render service, which its clients drive through
 * one interface. A client initializes it, creates the window, builds vertex and index buffers and
 * fills them through lock and unlock, then sets matrices, textures and fixed-function states
 * before drawIndexedPrimitive. Buffers cross as 32-bit handles and images as
 * RenderImageInterfacePtr. A listener set here hears when the device is lost and when it is
 * restored.
 */
#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Render/RenderImageInterface.h"
#include "Interface/Render/RenderPixelShaderInterface.h"
#include "Interface/Render/RenderSystemListener.h"
#include "Interface/Render/EBlendFactor.h"
#include "Interface/Render/EBufferLock.h"
#include "Interface/Render/ECompareFunction.h"
#include "Interface/Render/ECullMode.h"
#include "Interface/Render/EFillMode.h"
#include "Interface/Render/EPrimitiveType.h"
#include "Interface/Render/EShadeType.h"
#include "Interface/Render/ETextureAddressMode.h"
#include "Interface/Render/ETextureArgument.h"
#include "Interface/Render/ETextureFilter.h"
#include "Interface/Render/ETextureOp.h"

#include "Foundation/Math/mat4f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/PixelFormat.h"
#include "Foundation/Resolution.h"
#include "Foundation/Viewport.h"
#include "Host/HandleTypes.h"

#include <cstdint>

namespace Tavik
{
    // Vertex and index buffers cross to the render system's clients as handles; 0 names none.
    typedef std::uint32_t VBHandle;
    // This is the same integer type as VBHandle, so the compiler does not stop a vertex handle
    // from being passed where an index handle belongs.
    typedef std::uint32_t IBHandle;

    // The device behind the render service: states, buffers, images, matrices and frames.
    class RenderSystemInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "RenderSystem" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

        // The pointer is raw, and RenderSystemListener's destructor is protected, so the render
        // system can never delete the listener through it.
        virtual void setRenderSystemListener( RenderSystemListener * _listener ) = 0;

        // The bits and the two last values are not used by the Direct3D 9 render system.
        virtual bool createRenderWindow( const Resolution & _resolution, std::uint32_t _bits, bool _fullscreen, HWND _window, bool _waitForVSync, std::int32_t _option1, std::int32_t _option2 ) = 0;

        // Each make function writes a matrix into _out for the caller to hand to
        // setProjectionMatrix or setModelViewMatrix.
        virtual void makeProjectionOrthogonal( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far ) = 0;
        virtual void makeProjectionFrustum( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far ) = 0;
        virtual void makeProjectionPerspective( mt::mat4f & _out, float _fovY, float _aspect, float _near, float _far ) = 0;
        virtual void makeViewMatrixFromViewport( mt::mat4f & _out, const Viewport & _viewport ) = 0;
        virtual void makeViewMatrixLookAt( mt::mat4f & _out, const mt::vec3f & _eye, const mt::vec3f & _dir, const mt::vec3f & _up, float _sign ) = 0;

        // Hands an image to a render system that can take one as it is; false where none can.
        virtual bool passTextureImage( const RenderImageInterfacePtr & _image, std::uint32_t _value ) = 0;

        virtual void setProjectionMatrix( const mt::mat4f & _projection ) = 0;
        virtual void setModelViewMatrix( const mt::mat4f & _view ) = 0;
        virtual void setWorldMatrix( const mt::mat4f & _world ) = 0;
        // A null matrix switches the stage's texture transform off.
        virtual void setTextureMatrix( std::uint32_t _stage, const float * _matrix ) = 0;

        // The buffer holds _vertexCount vertices of _vertexSize bytes each; for example, 4
        // RenderVertex2D at 32 bytes need 128 bytes. A returned 0 names no buffer.
        virtual VBHandle createVertexBuffer( std::uint32_t _vertexCount, std::uint32_t _vertexSize, bool _dynamic ) = 0;
        virtual void releaseVertexBuffer( VBHandle _handle ) = 0;
        // The returned pointer must be written before unlockVertexBuffer. _lockMode is a lock flag
        // such as BUFFER_LOCK_DISCARD, which throws the earlier contents away.
        virtual void * lockVertexBuffer( VBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode ) = 0;
        virtual bool unlockVertexBuffer( VBHandle _handle ) = 0;
        virtual void setVertexBuffer( VBHandle _handle ) = 0;

        virtual IBHandle createIndexBuffer( std::uint32_t _indexCount, bool _dynamic ) = 0;
        virtual void releaseIndexBuffer( IBHandle _handle ) = 0;
        virtual void * lockIndexBuffer( IBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode ) = 0;
        virtual bool unlockIndexBuffer( IBHandle _handle ) = 0;
        // _baseVertexIndex is added to every index read from the buffer.
        virtual void setIndexBuffer( IBHandle _handle, std::uint32_t _baseVertexIndex ) = 0;

        // For 2D drawing, the pair is RENDER_VERTEX2D_STRIDE and RENDER_VERTEX2D_FORMAT, that is,
        // 32 bytes and 0x242.
        virtual void setVertexDeclaration( std::uint32_t _vertexSize, std::uint32_t _vertexFormat ) = 0;

        // _code points to _size bytes of shader code.
        virtual RenderPixelShaderHandle createPixelShader( const void * _code, std::uint32_t _size ) = 0;
        // True when the shader was set.
        virtual bool setPixelShader( RenderPixelShaderHandle _shader ) = 0;

        // _primitiveKind takes an EPrimitiveType value such as PT_TRIANGLELIST. Indices are read
        // from _startIndex in the buffer set by setIndexBuffer.
        virtual void drawIndexedPrimitive( std::uint32_t _primitiveKind, std::uint32_t _baseVertexIndex, std::uint32_t _minIndex, std::uint32_t _vertexCount, std::uint32_t _startIndex, std::uint32_t _indexCount ) = 0;

        virtual void setTexture( std::uint32_t _stage, const RenderImageInterfacePtr & _image ) = 0;
        virtual void setTextureAddressing( std::uint32_t _stage, std::uint32_t _modeU, std::uint32_t _modeV ) = 0;
        // This is the packed colour that stage arguments of TARG_TFACTOR read.
        virtual void setTextureFactor( std::uint32_t _colour ) = 0;
        // Both blend factor setters take EBlendFactor values.
        virtual void setSrcBlendFactor( std::uint32_t _factor ) = 0;
        virtual void setDstBlendFactor( std::uint32_t _factor ) = 0;
        virtual void setCullMode( std::uint32_t _mode ) = 0;
        virtual void setDepthBufferTestEnable( bool _enable ) = 0;
        virtual void setDepthBufferWriteEnable( bool _enable ) = 0;
        // Takes an ECompareFunction value.
        virtual void setDepthBufferCmpFunc( std::uint32_t _function ) = 0;
        virtual void setFillMode( std::uint32_t _mode ) = 0;
        virtual void setColorBufferWriteEnable( bool _red, bool _green, bool _blue, bool _alpha ) = 0;
        virtual void setShadeType( std::uint32_t _type ) = 0;
        virtual void setAlphaTestEnable( bool _enable ) = 0;
        virtual void setAlphaBlendEnable( bool _enable ) = 0;
        // _reference is a byte, 0 to 255, that pixel alpha is compared with under _function.
        virtual void setAlphaCmpFunc( std::uint32_t _function, std::uint8_t _reference ) = 0;
        virtual void setLightingEnable( bool _enable ) = 0;
        // _operation takes an ETextureOp value, and both arguments take ETextureArgument values,
        // matching the colorOp and alphaOp fields of RenderTextureStage.
        virtual void setTextureStageColorOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 ) = 0;
        virtual void setTextureStageAlphaOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 ) = 0;
        virtual void setTextureStageTexCoordIndex( std::uint32_t _stage, std::uint32_t _index ) = 0;
        // _filterTarget is an ETextureFilterType value that picks magnification, minification or
        // mipmap, and _filter is the ETextureFilter value to apply to it.
        virtual void setTextureStageFilter( std::uint32_t _stage, std::uint32_t _filterTarget, std::uint32_t _filter ) = 0;

        virtual RenderImageInterfacePtr createImage( std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) = 0;
        // Unlike createImage, the dynamic and render-target images take no mipmap count.
        virtual RenderImageInterfacePtr createDynamicImage( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) = 0;
        virtual RenderImageInterfacePtr createRenderTargetImage( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format ) = 0;

        virtual bool beginScene() = 0;
        virtual void endScene() = 0;
        virtual void swapBuffers() = 0;
        virtual void clearFrameBuffer( std::uint32_t _frameBufferTypes, std::uint32_t _colour, float _depth, std::uint32_t _stencil ) = 0;
        virtual void setViewport( const Viewport & _viewport ) = 0;
        virtual void changeWindowMode( const Resolution & _resolution, bool _fullscreen ) = 0;

        // Stays in effect until resetRenderTarget; _clear asks for the target to be cleared as it
        // is set.
        virtual bool setRenderTarget( const RenderImageInterfacePtr & _image, bool _clear ) = 0;
        // Ends drawing into a render target, on systems that draw into one.
        virtual void resetRenderTarget() = 0;
        // Tells the render system that the window's state changed, on systems that care.
        virtual void notify() = 0;

        virtual void setVSync( bool _vsync ) = 0;
        virtual void clear( std::uint32_t _colour ) = 0;
        // Lets a caller check a format before passing it to one of the create image methods.
        virtual bool supportTextureFormat( PixelFormat _format ) = 0;

        // The window is about to close, on systems that must let go of it first.
        virtual void onWindowClose() = 0;
    };
}

SERVICE_EXTERN( RenderSystem, Tavik::RenderSystemInterface )
