/*
 * Shows one frame of a baked 3D model pack as a textured 2D mesh, seen through a Camera3D child
 * node that each frame repositions. `_compile` takes a reference on the model resource, checks the
 * pack against the fixed vertex array, creates the camera and picks up the image textures.
 * `_release` undoes all of this. Play time, either set directly or advanced by `_update`, picks
 * `m_currentFrame`. `showFrame_` turns that index into `m_frame`, moves the camera and marks UVs,
 * positions and bounds stale. The `invalidate` flags let `_render` and `_updateBoundingBox`
 * rebuild UVs, world positions, colours and material lazily, only when something changed.
 */
#include "Nodes/Model3D/Model3D.h"

#include "Nodes/HeldResource/HeldResource.h"
#include "Nodes/Camera3D/Camera3D.h"
#include "Nodes/ImageMaterial/ImageMaterial.h"
#include "Nodes/MeshHelper/MeshHelper.h"

#include "Resources/ResourceModel3D/ResourceModel3D.h"

#include "Interface/Scene/NodeServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"

#include "Foundation/ColourValue.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cmath>

namespace Tavik
{
    // Every invalidation flag starts true, so the first render or bounding-box query builds UVs,
    // positions, colours and material from scratch.
    Model3D::Model3D()
        : m_resourceModel( nullptr )
        , m_resourceModelHeld( false )
        , m_frameTiming( 0.f )
        , m_currentFrame( 0 )
        , m_invalidateMaterial( true )
        , m_textureCount( 0 )
        , m_camera( nullptr )
        , m_frame( nullptr )
        , m_vertices()
        , m_vertexCount( 0 )
        , m_indexCount( 0 )
        , m_blendAdd( false )
        , m_solid( false )
        , m_invalidateUV( true )
        , m_invalidateVertices( true )
        , m_invalidateVerticesColor( true )
    {
    }

    Model3D::~Model3D()
    {
        // Drops the texture handles and the material, in case the node is destroyed without a
        // release.
        m_textures[1] = nullptr;
        m_textures[0] = nullptr;
        m_material = nullptr;
    }

    void Model3D::setResourceModel3D( ResourceModel3D * _resourceModel )
    {
        // A false result returns before anything is recompiled or invalidated.
        if( Helper::exchangeHeldResource( m_resourceModel, m_resourceModelHeld, _resourceModel ) == false )
        {
            return;
        }

        // Recompiles so the new resource is referenced and checked. The UV and vertex flags are
        // then set, so the next draw rebuilds the mesh from the new pack.
        this->recompile();

        m_invalidateUV = true;
        m_invalidateVertices = true;
        this->invalidateBoundingBox();
    }

    void Model3D::setBlendAdd( bool _blendAdd )
    {
        // Setting the same value keeps the current material. A change only marks it stale, and
        // `updateMaterial_` rebuilds it at the next render.
        if( m_blendAdd == _blendAdd )
        {
            return;
        }

        m_blendAdd = _blendAdd;
        m_invalidateMaterial = true;
    }

    const Model3DInterface * Model3D::model_() const
    {
        if( m_resourceModel == nullptr )
        {
            return nullptr;
        }

        // Null when no resource is set, or when the resource's model is not a `Model3DInterface`.
        return dynamic_cast<const Model3DInterface *>(m_resourceModel->getModel().get());
    }

    bool Model3D::checkModel_( const Model3DInterface * _model ) const
    {
        std::uint32_t vertexCount = _model->getVertexCount();
        std::uint32_t indexCount = _model->getIndicesCount();

        // `m_vertices` is a fixed array of `maxVertices`. Refusing larger counts here keeps every
        // later loop over `m_vertexCount` inside it.
        if( vertexCount > Model3DFrame::maxVertices || indexCount > Model3DFrame::maxIndices )
        {
            return false;
        }

        // Every frame's index list is checked against the shared counts, because `_render` hands
        // `m_frame->indices` with `m_indexCount` straight to the renderer.
        for( std::uint32_t index = 0; index != _model->getFrameCount(); ++index )
        {
            if( Helper::checkMeshIndices( _model->getFrame( index ).indices, indexCount, vertexCount ) == false )
            {
                return false;
            }
        }

        return true;
    }

