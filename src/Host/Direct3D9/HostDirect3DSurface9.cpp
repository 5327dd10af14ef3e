/*
 * A Direct3D surface that is either a level of a texture or a standalone render target, drawn into
 * through an OpenGL framebuffer built on first request. A texture level hands its reference
 * counting to the texture. A standalone surface counts outside references, each holding a device
 * reference, and is not deleted by Release. The framebuffer attaches either the texture level or a
 * renderbuffer made for the standalone surface.
 */
#include "Host/Direct3D9/HostDirect3DSurface9.h"
#include "Host/Direct3D9/HostDirect3DDevice9.h"
#include "Host/Direct3D9/HostDirect3DTexture9.h"
#include "Host/Direct3D9/HostTextureFormat.h"

HostDirect3DSurface9::HostDirect3DSurface9( HostDirect3DTexture9 * _texture, UINT _level, UINT _width, UINT _height, D3DFORMAT _format, DWORD _usage, D3DPOOL _pool )
    : m_device( _texture->getHostDevice() )
    , m_texture( _texture )
    , m_level( _level )
    , m_width( _width )
    , m_height( _height )
    , m_format( _format )
    , m_usage( _usage )
    , m_pool( _pool )
    , m_outsideReferences( 0 )
    , m_framebuffer( 0 )
    , m_renderbuffer( 0 )
{
}

// A standalone surface is always a default-pool render target at level 0.
HostDirect3DSurface9::HostDirect3DSurface9( HostDirect3DDevice9 * _device, UINT _width, UINT _height, D3DFORMAT _format )
    : m_device( _device )
    , m_texture( nullptr )
    , m_level( 0 )
    , m_width( _width )
    , m_height( _height )
    , m_format( _format )
    , m_usage( D3DUSAGE_RENDERTARGET )
    , m_pool( D3DPOOL_DEFAULT )
    , m_outsideReferences( 0 )
    , m_framebuffer( 0 )
    , m_renderbuffer( 0 )
{
}

HostDirect3DSurface9::~HostDirect3DSurface9()
{
    // A zero name means that object was never made.
    if( m_framebuffer != 0 )
    {
        HostGL::glDeleteFramebuffers( 1, &m_framebuffer );
    }

    if( m_renderbuffer != 0 )
    {
        HostGL::glDeleteRenderbuffers( 1, &m_renderbuffer );
    }
}

bool HostDirect3DSurface9::isRenderTarget() const
{
    return (m_usage & D3DUSAGE_RENDERTARGET) != 0;
}

HostDirect3DTexture9 * HostDirect3DSurface9::getTexture() const
{
    return m_texture;
}

UINT HostDirect3DSurface9::getWidth() const
{
    return m_width;
}

UINT HostDirect3DSurface9::getHeight() const
{
    return m_height;
}

ULONG HostDirect3DSurface9::getOutsideReferences() const
{
    return m_outsideReferences;
}

GLuint HostDirect3DSurface9::getFramebuffer()
{
    // Once built, the framebuffer is reused for the rest of the surface's life.
    if( m_framebuffer != 0 )
    {
        return m_framebuffer;
    }

    HostGL::glGenFramebuffers( 1, &m_framebuffer );
    // The new framebuffer stays bound on return, but only on this first call; later calls just
    // return the name.
    HostGL::glBindFramebuffer( GL_FRAMEBUFFER, m_framebuffer );

    if( m_texture != nullptr )
    {
        // The texture's level becomes the colour attachment, so drawing writes straight into that
        // mip level.
        HostGL::glFramebufferTexture2D( GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getGLTexture(), static_cast<GLint>(m_level) );
    }
    else
    {
        const HostTextureFormat * format = HostTextureFormat::find( m_format );

        // A standalone target gets a renderbuffer with the format's internal format and the
        // surface's size. The renderbuffer binding is cleared afterwards.
        HostGL::glGenRenderbuffers( 1, &m_renderbuffer );
        HostGL::glBindRenderbuffer( GL_RENDERBUFFER, m_renderbuffer );
        HostGL::glRenderbufferStorage( GL_RENDERBUFFER, format->internalFormat, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height) );
        HostGL::glBindRenderbuffer( GL_RENDERBUFFER, 0 );
        HostGL::glFramebufferRenderbuffer( GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffer );
    }

    // An incomplete framebuffer is deleted and 0 is returned, so the caller gets no target.
    // Because m_framebuffer is reset, a later call tries again.
    if( HostGL::glCheckFramebufferStatus( GL_FRAMEBUFFER ) != GL_FRAMEBUFFER_COMPLETE )
    {
        HostGL::glDeleteFramebuffers( 1, &m_framebuffer );
        m_framebuffer = 0;
    }

    return m_framebuffer;
}

ULONG HostDirect3DSurface9::AddRef()
{
    // A texture level has no count of its own: the texture's count is changed and returned.
    if( m_texture != nullptr )
    {
        return m_texture->AddRef();
    }

    // Each outside reference holds one device reference, which is released along with it.
    ++m_outsideReferences;
    m_device->AddRef();

    return m_outsideReferences;
}

ULONG HostDirect3DSurface9::Release()
{
    if( m_texture != nullptr )
    {
        return m_texture->Release();
    }

    // Extra releases return 0 without releasing the device.
    if( m_outsideReferences == 0 )
    {
        return 0;
    }

    ULONG count = --m_outsideReferences;
    m_device->Release();

    return count;
}

HRESULT HostDirect3DSurface9::GetDevice( IDirect3DDevice9 ** _device )
{
    if( _device == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    m_device->AddRef();
    *_device = m_device;

    return D3D_OK;
}

HRESULT HostDirect3DSurface9::GetDesc( D3DSURFACE_DESC * _desc )
{
    if( _desc == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    _desc->Format = m_format;
    _desc->Type = D3DRTYPE_SURFACE;
    _desc->Usage = m_usage;
    _desc->Pool = m_pool;
    // Multisampling is never reported.
    _desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    _desc->MultiSampleQuality = 0;
    _desc->Width = m_width;
    _desc->Height = m_height;

    return D3D_OK;
}
