/*
 * Implements a Direct3D 9 texture on top of one OpenGL texture object. initialize creates the GL
 * texture and one Level record per mip level, and gives zero-filled system memory to every level
 * that is not a render target. LockRect hands out a pointer into a level's memory and records the
 * locked rectangle. UnlockRect then makes the device's context current, binds the texture through
 * the device and has the HostTextureFormat upload just that rectangle. Level surfaces are made on
 * demand by GetSurfaceLevel and, like level memory, are freed only in the destructor; reference
 * counting and GetDevice go to the HostDirect3DResource9 base.
 */
#include "Host/Direct3D9/HostDirect3DTexture9.h"
#include "Host/Direct3D9/HostDirect3DDevice9.h"
#include "Host/Direct3D9/HostDirect3DSurface9.h"
#include "Host/Direct3D9/HostTextureFormat.h"

#include <new>

// m_texture starts at 0 so the destructor can tell whether initialize ever created a GL texture.
HostDirect3DTexture9::HostDirect3DTexture9( HostDirect3DDevice9 * _device, const HostTextureFormat * _format, DWORD _usage, D3DPOOL _pool )
    : HostDirect3DResource9( _device, _pool )
    , m_format( _format )
    , m_usage( _usage )
    , m_texture( 0 )
{
}

HostDirect3DTexture9::~HostDirect3DTexture9()
{
    // Surfaces are deleted directly, not through Release; memory is null for render-target levels,
    // and delete[] of null does nothing.
    for( Level & level : m_levels )
    {
        delete level.surface;
        delete [] level.memory;
    }

    if( m_texture != 0 )
    {
        glDeleteTextures( 1, &m_texture );
    }
}

bool HostDirect3DTexture9::initialize( UINT _width, UINT _height, UINT _levels )
{
    UINT levels = _levels;
    // Zero levels asks for a full chain, with one level per bit of the larger side: 256 x 64 gives
    // size 256, so the loop counts 256, 128, ..., 1, which is 9 levels.
    if( levels == 0 )
    {
        // A full chain, down to 1 x 1.
        UINT size = _width > _height ? _width : _height;
        while( size != 0 )
        {
            ++levels;
            size >>= 1;
        }
    }

    glGenTextures( 1, &m_texture );
    // glTexImage2D and glTexParameteri below act on the bound GL_TEXTURE_2D, so this binding has
    // to come first.
    m_device->bindUploadTexture( m_texture );

    for( UINT index = 0; index != levels; ++index )
    {
        Level level;
        // Each level halves the one before and is clamped to 1: for 256 x 64, level 7 is 2 x 1 and
        // level 8 is 1 x 1.
        level.width = _width >> index != 0 ? _width >> index : 1;
        level.height = _height >> index != 0 ? _height >> index : 1;
        level.memory = nullptr;
        level.surface = nullptr;
        level.locked = false;
        level.readOnly = false;
        level.rect = RECT{0, 0, 0, 0};

        // Render-target levels get GL storage with no initial data and no system memory, since
        // LockRect refuses them.
        if( this->isRenderTarget() == true )
        {
            glTexImage2D( GL_TEXTURE_2D, static_cast<GLint>(index), static_cast<GLint>(m_format->internalFormat)
                , static_cast<GLsizei>(level.width), static_cast<GLsizei>(level.height), 0, m_format->uploadFormat, m_format->uploadType, nullptr );
        }
        else
        {
            // The trailing () zero-fills the memory, so the GL level also starts as zero bytes;
            // nothrow turns an allocation failure into a false return, and levels already pushed
            // are freed by the destructor.
            level.memory = new (std::nothrow) BYTE[m_format->getLevelSize( level.width, level.height )]();
            if( level.memory == nullptr )
            {
                return false;
            }

            // defineLevel creates this level's GL storage from the memory, converting it where the
            // format needs that.
            m_format->defineLevel( static_cast<GLint>(index), level.width, level.height, level.memory );
        }

        m_levels.push_back( level );
    }

    glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0 );
    // Caps the sampled mip range at the levels actually defined, so a chain shorter than full
    // still counts as complete for GL.
    glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1) );

    // Any GL error pending on the context after the calls above counts as failure.
    return glGetError() == GL_NO_ERROR;
}

GLuint HostDirect3DTexture9::getGLTexture() const
{
    return m_texture;
}

bool HostDirect3DTexture9::isRenderTarget() const
{
    return (m_usage & D3DUSAGE_RENDERTARGET) != 0;
}

ULONG HostDirect3DTexture9::AddRef()
{
    return this->addReference();
}

ULONG HostDirect3DTexture9::Release()
{
    return this->releaseReference();
}