    void Model3D::setCurrentFrame( std::uint32_t _frame )
    {
        const Model3DInterface * model = this->model_();

        if( this->isCompile() == false || model == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Model3D.setCurrentFrame: '%s' not activate"
                , m_name.c_str()
                );

            return;
        }

        std::uint32_t frameCount = model->getFrameCount();

        if( _frame >= frameCount )
        {
            LOGGER_ERROR( m_serviceProvider )("Model3D.setCurrentFrame: '%s' _frame(%d) >= frameCount(%d)"
                , m_name.c_str()
                , _frame
                , frameCount
                );

            return;
        }

        // An explicit frame choice starts at the beginning of that frame, so `_getTiming` then
        // returns `frameDelay * _frame`.
        m_frameTiming = 0.f;
        m_currentFrame = _frame;

        this->showFrame_();
    }

    void Model3D::showFrame_()
    {
        const Model3DInterface * model = this->model_();

        // With no model or an out-of-range index, `m_frame` becomes null. `_render` then draws
        // nothing and the bounding box uses no vertices.
        if( model == nullptr || m_currentFrame >= model->getFrameCount() )
        {
            m_frame = nullptr;

            return;
        }

        // `m_frame` points into the model's own frame data, so it is valid only while the resource
        // is held.
        m_frame = &model->getFrame( m_currentFrame );

        if( m_camera != nullptr )
        {
            m_camera->setCameraPosition( m_frame->cameraPosition );
            m_camera->setCameraDirection( m_frame->cameraDirection );
            m_camera->setCameraUp( m_frame->cameraUp );
        }

        m_invalidateUV = true;
        m_invalidateVertices = true;
        this->invalidateBoundingBox();
    }

    bool Model3D::_compile()
    {
        if( m_resourceModel == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Model3D::compileResource_ '%s' image resource null"
                , m_name.c_str()
                );

            return false;
        }

        // The reference must be taken before `model_` and the image are read. From here on
        // `m_resourceModelHeld` records it, so each failure path below gives it back through
        // `_release`.
        if( m_resourceModel->incrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Model3D::compileResource_ '%s' model resource %s not compile"
                , m_name.c_str()
                , m_resourceModel->getName().c_str()
                );

            return false;
        }

        m_resourceModelHeld = true;

        const Model3DInterface * model = this->model_();
        const ResourceImage * image = m_resourceModel->getImageResource();

        // `checkModel_` runs only after `model` is known to be non-null.
        if( model == nullptr || image == nullptr || this->checkModel_( model ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Model3D::compileResource_ '%s' model resource %s has no model or image, or a model that does not fit"
                , m_name.c_str()
                , m_resourceModel->getName().c_str()
                );

            this->_release();

            return false;
        }

        NodeServiceInterface * nodeService = Helper::getService<NodeServiceInterface>( m_serviceProvider );
        Node * node = nodeService != nullptr ? nodeService->createNode( Helper::stringizeString( m_serviceProvider, "Camera3D" ) ) : nullptr;

        // The created node is kept only if it really is a `Camera3D`. A node of another type is
        // destroyed, so nothing is left behind.
        m_camera = dynamic_cast<Camera3D *>(node);

        if( m_camera == nullptr )
        {
            if( node != nullptr )
            {
                node->destroy();
            }

            LOGGER_ERROR( m_serviceProvider )("Model3D::compileResource_ '%s' can't create its camera"
                , m_name.c_str()
                );

            this->_release();

            return false;
        }

        m_camera->setName( m_name );
        m_camera->setCameraFov( model->getCameraFOV() );
        m_camera->setCameraAspect( model->getCameraAspect() );
        m_camera->setCameraRightSign( model->getCameraRightSign() );

        // The camera is made a child of the model and used as this node's render camera. The field
        // of view, aspect and right sign come from the model once; position, direction and up come
        // from each frame in `showFrame_`.
        this->addChildren( m_camera );
        this->setRenderCamera( m_camera );

        // The counts are cached once per compile. `checkModel_` has already bounded them by the
        // frame array sizes.
        m_vertexCount = model->getVertexCount();
        m_indexCount = model->getIndicesCount();

        // Slot 0 holds the colour texture and slot 1 the alpha texture, which may be null.
        // `updateMaterial_` reads both.
        m_textures[0] = image->getTexture();
        m_textures[1] = image->getTextureAlpha();

        m_invalidateMaterial = true;
        this->invalidateBoundingBox();

        return true;
    }

    void Model3D::_release()
    {
        Helper::releaseHeldResource( m_resourceModel, m_resourceModelHeld );

        if( m_camera != nullptr )
        {
            // `m_camera` is cleared before the render camera is reset and the node destroyed, so
            // nothing reached through these calls sees a camera being torn down.
            Camera3D * camera = m_camera;
            m_camera = nullptr;

            this->setRenderCamera( nullptr );

            camera->destroy();
        }

        m_textures[0] = nullptr;
        m_textures[1] = nullptr;
        m_material = nullptr;

        // `m_frame` points into model data that may go once the reference is given back.
        m_frame = nullptr;
    }

    void Model3D::_setTiming( float _timing )
    {
        const Model3DInterface * model = this->model_();

        if( this->isCompile() == false || model == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation._setTiming: '%s' not activate"
                , m_name.c_str()
                );

            return;
        }

        std::uint32_t frameCount = model->getFrameCount();

        // No frame to select.
        if( frameCount == 0 )
        {
            m_frame = nullptr;

            return;
        }

        float frameDelay = model->getFrameDelay();
        float timing = _timing;

        // Frames of no length: time cannot choose between them.
        if( timing <= 0.f || (frameDelay > 0.f) == false )
        {
            m_currentFrame = 0;
            m_frameTiming = timing <= 0.f ? timing : 0.f;

            this->showFrame_();

            return;
        }

        // The loop length. For example, 4 frames of 0.5 give a total of 2.
        float total = static_cast<float>(frameCount) * frameDelay;

        if( timing >= total )
        {
            // Wraps timing into one loop. For example, 2.7 becomes 2.7 - floor(1.35) * 2 = 0.7. An
            // exact multiple such as 2.0 becomes 0 and takes the early return to frame 0.
            timing -= std::floor( timing / total ) * total;

            if( std::fabs( timing ) < 0.0001f )
            {
                m_currentFrame = 0;
                m_frameTiming = 0.f;

                this->showFrame_();

                return;
            }
        }

        bool found = false;

        // Subtracts one delay per frame until timing goes negative. With 0.7 and a delay of 0.5:
        // frame 0 leaves 0.2, and frame 1 leaves -0.3, so frame 1 is chosen with `m_frameTiming`
        // set to 0.2.
        for( std::uint32_t frame = 0; frame != frameCount; ++frame )
        {
            timing -= frameDelay;

            if( timing < 0.f )
            {
                m_currentFrame = frame;
                m_frameTiming = timing + frameDelay;
                found = true;

                break;
            }
        }

        // If timing never goes below zero, the last frame is shown and `m_frameTiming` keeps its
        // previous value.
        if( found == false )
        {
            m_currentFrame = frameCount - 1;
        }

        this->showFrame_();
    }

    float Model3D::_getTiming() const
    {
        const Model3DInterface * model = this->model_();

        if( this->isCompile() == false || model == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation._getTiming: '%s' not activate"
                , m_name.c_str()
                );

            return 0.f;
        }

        // The inverse of `_setTiming`'s frame choice. Frame 1 with 0.2 into it and a delay of 0.5
        // gives 0.7.
        return model->getFrameDelay() * static_cast<float>(m_currentFrame) + m_frameTiming;
    }

    void Model3D::_setFirstFrame()
    {
        if( this->isCompile() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation._setFirstFrame: '%s' not activate"
                , m_name.c_str()
                );

            return;
        }

        this->setCurrentFrame( 0 );
    }

    void Model3D::_setLastFrame()
    {
        const Model3DInterface * model = this->model_();

        if( this->isCompile() == false || model == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation._setLastFrame: '%s' not activate"
                , m_name.c_str()
                );

            return;
        }

        // With no frames there is no last index, and `frameCount - 1` would wrap around.
        if( model->getFrameCount() == 0 )
        {
            return;
        }

        this->setCurrentFrame( model->getFrameCount() - 1 );
    }

    void Model3D::_setReverse( bool _value )
    {
        (void)_value;
    }

    bool Model3D::_play( float _time )
    {
        (void)_time;

        if( this->isActivate() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Model3D: '%s' play not activate"
                , m_name.c_str()
                );

            return false;
        }

        // Each play or restart resets the remaining pass count, which `_update` counts down at
        // every wrap.
        m_playIterator = m_playCount;

        return true;
    }

    bool Model3D::_restart( float _time, std::uint32_t _playId )
    {
        (void)_time;
        (void)_playId;

        if( this->isActivate() == false )
        {
            return false;
        }

        m_playIterator = m_playCount;

        return true;
    }

    void Model3D::_stop( std::uint32_t _playId )
    {
        (void)_playId;

        if( this->isCompile() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation: '%s' stop not activate"
                , m_name.c_str()
                );
        }
    }

    void Model3D::_end( std::uint32_t _playId )
    {
        (void)_playId;

        if( this->isCompile() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Animation: '%s' end not activate"
                , m_name.c_str()
                );
        }
    }

    bool Model3D::_interrupt( std::uint32_t _playId )
    {
        (void)_playId;

        return false;
    }

    bool Model3D::_activate()
    {
        // Starts every activation at time 0, which selects frame 0 and places the camera before
        // the first update.
        this->setTiming( 0.f );

        return Node::_activate();
    }

    void Model3D::_deactivate()
    {
        // Playback is stopped before the base deactivation.
        this->stop();

        Node::_deactivate();
    }

    void Model3D::_update( float _current, float _timing )
    {
        const Model3DInterface * model = this->model_();

        if( m_play == false || model == nullptr )
        {
            return;
        }

        float timing = _timing;

        // When play starts partway through this update, only the part of the step after
        // `m_playTime` counts.
        if( m_playTime > _current )
        {
            timing -= m_playTime - _current;
        }

        // The step is scaled by speed over stretch. For example, a step of 16 at speed 2 and
        // stretch 1 adds 32.
        m_frameTiming += timing * m_speedFactor / m_stretch;

        std::uint32_t frameCount = model->getFrameCount();
        float frameDelay = model->getFrameDelay();

        if( m_currentFrame >= frameCount || (frameDelay > 0.f) == false )
        {
            return;
        }

        std::uint32_t startFrame = m_currentFrame;

        // A large step can cross several frames, so one delay is taken per frame crossed.
        while( m_frameTiming >= frameDelay )
        {
            m_frameTiming -= frameDelay;
            ++m_currentFrame;

            if( m_currentFrame < frameCount )
            {
                continue;
            }

            // A play count of 0 wraps below zero and so repeats without end.
            if( m_loop == false )
            {
                --m_playIterator;

                if( m_playIterator == 0 )
                {
                    // On the last pass the animation holds the final frame with no time into it,
                    // shows it, and then raises the end.
                    m_currentFrame = frameCount - 1;
                    m_frameTiming = 0.f;

                    this->showFrame_();

                    this->end();

                    return;
                }
            }

            // Past the last frame, `setTiming` is handed the leftover time, so playback carries on
            // from the start of the pack.
            this->setTiming( m_frameTiming );
        }

        // The frame is shown again only if it changed.
        if( m_currentFrame != startFrame )
        {
            this->showFrame_();
        }
    }

    void Model3D::updateUV_()
    {
        // The flag is cleared even when there is no frame, so a missing frame or image is not
        // retried until something invalidates it again.
        m_invalidateUV = false;

        if( m_frame == nullptr || m_resourceModel == nullptr || m_resourceModel->getImageResource() == nullptr )
        {
            return;
        }

        Helper::updateMeshUV( m_vertices, m_frame->uvs, m_vertexCount, m_resourceModel->getImageResource() );
    }

    void Model3D::updateVertices_()
    {
        m_invalidateVertices = false;

        // UVs are refreshed before positions, so one vertex pass leaves both current.
        if( m_invalidateUV == true )
        {
            this->updateUV_();
        }

        if( m_frame == nullptr )
        {
            return;
        }

        const mt::mat4f & worldMatrix = this->getWorldMatrix();

        // Each frame position is transformed by the node's world matrix into the render vertices.
        // A move of the node therefore needs this pass again, which `_invalidateWorldMatrix`
        // requests.
        for( std::uint32_t index = 0; index != m_vertexCount; ++index )
        {
            mt::mul_v3_m4( m_vertices[index].position, m_frame->positions[index], worldMatrix );
        }
    }

    void Model3D::updateVerticesColor_()
    {
        m_invalidateVerticesColor = false;

        ColourValue color;
        this->calcTotalColor( color );

        // One colour, the node's total colour in ARGB, goes to every vertex.
        Helper::updateMeshColor( m_vertices, m_vertexCount, color.getAsARGB() );
    }

    void Model3D::updateMaterial_()
    {
        m_invalidateMaterial = false;

        const ResourceImage * image = m_resourceModel != nullptr ? m_resourceModel->getImageResource() : nullptr;

        // Additive blending applies only when there is no alpha texture.
        bool blendAdd = m_blendAdd == true && m_textures[1] == nullptr;

        m_material = Helper::makeImageMaterial( m_serviceProvider, image, m_textures, blendAdd, false, m_solid, m_textureCount );

        if( m_material == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Mesh::updateMaterial_ %s m_material is NULL"
                , m_name.c_str()
                );
        }
    }

    void Model3D::_invalidateColor()
    {
        Node::_invalidateColor();

        m_invalidateVerticesColor = true;

        // The material is rebuilt only if `updateSolidColor` reports that the solid state changed.
        if( Helper::updateSolidColor( this, m_solid ) == true )
        {
            m_invalidateMaterial = true;
        }
    }

    void Model3D::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();

        m_invalidateVertices = true;
        this->invalidateBoundingBox();
    }

    void Model3D::_updateBoundingBox( mt::box2f & _boundingBox )
    {
        // The bounds are taken from the vertices, so these must be current first.
        if( m_invalidateVertices == true )
        {
            this->updateVertices_();
        }

        if( m_invalidateVerticesColor == true )
        {
            this->updateVerticesColor_();
        }

        const mt::mat4f & worldMatrix = this->getWorldMatrix();
        // Without a frame, no vertices are counted.
        std::uint32_t count = m_frame != nullptr ? m_vertexCount : 0;

        // The world matrix's translation row is passed alongside the vertices.
        Helper::meshBoundingBox( _boundingBox, m_vertices, count, mt::vec2f( worldMatrix.v3.x, worldMatrix.v3.y ) );
    }

    void Model3D::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        // With no frame or no vertices, the stale data is left as it is until something is drawn.
        if( m_frame == nullptr || m_vertexCount == 0 )
        {
            return;
        }

        // Rebuilt in this order: positions (with UVs), then colours, then material. Each step runs
        // only if it is flagged.
        if( m_invalidateVertices == true )
        {
            this->updateVertices_();
        }

        if( m_invalidateVerticesColor == true )
        {
            this->updateVerticesColor_();
        }

        if( m_invalidateMaterial == true )
        {
            this->updateMaterial_();
        }

        if( m_material == nullptr )
        {
            return;
        }

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            return;
        }

        // Indices come from the current frame, and `checkModel_` bounded them by `m_vertexCount`.
        renderService->renderObject2D( _viewport, _camera, m_material, m_vertices, m_vertexCount, m_frame->indices, m_indexCount, nullptr );
    }
}
