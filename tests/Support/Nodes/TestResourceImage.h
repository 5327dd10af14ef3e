#pragma once

#include "Resources/ResourceImage/ResourceImage.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    // An image resource whose picture the test gives as rows of ARGB texels: compiling puts it
    // into a texture of the real texture manager (and an alpha picture into the alpha texture).
    class TestResourceImage
        : public ResourceImage
    {
    public:
        // Made with the test provider and named; destroyed by the caller.
        static TestResourceImage * make( const char * _name );

    public:
        void setPicture( std::uint32_t _width, std::uint32_t _height, const std::vector<std::uint32_t> & _texels );
        void setAlphaPicture( const std::vector<std::uint32_t> & _texels );

        // One colour all over.
        void setSolid( std::uint32_t _width, std::uint32_t _height, std::uint32_t _argb );

        void setAlpha( bool _alpha ) { m_isAlpha = _alpha; }
        void setWrap( bool _u, bool _v ) { m_isWrapU = _u; m_isWrapV = _v; }
        void setUVRotate( bool _rotate ) { m_isUVRotate = _rotate; }
        void setOffset( const mt::vec2f & _offset ) { m_offset = _offset; }
        void setMaxSize( const mt::vec2f & _maxSize ) { m_pictureMaxSize = _maxSize; }

        // The size the resource tells, in place of the picture's.
        void setToldSize( const mt::vec2f & _size ) { m_toldSize = _size; m_hasToldSize = true; }

        // The next compiles fail.
        bool failCompile = false;

        std::uint32_t compiles = 0;

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _compile() override;

    private:
        RenderTextureInterfacePtr makeTexture_( const std::vector<std::uint32_t> & _texels ) const;

    private:
        std::uint32_t m_width = 0;
        std::uint32_t m_height = 0;
        std::vector<std::uint32_t> m_texels;
        std::vector<std::uint32_t> m_alphaTexels;
        mt::vec2f m_pictureMaxSize = mt::vec2f( 0.f, 0.f );
        mt::vec2f m_toldSize = mt::vec2f( 0.f, 0.f );
        bool m_hasToldSize = false;
    };
}