HRESULT HostDirect3DTexture9::GetDevice( IDirect3DDevice9 ** _device )
{
    return this->getDevice( _device );
}

DWORD HostDirect3DTexture9::GetLevelCount()
{
    return static_cast<DWORD>(m_levels.size());
}

HRESULT HostDirect3DTexture9::GetLevelDesc( UINT _level, D3DSURFACE_DESC * _desc )
{
    if( _desc == nullptr || _level >= m_levels.size() )
    {
        return D3DERR_INVALIDCALL;
    }

    _desc->Format = m_format->format;
    _desc->Type = D3DRTYPE_SURFACE;
    _desc->Usage = m_usage;
    _desc->Pool = m_pool;
    _desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    _desc->MultiSampleQuality = 0;
    _desc->Width = m_levels[_level].width;
    _desc->Height = m_levels[_level].height;

    return D3D_OK;
}

HRESULT HostDirect3DTexture9::GetSurfaceLevel( UINT _level, IDirect3DSurface9 ** _surface )
{
    if( _surface == nullptr || _level >= m_levels.size() )
    {
        return D3DERR_INVALIDCALL;
    }

    Level & level = m_levels[_level];
    // The surface is made on first request and cached, so repeated calls return the same object;
    // the AddRef is the caller's reference.
    if( level.surface == nullptr )
    {
        level.surface = new HostDirect3DSurface9( this, _level, level.width, level.height, m_format->format, m_usage, m_pool );
    }

    level.surface->AddRef();
    *_surface = level.surface;

    return D3D_OK;
}

HRESULT HostDirect3DTexture9::LockRect( UINT _level, D3DLOCKED_RECT * _lockedRect, const RECT * _rect, DWORD _flags )
{
    if( _lockedRect == nullptr || _level >= m_levels.size() )
    {
        return D3DERR_INVALIDCALL;
    }

    // Render targets and plain default-pool textures live on the card only.
    if( this->isRenderTarget() == true || (m_pool == D3DPOOL_DEFAULT && (m_usage & D3DUSAGE_DYNAMIC) == 0) )
    {
        return D3DERR_INVALIDCALL;
    }

    // A level can hold only one lock at a time; a second LockRect fails until UnlockRect.
    Level & level = m_levels[_level];
    if( level.locked == true )
    {
        return D3DERR_INVALIDCALL;
    }

    // A null _rect locks the whole level.
    RECT rect = {0, 0, static_cast<LONG>(level.width), static_cast<LONG>(level.height)};
    if( _rect != nullptr )
    {
        rect = *_rect;
    }

    // The rectangle must be non-empty and inside the level: for a 64 x 64 level, {0,0,64,64}
    // passes and a right of 65 fails.
    if( rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom
        || rect.right > static_cast<LONG>(level.width) || rect.bottom > static_cast<LONG>(level.height) )
    {
        return D3DERR_INVALIDCALL;
    }

    // Compressed formats store 4x4 blocks, so a lock must start on a block corner; the pointer
    // then addresses the block holding (left, top).
    if( m_format->compressed == true && ((rect.left & 3) != 0 || (rect.top & 3) != 0) )
    {
        return D3DERR_INVALIDCALL;
    }

    // The pitch is that of the whole level because the pointer goes into the full level memory:
    // for a 10-pixel-wide A8R8G8B8 level the pitch is 40, so locking at (2,1) gives offset 1*40 +
    // 2*4 = 48.
    UINT pitch = m_format->getPitch( level.width );

    level.locked = true;
    // Recorded so that UnlockRect can skip the upload.
    level.readOnly = (_flags & D3DLOCK_READONLY) != 0;
    level.rect = rect;

    _lockedRect->Pitch = static_cast<INT>(pitch);
    _lockedRect->pBits = level.memory + m_format->getOffset( pitch, static_cast<UINT>(rect.left), static_cast<UINT>(rect.top) );

    return D3D_OK;
}

HRESULT HostDirect3DTexture9::UnlockRect( UINT _level )
{
    if( _level >= m_levels.size() )
    {
        return D3DERR_INVALIDCALL;
    }

    Level & level = m_levels[_level];
    if( level.locked == false )
    {
        return D3DERR_INVALIDCALL;
    }

    level.locked = false;

    // A read-only lock wrote nothing, so nothing goes to GL.
    if( level.readOnly == true )
    {
        return D3D_OK;
    }

    // The context has to be current and this texture bound before uploadRect touches
    // GL_TEXTURE_2D; only the rectangle recorded by LockRect is sent.
    m_device->makeCurrent();
    m_device->bindUploadTexture( m_texture );
    m_format->uploadRect( static_cast<GLint>(_level), level.width, level.height, level.rect, level.memory );

    return D3D_OK;
}
