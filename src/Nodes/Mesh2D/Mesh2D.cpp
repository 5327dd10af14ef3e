/*
 * Draws an image through the current movie frame shape. Setters only raise flags for UVs, vertex
 * positions, vertex colors and the material. getVertices and _render then rebuild just the flagged
 * parts, with UVs brought up to date before positions. Positions are the shape's 2D points put
 * through the world matrix, and the color is the node's total color, the same for every vertex.
 * The material is made from the image's textures, the blend flag and the solid state. _compile
 * takes a reference on the image, and _release gives it back.
 */
#include "Nodes/Mesh2D/Mesh2D.h"

#include "Nodes/HeldResource/HeldResource.h"
#include "Nodes/ImageMaterial/ImageMaterial.h"
#include "Nodes/MeshHelper/MeshHelper.h"

#include "Resources/ResourceImage/ResourceImage.h"

#include "Interface/Render/RenderServiceInterface.h"

#include "Foundation/ColourValue.h"
#include "Kernel/Log/Logger.h"

namespace Tavik
{
    Mesh2D::Mesh2D()
        : m_resourceImage( nullptr )
        , m_resourceImageHeld( false )
        , m_textureCount( 0 )
        , m_shape( nullptr )
        , m_vertices()
        , m_vertexCount( 0 )
        , m_indexCount( 0 )
        , m_blendAdd( false )
        , m_solid( false )
        , m_invalidateMaterial( true )
        , m_invalidateUV( true )
        , m_invalidateVertices( true )
        , m_invalidateVerticesColor( true )
    {
    }

    Mesh2D::~Mesh2D()
    {
        // The texture and material pointers are dropped in the destructor body, before the base
        // Node is destroyed.
        m_textures[1] = nullptr;
        m_textures[0] = nullptr;
        m_material = nullptr;
    }

    void Mesh2D::setResourceImage( ResourceImage * _resourceImage )
    {
        if( Helper::exchangeHeldResource( m_resourceImage, m_resourceImageHeld, _resourceImage ) == false )
        {
            return;
        }

        // The UVs must come from the new image's rectangles; updateVertices_ also refreshes any
        // UVs it finds flagged.
        m_invalidateUV = true;
        m_invalidateVertices = true;

        this->recompile();
    }

    void Mesh2D::setBlendAdd( bool _blendAdd )
    {
        // An unchanged value keeps the current material.
        if( m_blendAdd == _blendAdd )
        {
            return;
        }

        m_blendAdd = _blendAdd;
        // The material is rebuilt at the next render, not here.
        m_invalidateMaterial = true;
    }

    bool Mesh2D::setFrameShape( const MovieFrameShape * _shape )
    {
        // A null shape always fits and empties the mesh. Otherwise both counts must fit the fixed
        // arrays, and the index check runs, through the short-circuit &&, only once the index
        // count is known to fit.
        bool fits = _shape == nullptr
            || (_shape->vertexCount <= MovieFrameShape::maxVertices
                && _shape->indexCount <= MovieFrameShape::maxIndices
                && Helper::checkMeshIndices( _shape->indices, _shape->indexCount, _shape->vertexCount ) == true);

        if( fits == false )
        {
            // _shape cannot be null here, because a null shape always fits.
            LOGGER_ERROR( m_serviceProvider )("Mesh::setFrameShape '%s' shape of %u vertices and %u indices does not fit %u:%u or points past its vertices"
                , m_name.c_str()
                , static_cast<unsigned>(_shape->vertexCount)
                , static_cast<unsigned>(_shape->indexCount)
                , MovieFrameShape::maxVertices
                , MovieFrameShape::maxIndices
                );
        }

        // A refused shape leaves no shape at all, not the previous one, and counts of 0 make
        // _render draw nothing.
        m_shape = fits == true ? _shape : nullptr;

        m_vertexCount = m_shape != nullptr ? m_shape->vertexCount : 0;
        m_indexCount = m_shape != nullptr ? m_shape->indexCount : 0;

        m_invalidateUV = true;
        m_invalidateVertices = true;
        // The vertex set itself changed, so positions, UVs and colors are all redone, and the
        // bounding box as well.
        m_invalidateVerticesColor = true;

        this->invalidateBoundingBox();

        return fits;
    }

    const RenderVertex2D * Mesh2D::getVertices()
    {
        // Positions go first, because updateVertices_ also brings the UVs up to date.
        if( m_invalidateVertices == true )
        {
            this->updateVertices_();
        }

        if( m_invalidateVerticesColor == true )
        {
            this->updateVerticesColor_();
        }

        return m_vertices;
    }

    void Mesh2D::_invalidateColor()
    {
        Node::_invalidateColor();

        m_invalidateVerticesColor = true;

        // The material is rebuilt only when the helper returns true, judged from this node and
        // m_solid; otherwise only the vertex colors change.
        if( Helper::updateSolidColor( this, m_solid ) == true )
        {
            m_invalidateMaterial = true;
        }
    }

