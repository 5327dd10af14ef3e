/*
 * Turns ARGB texels held in memory into an image resource for tests. make creates the object
 * through a shared factory and attaches the test provider and a name. The setters only store the
 * picture. _compile copies the texels into a texture from the environment's texture manager, then
 * fills the UV and size fields. It also counts each compile that succeeds in compiles.
 */
#include "Support/Nodes/TestResourceImage.h"

#include "Support/Nodes/NodesEnvironment.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"

#include <cstring>

namespace Tavik
{
    TestResourceImage * TestResourceImage::make( const char * _name )
    {
        // The factory is created on the first call and shared by every later make; each object it
        // creates is cast back to TestResourceImage.
        static FactoryPtr s_factory = new FactorableUnique<FactoryDefault<TestResourceImage>>();

        TestResourceImage * image = static_cast<TestResourceImage *>(s_factory->createObject());
        image->setServiceProvider( NodesEnvironment::get().provider() );
        image->setName( NodesEnvironment::get().name( _name ) );

        return image;
    }

    // The texels are read row by row as m_width * m_height values; their count isn't checked here.
    void TestResourceImage::setPicture( std::uint32_t _width, std::uint32_t _height, const std::vector<std::uint32_t> & _texels )
    {
        m_width = _width;
        m_height = _height;
        m_texels = _texels;
    }

    void TestResourceImage::setAlphaPicture( const std::vector<std::uint32_t> & _texels )
    {
        m_alphaTexels = _texels;
    }

    void TestResourceImage::setSolid( std::uint32_t _width, std::uint32_t _height, std::uint32_t _argb )
    {
        // For example, setSolid( 2, 3, c ) stores six texels, all equal to c.
        this->setPicture( _width, _height, std::vector<std::uint32_t>( _width * _height, _argb ) );
    }

    void TestResourceImage::accept( ResourceVisitor * _visitor )
    {
        (void)_visitor;
    }

    // Returns nullptr when the texture can't be created or locked. The size comes from the main
    // picture, so an alpha picture is read as m_width * m_height texels too.
    RenderTextureInterfacePtr TestResourceImage::makeTexture_( const std::vector<std::uint32_t> & _texels ) const
    {
        RenderTextureInterfacePtr texture = NodesEnvironment::get().textureManager()->createTexture( 1, m_width, m_height, 4, 1, PF_A8R8G8B8 );

        if( texture == nullptr )
        {
            return nullptr;
        }

        std::int32_t pitch = 0;
        unsigned char * memory = texture->lock( &pitch, 0, Rect( 0, 0, m_width, m_height ), false );

        if( memory == nullptr )
        {
            return nullptr;
        }

        // Rows are copied one at a time because each locked row starts pitch bytes after the last,
        // and pitch may exceed width * 4. For example, width 3 and pitch 16 copy 12 bytes to
        // offsets 0, 16 and 32.
        for( std::uint32_t y = 0; y != m_height; ++y )
        {
            std::memcpy( memory + y * pitch, _texels.data() + y * m_width, m_width * 4 );
        }

        texture->unlock( 0 );

        return texture;
    }

    bool TestResourceImage::_compile()
    {
        if( failCompile == true )
        {
            return false;
        }

        m_texture = this->makeTexture_( m_texels );

        if( m_texture == nullptr )
        {
            return false;
        }

        // An alpha texture is made only when an alpha picture was given. If it can't be made,
        // m_textureAlpha stays null and the compile still succeeds.
        if( m_alphaTexels.empty() == false )
        {
            m_textureAlpha = this->makeTexture_( m_alphaTexels );
        }

        const float * uv = m_texture->getUV();
        m_uvImage = mt::vec4f( uv[0], uv[1], uv[2], uv[3] );
        m_uvAlpha = m_uvImage;
        m_uv = m_uvImage;

        // A 4x2 picture with no told size gives size (4, 2). A max size set with a positive x
        // replaces it as m_maxSize; otherwise m_maxSize equals m_size.
        m_size = m_hasToldSize == true ? m_toldSize : mt::vec2f( float( m_width ), float( m_height ) );
        m_maxSize = m_pictureMaxSize.x > 0.f ? m_pictureMaxSize : m_size;

        ++compiles;

        return true;
    }
}
