/*
 * Draws an image resource through the Shape base. Compile holds a reference on the image and
 * copies its wrap flags, sizes, texture coordinates and textures into the shape. The material is
 * built lazily in _render whenever m_invalidateMaterial is set, which compile and a change of the
 * solid state do. Release gives back the reference and drops the textures and the material.
 */
#include "Nodes/Sprite/Sprite.h"

#include "Nodes/HeldResource/HeldResource.h"
#include "Nodes/ImageMaterial/ImageMaterial.h"

#include "Resources/ResourceImage/ResourceImage.h"

#include "Interface/Render/RenderServiceInterface.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    Sprite::Sprite()
        : m_resourceImage( nullptr )
        , m_resourceImageHeld( false )
        , m_customSize( 0.f, 0.f )
        , m_textureCount( 0 )
        , m_isCustomSize( false )
    {
    }

    Sprite::~Sprite()
    {
        m_textures[1] = nullptr;
        m_textures[0] = nullptr;
        m_material = nullptr;
    }

    void Sprite::setResourceImage( ResourceImage * _resourceImage )
    {
        // The helper returns false for the image already set; otherwise it gives back the old
        // image's reference if one was held.
        if( Helper::exchangeHeldResource( m_resourceImage, m_resourceImageHeld, _resourceImage ) == false )
        {
            return;
        }

        this->recompile();
    }

    void Sprite::setCustomSize( const mt::vec2f & _size )
    {
        m_customSize = _size;
        // The flag stays set, so every later compile uses _size instead of the image's sizes and
        // offset.
        m_isCustomSize = true;

        this->recompile();
    }

    void Sprite::_invalidateColor()
    {
        Shape::_invalidateColor();

        // The material depends on m_solid, so it is chosen again at the next render only when the
        // helper reports that m_solid changed.
        if( Helper::updateSolidColor( this, m_solid ) == true )
        {
            m_invalidateMaterial = true;
        }
    }

    bool Sprite::_compile()
    {
        if( m_resourceImage == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Sprite::compileResource_ '%s' image resource null"
                , m_name.c_str()
                );

            return false;
        }

        // On failure m_resourceImageHeld stays false, so a later release does not give back a
        // reference that was never taken.
        if( m_resourceImage->incrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Sprite::compileResource_ '%s' image resource %s not compile"
                , m_name.c_str()
                , m_resourceImage->getName().c_str()
                );

            return false;
        }

        m_resourceImageHeld = true;

        this->updateResource_();

        m_invalidateMaterial = true;

        return true;
    }

    void Sprite::_release()
    {
        // Gives back the reference only when m_resourceImageHeld says one was taken.
        Helper::releaseHeldResource( m_resourceImage, m_resourceImageHeld );

        m_textures[0] = nullptr;
        m_textures[1] = nullptr;
        m_material = nullptr;
    }

    void Sprite::updateResource_()
    {
        const ResourceImage * image = m_resourceImage;

        this->setWrapU( image->isWrapU() );
        this->setWrapV( image->isWrapV() );

        // With a custom size both size and max size become _size and the image's offset is not
        // applied, so the shape keeps whatever offset it already had.
        if( m_isCustomSize == true )
        {
            this->setSize( m_customSize );
            this->setMaxSize( m_customSize );
        }
        else
        {
            this->setSize( image->getSize() );
            this->setMaxSize( image->getMaxSize() );
            this->setOffset( image->getOffset() );
        }

        this->setUVRotate( image->isUVRotate() );
        this->setUVImage( image->getUVImage() );
        this->setUVAlpha( image->getUVAlpha() );

        // Slot 0 takes the colour texture and slot 1 the image's alpha texture; both feed the
        // material.
        m_textures[0] = image->getTexture();
        m_textures[1] = image->getTextureAlpha();
    }

    void Sprite::updateMaterial_()
    {
        // Cleared first: a stage that cannot be made is tried again only after a change.
        m_invalidateMaterial = false;

        // The material follows from the image, both texture slots, the blend flags and m_solid.
        m_material = Helper::makeImageMaterial( m_serviceProvider, m_resourceImage, m_textures, m_blendAdd, m_disableTextureColor, m_solid, m_textureCount );

        if( m_material == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Sprite::updateMaterial_ %s resource %s m_material is NULL"
                , m_name.c_str()
                , m_resourceImage != nullptr ? m_resourceImage->getName().c_str() : ""
                );
        }
    }

    void Sprite::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        // The world-space vertices are fetched before the material is checked.
        const RenderVertex2D * vertices = this->getVerticesWM();

        if( m_invalidateMaterial == true )
        {
            this->updateMaterial_();
        }

        // The missing material was told once when it was chosen; handing the quad over anyway
        // would only repeat the render service's refusal every frame.
        if( m_material == nullptr )
        {
            return;
        }

        const mt::box2f & boundingBox = this->getBoundingBox();

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        // Without a render service nothing is drawn for this frame.
        if( renderService == nullptr )
        {
            return;
        }

        renderService->addRenderQuad( _viewport, _camera, m_material, vertices, 4, &boundingBox );
    }
}