    void Mesh2D::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();

        // Positions are stored in world space, so any change of the world matrix moves them and
        // the box.
        m_invalidateVertices = true;

        this->invalidateBoundingBox();
    }

    void Mesh2D::_updateBoundingBox( mt::box2f & _boundingBox )
    {
        const RenderVertex2D * vertices = this->getVertices();

        const mt::mat4f & worldMatrix = this->getWorldMatrix();

        // The world translation becomes the box of a mesh with no vertices.
        Helper::meshBoundingBox( _boundingBox, vertices, m_vertexCount, mt::vec2f( worldMatrix.v3.x, worldMatrix.v3.y ) );
    }

    bool Mesh2D::_compile()
    {
        if( m_resourceImage == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Mesh::compileResource_ '%s' image resource null"
                , m_name.c_str()
                );

            return false;
        }

        if( m_resourceImage->incrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Mesh::compileResource_ '%s' image resource %s not compile"
                , m_name.c_str()
                , m_resourceImage->getName().c_str()
                );

            return false;
        }

        // Set only after the reference succeeds, pairing with releaseHeldResource in _release.
        m_resourceImageHeld = true;

        // The material and UVs are rebuilt from the compiled image at their next use.
        m_invalidateMaterial = true;
        m_invalidateUV = true;

        return true;
    }

    void Mesh2D::_release()
    {
        Helper::releaseHeldResource( m_resourceImage, m_resourceImageHeld );

        // The textures and material go with the image; updateMaterial_ remakes them once its flag
        // is raised again.
        m_textures[0] = nullptr;
        m_textures[1] = nullptr;
        m_material = nullptr;
    }

    void Mesh2D::updateUV_()
    {
        m_invalidateUV = false;

        // Without a shape or an image the UVs keep their old values, but the flag is still
        // cleared.
        if( m_shape == nullptr || m_resourceImage == nullptr )
        {
            return;
        }

        Helper::updateMeshUV( m_vertices, m_shape->uvs, m_vertexCount, m_resourceImage );
    }

    void Mesh2D::updateVertices_()
    {
        m_invalidateVertices = false;

        if( m_invalidateUV == true )
        {
            this->updateUV_();
        }

        if( m_shape == nullptr )
        {
            return;
        }

        const mt::mat4f & worldMatrix = this->getWorldMatrix();

        // Only the x and y columns and the translation of the world matrix are used, and every
        // vertex takes the translation's z. E.g. with no rotation and a translation of (10, 20,
        // 0), the point (1, 2) becomes (11, 22, 0).
        for( std::uint32_t index = 0; index != m_vertexCount; ++index )
        {
            const mt::vec2f & position = m_shape->positions[index];

            m_vertices[index].position = mt::vec3f( worldMatrix.v0.x * position.x + worldMatrix.v1.x * position.y + worldMatrix.v3.x
                , worldMatrix.v0.y * position.x + worldMatrix.v1.y * position.y + worldMatrix.v3.y
                , worldMatrix.v3.z );
        }
    }

    void Mesh2D::updateVerticesColor_()
    {
        m_invalidateVerticesColor = false;

        ColourValue color;
        // One ARGB value serves the whole mesh.
        this->calcTotalColor( color );

        Helper::updateMeshColor( m_vertices, m_vertexCount, color.getAsARGB() );
    }

    void Mesh2D::updateMaterial_()
    {
        m_invalidateMaterial = false;

        if( m_resourceImage != nullptr )
        {
            // Textures are read only when an image is set; otherwise m_textures keep what they
            // already hold.
            m_textures[0] = m_resourceImage->getTexture();
            m_textures[1] = m_resourceImage->getTextureAlpha();
        }

        // With an alpha texture the mesh blends as its picture says, additive or not.
        bool blendAdd = m_blendAdd == true && m_textures[1] == nullptr;

        m_material = Helper::makeImageMaterial( m_serviceProvider, m_resourceImage, m_textures, blendAdd, false, m_solid, m_textureCount );

        if( m_material == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Mesh::updateMaterial_ %s m_material is NULL"
                , m_name.c_str()
                );
        }
    }

    void Mesh2D::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        // No shape, or an empty one, means nothing to draw, and neither vertices nor material are
        // built.
        if( m_vertexCount == 0 )
        {
            return;
        }

        const RenderVertex2D * vertices = this->getVertices();

        if( m_invalidateMaterial == true )
        {
            this->updateMaterial_();
        }

        // Told once when it was chosen; nothing to hand over without it.
        if( m_material == nullptr )
        {
            return;
        }

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            return;
        }

        // m_shape cannot be null here, because m_vertexCount is nonzero only while a shape is set.
        renderService->renderObject2D( _viewport, _camera, m_material, vertices, m_vertexCount, m_shape->indices, m_indexCount, nullptr );
    }
}
