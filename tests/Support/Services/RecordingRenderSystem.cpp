#include "Support/Services/RecordingRenderSystem.h"

#include "Foundation/TextureHelper.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Tavik
{
    namespace
    {
        // The format attribute lets the compiler check each call's arguments against its printf
        // string.
        std::string s_format( const char * _format, ... ) __attribute__( (format( printf, 1, 2 )) );

        // Formats into a 256-byte stack buffer, so any line longer than 255 characters is cut
        // short. Every recorded line with arguments passes through here.
        std::string s_format( const char * _format, ... )
        {
            char buffer[256];

            va_list args;
            va_start( args, _format );
            std::vsnprintf( buffer, sizeof( buffer ), _format, args );
            va_end( args );

            return buffer;
        }

        // 0 stands for no image. Real ids start at 1 because m_enumerator is incremented before
        // each use. A non-null image must be a RecordingImage, since the static cast reads its id
        // without checking.
        std::uint32_t s_imageId( const RenderImageInterfacePtr & _image )
        {
            if( _image == nullptr )
            {
                return 0;
            }

            return static_cast<const RecordingImage *>(_image.get())->id;
        }

        // Bytes to allocate for one level: width × height × channels, or the helper's memory size
        // for the format when that is larger. For example, 4×4 with 3 channels gives 48 bytes, and
        // PF_UNKNOWN skips the helper and keeps 48.
        std::size_t s_levelRoom( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
        {
            const std::size_t pixels = std::size_t( _width ) * _height * _channels;
            const std::size_t blocks = _format != PF_UNKNOWN ? Helper::getTextureMemorySize( _width, _height, _channels, _depth, _format ) : 0;

            return std::max( pixels, blocks );
        }

        // Prints the 16 values in buffer order, four per group separated by " / ", using %g. An
        // identity matrix therefore reads "1 0 0 0 / 0 1 0 0 / 0 0 1 0 / 0 0 0 1".
        std::string s_matrix( const mt::mat4f & _m )
        {
            const float * v = _m.buff();

            return s_format( "%g %g %g %g / %g %g %g %g / %g %g %g %g / %g %g %g %g"
                , v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15] );
        }
    }

    // pitch describes level 0 only; lock works out lower levels' pitches itself. Every byte starts
    // as 0xCD, so a test can see which bytes were never written.
    RecordingImage::RecordingImage( std::uint32_t _id, std::uint32_t _mode, std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
        : id( _id )
        , pitch( _width * _channels )
        , pixels( s_levelRoom( _width, _height, _channels, _depth, _format ), 0xCD )
        , m_mode( _mode )
        , m_width( _width )
        , m_height( _height )
        , m_channels( _channels )
        , m_depth( _depth )
        , m_format( _format )
    {
        // Adds one vector per level below 0, halving each side and clamping it at 1. The level <
        // 32 bound keeps the shift below the width of uint32. For example, 8×2 with 4 mipmaps adds
        // 4×1, 2×1 and 1×1, while a _mipmaps of 0 or 1 adds none.
        for( std::uint32_t level = 1; level < _mipmaps && level < 32; ++level )
        {
            const std::uint32_t width = std::max( _width >> level, 1u );
            const std::uint32_t height = std::max( _height >> level, 1u );

            lowerLevels.emplace_back( s_levelRoom( width, height, _channels, _depth, _format ), 0xCD );
        }
    }

    // Deletes itself, so the image must have been made with new, as makeImage_ does.
    void RecordingImage::destroy()
    {
        delete this;
    }

    std::uint32_t RecordingImage::getMode() const
    {
        return m_mode;
    }

    std::uint32_t RecordingImage::getWidth() const
    {
        return m_width;
    }

    std::uint32_t RecordingImage::getHeight() const
    {
        return m_height;
    }

    std::uint32_t RecordingImage::getChannels() const
    {
        return m_channels;
    }

    std::uint32_t RecordingImage::getDepth() const
    {
        return m_depth;
    }

    PixelFormat RecordingImage::getPixelFormat() const
    {
        return m_format;
    }

    // Level 0 maps to pixels and level n to lowerLevels[n - 1], so any level above
    // lowerLevels.size() fails. The lock also fails when failLock is set or level 0 has no room.
    // _readOnly changes nothing: every lock is writable.
    void * RecordingImage::lock( std::int32_t * _pitch, std::uint32_t _level, const Rect & _rect, bool _readOnly )
    {
        (void)_readOnly;

        if( failLock == true || _level > lowerLevels.size() || pixels.empty() == true )
        {
            return nullptr;
        }

        if( _level != 0 )
        {
            // A lower level's pitch comes from its own halved width. For example, level 2 of a
            // 10-wide, 4-channel image has max(2, 1) × 4 = 8 bytes a row.
            const std::uint32_t levelPitch = std::max( m_width >> _level, 1u ) * m_channels;

            *_pitch = static_cast<std::int32_t>(levelPitch);

            // Only the rect's top row and left pixel move the pointer; its right and bottom play
            // no part.
            return lowerLevels[_level - 1].data() + _rect.top * levelPitch + _rect.left * m_channels;
        }

        *_pitch = static_cast<std::int32_t>(pitch);

        return pixels.data() + _rect.top * pitch + _rect.left * m_channels;
    }

    // No lock state is kept: unlocking succeeds for any existing level, locked or not, and fails
    // only past the last level.
    bool RecordingImage::unlock( std::uint32_t _level )
    {
        return _level <= lowerLevels.size();
    }

    // Handles start at zero, which no buffer or image ever gets, so nothing is bound until
    // setVertexBuffer or setIndexBuffer is called.
    RecordingRenderSystem::RecordingRenderSystem()
        : m_enumerator( 0 )
        , m_vertexBuffer( 0 )
        , m_indexBuffer( 0 )
    {
        // reset fills supportedFormats; without it, every image creation would fail on its format.
        this->reset();
    }

    RecordingRenderSystem::~RecordingRenderSystem()
    {
    }

    // Drops the draws as well as the lines, so a test can check one frame at a time. Buffers and
    // their contents remain.
    void RecordingRenderSystem::clearCalls()
    {
        m_calls.clear();
        draws.clear();
    }

    // Each image's failLock switch belongs to that image and is not touched here.
    void RecordingRenderSystem::reset()
    {
        this->clearCalls();

        failCreateWindow = false;
        failBeginScene = false;
        failCreateIndexBuffer = false;
        failCreateVertexBuffer = false;
        failLockVertexBuffer = false;
        failLockIndexBuffer = false;
        failUnlockIndexBuffer = false;
        failUnlockVertexBuffer = false;
        failCreateImage = false;
        // Only these four formats can be created, or reported as supported, until a test changes
        // the set.
        supportedFormats = {PF_A8, PF_R8G8B8, PF_A8R8G8B8, PF_X8R8G8B8};
    }

    // The prefix test is a plain string compare, so "setTexture" also matches "setTextureFactor"
    // and "setTextureStageFilter"; adding a trailing space matches one call only. An empty prefix
    // returns every line, oldest first.
    std::vector<std::string> RecordingRenderSystem::calls( const std::string & _prefix ) const
    {
        std::vector<std::string> found;

        for( const std::string & line : m_calls )
        {
            if( line.compare( 0, _prefix.size(), _prefix ) == 0 )
            {
                found.push_back( line );
            }
        }

        return found;
    }

    // Counts vertex and index buffers alike. A released buffer is erased, so it no longer counts
    // even if it was locked.
    std::uint32_t RecordingRenderSystem::lockedBuffers() const
    {
        std::uint32_t count = 0;

        for( const auto & buffers : {&m_vertexBuffers, &m_indexBuffers} )
        {
            for( const auto & buffer : *buffers )
            {
                count += buffer.second.locked == true ? 1 : 0;
            }
        }

        return count;
    }

    std::uint32_t RecordingRenderSystem::liveVertexBuffers() const
    {
        return static_cast<std::uint32_t>(m_vertexBuffers.size());
    }

    std::uint32_t RecordingRenderSystem::liveIndexBuffers() const
    {
        return static_cast<std::uint32_t>(m_indexBuffers.size());
    }

    // The single sink for every recorded line, kept in call order.
    void RecordingRenderSystem::record_( const std::string & _line )
    {
        m_calls.push_back( _line );
    }

    // Always succeeds and is not recorded; finalize likewise does nothing.
    bool RecordingRenderSystem::initialize()
    {
        return true;
    }

    void RecordingRenderSystem::finalize()
    {
    }

    // Not recorded. reset_ calls back this listener.
    void RecordingRenderSystem::setRenderSystemListener( RenderSystemListener * _listener )
    {
        listener = _listener;
    }

    // The window handle is left out of the line. The line is recorded even when failCreateWindow
    // makes the call fail.
    bool RecordingRenderSystem::createRenderWindow( const Resolution & _resolution, std::uint32_t _bits, bool _fullscreen, HWND _window, bool _waitForVSync, std::int32_t _option1, std::int32_t _option2 )
    {
        (void)_window;

        this->record_( s_format( "createRenderWindow %u %u %u %d %d %d %d", _resolution.getWidth(), _resolution.getHeight(), _bits, _fullscreen, _waitForVSync, _option1, _option2 ) );

        return failCreateWindow == false;
    }

    // Every projection and view maker returns an identity matrix and records only its inputs, so
    // later set*Matrix lines show identity unless the caller builds its own matrix.
    void RecordingRenderSystem::makeProjectionOrthogonal( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far )
    {
        mt::ident_m4( _out );

        this->record_( s_format( "makeProjectionOrthogonal %g %g %g %g %g %g", _viewport.begin.x, _viewport.begin.y, _viewport.end.x, _viewport.end.y, _near, _far ) );
    }

    void RecordingRenderSystem::makeProjectionFrustum( mt::mat4f & _out, const Viewport & _viewport, float _near, float _far )
    {
        mt::ident_m4( _out );

        this->record_( s_format( "makeProjectionFrustum %g %g %g %g %g %g", _viewport.begin.x, _viewport.begin.y, _viewport.end.x, _viewport.end.y, _near, _far ) );
    }

    void RecordingRenderSystem::makeProjectionPerspective( mt::mat4f & _out, float _fovY, float _aspect, float _near, float _far )
    {
        mt::ident_m4( _out );

        this->record_( s_format( "makeProjectionPerspective %g %g %g %g", _fovY, _aspect, _near, _far ) );
    }

    void RecordingRenderSystem::makeViewMatrixFromViewport( mt::mat4f & _out, const Viewport & _viewport )
    {
        mt::ident_m4( _out );

        this->record_( s_format( "makeViewMatrixFromViewport %g %g %g %g", _viewport.begin.x, _viewport.begin.y, _viewport.end.x, _viewport.end.y ) );
    }

    void RecordingRenderSystem::makeViewMatrixLookAt( mt::mat4f & _out, const mt::vec3f & _eye, const mt::vec3f & _dir, const mt::vec3f & _up, float _sign )
    {
        mt::ident_m4( _out );

        this->record_( s_format( "makeViewMatrixLookAt %g %g %g %g %g %g %g %g %g %g", _eye.x, _eye.y, _eye.z, _dir.x, _dir.y, _dir.z, _up.x, _up.y, _up.z, _sign ) );
    }

    // Records the image id and reports failure on every call.
    bool RecordingRenderSystem::passTextureImage( const RenderImageInterfacePtr & _image, std::uint32_t _value )
    {
        this->record_( s_format( "passTextureImage %u %u", s_imageId( _image ), _value ) );

        return false;
    }

    void RecordingRenderSystem::setProjectionMatrix( const mt::mat4f & _projection )
    {
        this->record_( "setProjectionMatrix " + s_matrix( _projection ) );
    }

    void RecordingRenderSystem::setModelViewMatrix( const mt::mat4f & _view )
    {
        this->record_( "setModelViewMatrix " + s_matrix( _view ) );
    }

    void RecordingRenderSystem::setWorldMatrix( const mt::mat4f & _world )
    {
        this->record_( "setWorldMatrix " + s_matrix( _world ) );
    }

    void RecordingRenderSystem::setTextureMatrix( std::uint32_t _stage, const float * _matrix )
    {
        // Only whether a matrix was passed is recorded, not its values.
        this->record_( s_format( "setTextureMatrix %u %s", _stage, _matrix == nullptr ? "none" : "matrix" ) );
    }

    // Handles come from the counter shared with index buffers and images; for example, a first
    // vertex buffer gets 1, then an index buffer 2, then an image 3. Failure returns 0.
    VBHandle RecordingRenderSystem::createVertexBuffer( std::uint32_t _vertexCount, std::uint32_t _vertexSize, bool _dynamic )
    {
        this->record_( s_format( "createVertexBuffer %u %u %d", _vertexCount, _vertexSize, _dynamic ) );

        if( failCreateVertexBuffer == true )
        {
            return 0;
        }

        VBHandle handle = ++m_enumerator;
        // The size is computed in size_t so a large count times size cannot wrap in 32 bits. For
        // example, 4 vertices of 32 bytes give 128 zeroed bytes.
        m_vertexBuffers[handle].data.assign( std::size_t( _vertexCount ) * _vertexSize, 0 );

        return handle;
    }

    void RecordingRenderSystem::releaseVertexBuffer( VBHandle _handle )
    {
        this->record_( s_format( "releaseVertexBuffer %u", _handle ) );

        // An unknown handle is ignored. Erasing a locked buffer drops its lock with it.
        m_vertexBuffers.erase( _handle );
    }

    // _offset and _size are in bytes; _lockMode is only recorded. The lock fails on the switch, an
    // unknown handle, a buffer already locked, or a range past the end. With 128 bytes, offset 96
    // and size 32 works, while offset 100 and size 32 fails.
    void * RecordingRenderSystem::lockVertexBuffer( VBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode )
    {
        this->record_( s_format( "lockVertexBuffer %u %u %u %u", _handle, _offset, _size, _lockMode ) );

        auto found = m_vertexBuffers.find( _handle );

        if( failLockVertexBuffer == true || found == m_vertexBuffers.end() || found->second.locked == true || std::size_t( _offset ) + _size > found->second.data.size() )
        {
            return nullptr;
        }

        found->second.locked = true;

        return found->second.data.data() + _offset;
    }

    // A buffer that is not locked cannot be unlocked. With failUnlockVertexBuffer set, the lock is
    // still released but false is returned, so the caller sees a failure while the buffer can be
    // locked again.
    bool RecordingRenderSystem::unlockVertexBuffer( VBHandle _handle )
    {
        this->record_( s_format( "unlockVertexBuffer %u", _handle ) );

        auto found = m_vertexBuffers.find( _handle );

        if( found == m_vertexBuffers.end() || found->second.locked == false )
        {
            return false;
        }

        found->second.locked = false;

        return failUnlockVertexBuffer == false;
    }

    // Only the handle is kept. drawIndexedPrimitive looks it up at draw time, so a handle released
    // in between yields no vertices.
    void RecordingRenderSystem::setVertexBuffer( VBHandle _handle )
    {
        this->record_( s_format( "setVertexBuffer %u", _handle ) );

        m_vertexBuffer = _handle;
    }

    IBHandle RecordingRenderSystem::createIndexBuffer( std::uint32_t _indexCount, bool _dynamic )
    {
        this->record_( s_format( "createIndexBuffer %u %d", _indexCount, _dynamic ) );

        if( failCreateIndexBuffer == true )
        {
            return 0;
        }

        IBHandle handle = ++m_enumerator;
        // Two bytes per index, matching the 16-bit entries in Draw::indices; for example, 6
        // indices take 12 bytes.
        m_indexBuffers[handle].data.assign( std::size_t( _indexCount ) * 2, 0 );

        return handle;
    }

    void RecordingRenderSystem::releaseIndexBuffer( IBHandle _handle )
    {
        this->record_( s_format( "releaseIndexBuffer %u", _handle ) );

        m_indexBuffers.erase( _handle );
    }

    // Offsets and sizes are in bytes, checked against twice the index count. Otherwise the rules
    // are those of lockVertexBuffer.
    void * RecordingRenderSystem::lockIndexBuffer( IBHandle _handle, std::uint32_t _offset, std::uint32_t _size, std::uint32_t _lockMode )
    {
        this->record_( s_format( "lockIndexBuffer %u %u %u %u", _handle, _offset, _size, _lockMode ) );

        auto found = m_indexBuffers.find( _handle );

        if( failLockIndexBuffer == true || found == m_indexBuffers.end() || found->second.locked == true || std::size_t( _offset ) + _size > found->second.data.size() )
        {
            return nullptr;
        }

        found->second.locked = true;

        return found->second.data.data() + _offset;
    }

    // Behaves like unlockVertexBuffer: with failUnlockIndexBuffer set, the lock is still released
    // before false is returned.
    bool RecordingRenderSystem::unlockIndexBuffer( IBHandle _handle )
    {
        this->record_( s_format( "unlockIndexBuffer %u", _handle ) );

        auto found = m_indexBuffers.find( _handle );

        if( found == m_indexBuffers.end() || found->second.locked == false )
        {
            return false;
        }

        found->second.locked = false;

        return failUnlockIndexBuffer == false;
    }

    // _baseVertexIndex is recorded only; draws do not use it.
    void RecordingRenderSystem::setIndexBuffer( IBHandle _handle, std::uint32_t _baseVertexIndex )
    {
        this->record_( s_format( "setIndexBuffer %u %u", _handle, _baseVertexIndex ) );

        m_indexBuffer = _handle;
    }

    void RecordingRenderSystem::setVertexDeclaration( std::uint32_t _vertexSize, std::uint32_t _vertexFormat )
    {
        this->record_( s_format( "setVertexDeclaration %u 0x%x", _vertexSize, _vertexFormat ) );
    }

    // Shaders are not supported: creation gives a default handle and setPixelShader reports
    // failure. Neither call is recorded.
    RenderPixelShaderHandle RecordingRenderSystem::createPixelShader( const void * _code, std::uint32_t _size )
    {
        (void)_code;
        (void)_size;

        return RenderPixelShaderHandle();
    }

    bool RecordingRenderSystem::setPixelShader( RenderPixelShaderHandle _shader )
    {
        (void)_shader;

        return false;
    }

    // The draw is kept even when no known buffer is bound; its vertices or indices are then empty.
    void RecordingRenderSystem::drawIndexedPrimitive( std::uint32_t _primitiveKind, std::uint32_t _baseVertexIndex, std::uint32_t _minIndex, std::uint32_t _vertexCount, std::uint32_t _startIndex, std::uint32_t _indexCount )
    {
        this->record_( s_format( "drawIndexedPrimitive %u %u %u %u %u %u", _primitiveKind, _baseVertexIndex, _minIndex, _vertexCount, _startIndex, _indexCount ) );

        Draw draw;
        draw.primitive = _primitiveKind;
        draw.minIndex = _minIndex;
        draw.vertexCount = _vertexCount;
        draw.startIndex = _startIndex;
        draw.indexCount = _indexCount;

        // Up to the end of what the draw reads, from the start of the buffers.
        auto vertices = m_vertexBuffers.find( m_vertexBuffer );
        if( vertices != m_vertexBuffers.end() )
        {
            // Assumes 32 bytes per vertex whatever the declaration, capped by the buffer's size.
            // For example, minIndex 2 and vertexCount 4 ask for 192 bytes, and a 128-byte buffer
            // gives 128.
            std::size_t size = std::min( vertices->second.data.size(), std::size_t( _minIndex + _vertexCount ) * 32 );
            draw.vertices.assign( vertices->second.data.begin(), vertices->second.data.begin() + size );
        }

        auto indices = m_indexBuffers.find( m_indexBuffer );
        if( indices != m_indexBuffers.end() )
        {
            // Counted in indices and capped by the buffer's count. For example, startIndex 6 and
            // indexCount 6 copy indices 0 to 11 when the buffer holds at least 12.
            std::size_t count = std::min( indices->second.data.size() / 2, std::size_t( _startIndex + _indexCount ) );
            draw.indices.resize( count );
            std::memcpy( draw.indices.data(), indices->second.data.data(), count * 2 );
        }

        draws.push_back( std::move( draw ) );
    }

    void RecordingRenderSystem::setTexture( std::uint32_t _stage, const RenderImageInterfacePtr & _image )
    {
        this->record_( s_format( "setTexture %u image %u", _stage, s_imageId( _image ) ) );
    }

    void RecordingRenderSystem::setTextureAddressing( std::uint32_t _stage, std::uint32_t _modeU, std::uint32_t _modeV )
    {
        this->record_( s_format( "setTextureAddressing %u %u %u", _stage, _modeU, _modeV ) );
    }

    void RecordingRenderSystem::setTextureFactor( std::uint32_t _colour )
    {
        this->record_( s_format( "setTextureFactor %08x", _colour ) );
    }

    void RecordingRenderSystem::setSrcBlendFactor( std::uint32_t _factor )
    {
        this->record_( s_format( "setSrcBlendFactor %u", _factor ) );
    }

    void RecordingRenderSystem::setDstBlendFactor( std::uint32_t _factor )
    {
        this->record_( s_format( "setDstBlendFactor %u", _factor ) );
    }

    void RecordingRenderSystem::setCullMode( std::uint32_t _mode )
    {
        this->record_( s_format( "setCullMode %u", _mode ) );
    }

    void RecordingRenderSystem::setDepthBufferTestEnable( bool _enable )
    {
        this->record_( s_format( "setDepthBufferTestEnable %d", _enable ) );
    }

    void RecordingRenderSystem::setDepthBufferWriteEnable( bool _enable )
    {
        this->record_( s_format( "setDepthBufferWriteEnable %d", _enable ) );
    }

    void RecordingRenderSystem::setDepthBufferCmpFunc( std::uint32_t _function )
    {
        this->record_( s_format( "setDepthBufferCmpFunc %u", _function ) );
    }

    void RecordingRenderSystem::setFillMode( std::uint32_t _mode )
    {
        this->record_( s_format( "setFillMode %u", _mode ) );
    }

    void RecordingRenderSystem::setColorBufferWriteEnable( bool _red, bool _green, bool _blue, bool _alpha )
    {
        this->record_( s_format( "setColorBufferWriteEnable %d %d %d %d", _red, _green, _blue, _alpha ) );
    }

    void RecordingRenderSystem::setShadeType( std::uint32_t _type )
    {
        this->record_( s_format( "setShadeType %u", _type ) );
    }

    void RecordingRenderSystem::setAlphaTestEnable( bool _enable )
    {
        this->record_( s_format( "setAlphaTestEnable %d", _enable ) );
    }

    void RecordingRenderSystem::setAlphaBlendEnable( bool _enable )
    {
        this->record_( s_format( "setAlphaBlendEnable %d", _enable ) );
    }

    void RecordingRenderSystem::setAlphaCmpFunc( std::uint32_t _function, std::uint8_t _reference )
    {
        this->record_( s_format( "setAlphaCmpFunc %u %u", _function, _reference ) );
    }

    void RecordingRenderSystem::setLightingEnable( bool _enable )
    {
        this->record_( s_format( "setLightingEnable %d", _enable ) );
    }

    void RecordingRenderSystem::setTextureStageColorOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 )
    {
        this->record_( s_format( "setTextureStageColorOp %u %u %u %u", _stage, _operation, _argument1, _argument2 ) );
    }

    void RecordingRenderSystem::setTextureStageAlphaOp( std::uint32_t _stage, std::uint32_t _operation, std::uint32_t _argument1, std::uint32_t _argument2 )
    {
        this->record_( s_format( "setTextureStageAlphaOp %u %u %u %u", _stage, _operation, _argument1, _argument2 ) );
    }

    void RecordingRenderSystem::setTextureStageTexCoordIndex( std::uint32_t _stage, std::uint32_t _index )
    {
        this->record_( s_format( "setTextureStageTexCoordIndex %u %u", _stage, _index ) );
    }

    void RecordingRenderSystem::setTextureStageFilter( std::uint32_t _stage, std::uint32_t _filterTarget, std::uint32_t _filter )
    {
        this->record_( s_format( "setTextureStageFilter %u %u %u", _stage, _filterTarget, _filter ) );
    }

    // Shared by all three image makers after they record their line, so a failure here leaves only
    // the create line. Each image takes the next id from the counter shared with buffers.
    RenderImageInterfacePtr RecordingRenderSystem::makeImage_( std::uint32_t _mode, std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
    {
        if( failCreateImage == true || supportedFormats.count( _format ) == 0 )
        {
            return nullptr;
        }

        return RenderImageInterfacePtr( new RecordingImage( ++m_enumerator, _mode, _mipmaps, _width, _height, _channels, _depth, _format ) );
    }

    RenderImageInterfacePtr RecordingRenderSystem::createImage( std::uint32_t _mipmaps, std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
    {
        this->record_( s_format( "createImage %u %u %u %u %u %u", _mipmaps, _width, _height, _channels, _depth, _format ) );

        // Mode 0 marks an ordinary image; dynamic images get 1 and render targets 2, both with a
        // single level.
        return this->makeImage_( 0, _mipmaps, _width, _height, _channels, _depth, _format );
    }

    RenderImageInterfacePtr RecordingRenderSystem::createDynamicImage( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
    {
        this->record_( s_format( "createDynamicImage %u %u %u %u %u", _width, _height, _channels, _depth, _format ) );

        return this->makeImage_( 1, 1, _width, _height, _channels, _depth, _format );
    }

    RenderImageInterfacePtr RecordingRenderSystem::createRenderTargetImage( std::uint32_t _width, std::uint32_t _height, std::uint32_t _channels, std::uint32_t _depth, PixelFormat _format )
    {
        this->record_( s_format( "createRenderTargetImage %u %u %u %u %u", _width, _height, _channels, _depth, _format ) );

        return this->makeImage_( 2, 1, _width, _height, _channels, _depth, _format );
    }

    // Recorded whether or not failBeginScene makes it fail.
    bool RecordingRenderSystem::beginScene()
    {
        this->record_( "beginScene" );

        return failBeginScene == false;
    }

    void RecordingRenderSystem::endScene()
    {
        this->record_( "endScene" );
    }

    void RecordingRenderSystem::swapBuffers()
    {
        this->record_( "swapBuffers" );
    }

    void RecordingRenderSystem::clearFrameBuffer( std::uint32_t _frameBufferTypes, std::uint32_t _colour, float _depth, std::uint32_t _stencil )
    {
        this->record_( s_format( "clearFrameBuffer %u %08x %g %u", _frameBufferTypes, _colour, _depth, _stencil ) );
    }

    void RecordingRenderSystem::setViewport( const Viewport & _viewport )
    {
        this->record_( s_format( "setViewport %g %g %g %g", _viewport.begin.x, _viewport.begin.y, _viewport.end.x, _viewport.end.y ) );
    }

    // Called after recording by changeWindowMode and setVSync. Without a listener, nothing
    // happens.
    void RecordingRenderSystem::reset_()
    {
        if( listener != nullptr )
        {
            listener->onRenderSystemDeviceRestored();
        }
    }

    void RecordingRenderSystem::changeWindowMode( const Resolution & _resolution, bool _fullscreen )
    {
        this->record_( s_format( "changeWindowMode %u %u %d", _resolution.getWidth(), _resolution.getHeight(), _fullscreen ) );

        this->reset_();
    }

    // Records the target id (0 for null) and reports failure on every call.
    bool RecordingRenderSystem::setRenderTarget( const RenderImageInterfacePtr & _image, bool _clear )
    {
        this->record_( s_format( "setRenderTarget %u %d", s_imageId( _image ), _clear ) );

        return false;
    }

    void RecordingRenderSystem::resetRenderTarget()
    {
        this->record_( "resetRenderTarget" );
    }

    void RecordingRenderSystem::notify()
    {
        this->record_( "notify" );
    }

    void RecordingRenderSystem::setVSync( bool _vsync )
    {
        this->record_( s_format( "setVSync %d", _vsync ) );

        this->reset_();
    }

    void RecordingRenderSystem::clear( std::uint32_t _colour )
    {
        this->record_( s_format( "clear %08x", _colour ) );
    }

    // Reads the same set that makeImage_ checks, so a format reported as unsupported also fails
    // creation. The query itself is not recorded.
    bool RecordingRenderSystem::supportTextureFormat( PixelFormat _format )
    {
        return supportedFormats.count( _format ) != 0;
    }

    void RecordingRenderSystem::onWindowClose()
    {
        this->record_( "onWindowClose" );
    }
}
