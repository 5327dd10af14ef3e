/*
 * Registers the script-visible methods of the node, resource and text-field classes, so scripts
 * can call engine members by name. Each define function builds one quillet class_definition per
 * engine type and chains entries onto it. Plain entries bind a member of that type directly.
 * proxy_member and proxy_native entries route to a NodeScriptMethod member on the _method object
 * passed in. proxy_function entries route to a free helper in the anonymous namespace, and
 * deprecated entries bind an old name to the same member along with a string naming the
 * replacement. The three helpers either turn a script None camera or viewport into an exception
 * that names the node, or expose a getter under another name.
 */
#include "Script/NodeScriptApi/NodeScriptApiClasses.h"

#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Text/TextField/TextField.h"

#include "Nodes/Camera2D/Camera2D.h"
#include "Nodes/CameraTarget2D/CameraTarget2D.h"
#include "Nodes/Layer2D/Layer2D.h"
#include "Nodes/Layer2DParallax/Layer2DParallax.h"
#include "Nodes/Model3D/Model3D.h"
#include "Nodes/RenderViewport/RenderViewport.h"
#include "Nodes/Sprite/Sprite.h"
#include "Nodes/Video/Video.h"
#include "Nodes/Window/Window.h"

#include "Resources/ResourceImage/ResourceImage.h"
#include "Resources/ResourceImageData/ResourceImageData.h"
#include "Resources/ResourceImageDefault/ResourceImageDefault.h"
#include "Resources/ResourceModel3D/ResourceModel3D.h"
#include "Resources/ResourceShape/ResourceShape.h"
#include "Resources/ResourceVideo/ResourceVideo.h"
#include "Resources/ResourceWindow/ResourceWindow.h"

#include "Scene/Layer/Layer.h"
#include "Scene/Node/Node.h"
#include "Scene/Scene/Scene.h"
#include "Scene/Shape/Shape.h"

#include "quillet/class_definition.h"

namespace Tavik
{
    namespace
    {
        // Script-facing wrapper for Node::render. It rejects a missing viewport or camera only
        // when both the passed pointer and the node's own are null. A null argument on a node that
        // holds its own viewport or camera still passes and is forwarded unchanged as nullptr.
        // Example: render(None, cam, 0) on a node whose getRenderViewport() is set reaches
        // Node::render with _viewport == nullptr.
        void Node_render( Node * _node, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, std::uint32_t _debugMask )
        {
            // The node's own viewport and camera stand in for missing ones; with neither there is
            // nothing to draw through.
            if( _viewport == nullptr && _node->getRenderViewport() == nullptr )
            {
                // A script None arrives here as nullptr. The exception names the node so the
                // failing call can be found, and Node::render is not reached.
                quillet::throw_exception( "Node::render '%s' invalid viewport None", _node->getName().c_str() );
            }

            // This check runs after the viewport check, so when both are missing the viewport
            // error is the one reported.
            if( _camera == nullptr && _node->getRenderCamera() == nullptr )
            {
                quillet::throw_exception( "Node::render '%s' invalid camera None", _node->getName().c_str() );
            }

            // The debug mask is passed through as given; no default is supplied here.
            _node->render( _viewport, _camera, _debugMask );
        }

        // Unlike Node_render there is no fallback here: the layer's own camera is never consulted,
        // so the caller must always pass one.
        mt::vec2f Layer2D_cameraToLocal( Layer2D * _layer, const RenderCameraInterface * _camera, const mt::vec2f & _point )
        {
            if( _camera == nullptr )
            {
                quillet::throw_exception( "Layer2D::cameraToLocal '%s' invalid camera None", _layer->getName().c_str() );
            }

            return _layer->cameraToLocal( _camera, _point );
        }

        // Exposes getFilePath under the name getImagePath, so scripts can ask a
        // ResourceImageDefault and a ResourceImageData for their path with the same call.
        const tessel::const_string & ResourceImageDefault_getImagePath( ResourceImageDefault * _resource )
        {
            return _resource->getFilePath();
        }
    }

    // Binds the Node script class. _method is the object on which the proxy_member and
    // proxy_native entries call their NodeScriptMethod members. These cover child creation, the
    // event listener, camera position, and the moveTo, angleTo, scaleTo and colorTo families with
    // their Stop partners.
    void defineNodeScriptMethods( NodeScriptMethod * _method )
    {
        // Most entries map a script name to the Node member of the same name. render is the one
        // entry routed through a checking helper, and setEventListener is the one registered as
        // proxy_native rather than proxy_member.
        quillet::class_definition<Node>()
            .define_method( "enable", &Node::enable )
            .define_method( "disable", &Node::disable )
            .define_method( "isEnable", &Node::isEnable )
            .define_method( "isActivate", &Node::isActivate )
            .define_method( "freeze", &Node::freeze )
            .define_method( "isFreeze", &Node::isFreeze )
            .define_method( "isRenderable", &Node::isRenderable )
            .define_method( "addChildren", &Node::addChildren )
            .define_method( "addChildrenFront", &Node::addChildrenFront )
            .define_method( "addChildrenAfter", &Node::addChildrenAfter )
            .define_method( "removeChildren", &Node::removeChildren )
            .define_method( "removeAllChild", &Node::removeAllChild )
            .define_method( "removeFromParent", &Node::removeFromParent )
            .define_method( "findChildren", &Node::findChildren )
            .define_method( "hasChildren", &Node::hasChildren )
            .define_method( "emptyChild", &Node::emptyChild )
            .define_method_proxy_member( "createChildren", _method, &NodeScriptMethod::s_createChildren )
            .define_method( "getParent", &Node::getParent )
            .define_method( "hasParent", &Node::hasParent )
            .define_method( "getScene", &Node::getScene )
            .define_method( "getLayer", &Node::getLayer )
            .define_method_proxy_native( "setEventListener", _method, &NodeScriptMethod::s_setEventListener )
            .define_method( "removeEventListener", &Node::removeEventListener )
            .define_method( "getWorldPosition", &Node::getWorldPosition )
            .define_method( "setWorldPosition", &Node::setWorldPosition )
            .define_method_proxy_member( "getCameraPosition", _method, &NodeScriptMethod::s_getCameraPosition )
            .define_method( "getWorldColor", &Node::getWorldColor )
            .define_method( "setRenderViewport", &Node::setRenderViewport )
            .define_method( "getRenderViewport", &Node::getRenderViewport )
            .define_method( "getRenderViewportInheritance", &Node::getRenderViewportInheritance )
            .define_method( "setRenderCamera", &Node::setRenderCamera )
            .define_method( "getRenderCamera", &Node::getRenderCamera )
            .define_method( "getRenderCameraInheritance", &Node::getRenderCameraInheritance )
            .define_method_proxy_function( "render", &Node_render )
            .define_method( "update", &Node::update )
            .define_method_proxy_member( "moveTo", _method, &NodeScriptMethod::s_moveTo )
            .define_method_proxy_member( "velocityTo", _method, &NodeScriptMethod::s_velocityTo )
            .define_method_proxy_member( "accMoveTo", _method, &NodeScriptMethod::s_accMoveTo )
            .define_method_proxy_member( "bezier2To", _method, &NodeScriptMethod::s_bezier2To )
            .define_method_proxy_member( "bezier3To", _method, &NodeScriptMethod::s_bezier3To )
            .define_method_proxy_member( "moveStop", _method, &NodeScriptMethod::s_moveStop )
            .define_method_proxy_member( "angleTo", _method, &NodeScriptMethod::s_angleTo )
            .define_method_proxy_member( "accAngleTo", _method, &NodeScriptMethod::s_accAngleTo )
            .define_method_proxy_member( "angleStop", _method, &NodeScriptMethod::s_angleStop )
            .define_method_proxy_member( "scaleTo", _method, &NodeScriptMethod::s_scaleTo )
            .define_method_proxy_member( "scaleStop", _method, &NodeScriptMethod::s_scaleStop )
            .define_method_proxy_member( "colorTo", _method, &NodeScriptMethod::s_colorTo )
            .define_method_proxy_member( "alphaTo", _method, &NodeScriptMethod::s_alphaTo )
            .define_method_proxy_member( "colorStop", _method, &NodeScriptMethod::s_colorStop );
    }

    // Takes no NodeScriptMethod because none of its entries are proxy_member or proxy_native. Its
    // only indirection is the free helper for ResourceImageDefault.
    void defineResourceScriptMethods()
    {
        // Every ResourceImage entry is a query bound directly to the member of the same name.
        // Scripts can read size, offset, UV and wrap flags, but no setters are bound.
        quillet::class_definition<ResourceImage>()
            .define_method( "getMaxSize", &ResourceImage::getMaxSize )
            .define_method( "getSize", &ResourceImage::getSize )
            .define_method( "getOffset", &ResourceImage::getOffset )
            .define_method( "getUV", &ResourceImage::getUV )
            .define_method( "getUVScale", &ResourceImage::getUVScale )
            .define_method( "getUVImage", &ResourceImage::getUVImage )
            .define_method( "getUVAlpha", &ResourceImage::getUVAlpha )
            .define_method( "isAlpha", &ResourceImage::isAlpha )
            .define_method( "isWrapU", &ResourceImage::isWrapU )
            .define_method( "isWrapV", &ResourceImage::isWrapV )
            .define_method( "isUVRotate", &ResourceImage::isUVRotate );

        // getImagePath here binds the member directly. ResourceImageDefault below reaches its file
        // path through a helper under the same script name.
        quillet::class_definition<ResourceImageData>()
            .define_method( "getImagePath", &ResourceImageData::getImagePath )
            .define_method( "getCodecType", &ResourceImageData::getCodecType )
            .define_method( "getImageMaxSize", &ResourceImageData::getImageMaxSize );

        // getImagePath is routed through ResourceImageDefault_getImagePath, which reads
        // getFilePath; getCodecType is bound directly.
        quillet::class_definition<ResourceImageDefault>()
            .define_method_proxy_function( "getImagePath", &ResourceImageDefault_getImagePath )
            .define_method( "getCodecType", &ResourceImageDefault::getCodecType );

        quillet::class_definition<ResourceShape>()
            .define_method( "getPolygon", &ResourceShape::getPolygon );
    }

    // Binds the concrete node types: viewport, cameras, layers, shapes, sprites, models, video and
    // windows. _method is used only by the two Shape percent-visibility entries and the three
    // Sprite image-size and image-centre queries.
    void defineNodeTypeScriptMethods( NodeScriptMethod * _method )
    {
        quillet::class_definition<RenderViewport>()
            .define_method( "setFixedViewport", &RenderViewport::setFixedViewport )
            .define_method( "getFixedViewport", &RenderViewport::getFixedViewport );

        // setRenderport has no getter bound; only the fixed-renderport flag can be read back.
        quillet::class_definition<Camera2D>()
            .define_method( "setRenderport", &Camera2D::setRenderport )
            .define_method( "setFixedRenderport", &Camera2D::setFixedRenderport )
            .define_method( "getFixedRenderport", &Camera2D::getFixedRenderport );

        // Each setter here has a matching getter. The fixed horizon can be read through both
        // getFixedHorizont and isFixedHorizont, which are bound to separate members.
        quillet::class_definition<CameraTarget2D>()
            .define_method( "setCamera2D", &CameraTarget2D::setCamera2D )
            .define_method( "getCamera2D", &CameraTarget2D::getCamera2D )
            .define_method( "setSpeed", &CameraTarget2D::setSpeed )
            .define_method( "getSpeed", &CameraTarget2D::getSpeed )
            .define_method( "setFixedHorizont", &CameraTarget2D::setFixedHorizont )
            .define_method( "getFixedHorizont", &CameraTarget2D::getFixedHorizont )
            .define_method( "isFixedHorizont", &CameraTarget2D::isFixedHorizont );

        quillet::class_definition<Layer>()
            .define_method( "setMain", &Layer::setMain )
            .define_method( "isMain", &Layer::isMain )
            .define_method( "setSize", &Layer::setSize )
            .define_method( "getSize", &Layer::getSize );

        // setViewport is paired with removeViewport rather than a getter. cameraToLocal goes
        // through Layer2D_cameraToLocal, which throws on a None camera before the layer is called.
        quillet::class_definition<Layer2D>()
            .define_method( "setViewport", &Layer2D::setViewport )
            .define_method( "removeViewport", &Layer2D::removeViewport )
            .define_method_proxy_function( "cameraToLocal", &Layer2D_cameraToLocal );

        quillet::class_definition<Layer2DParallax>()
            .define_method( "setParallaxFactor", &Layer2DParallax::setParallaxFactor )
            .define_method( "getParallaxFactor", &Layer2DParallax::getParallaxFactor );

        // Percent visibility can be set at once with setPercentVisibility, or driven through the
        // To and Stop entries. Those two are NodeScriptMethod members called on _method, not Shape
        // members.
        quillet::class_definition<Shape>()
            .define_method( "setCenterAlign", &Shape::setCenterAlign )
            .define_method( "getCenterAlign", &Shape::getCenterAlign )
            .define_method( "setFlipX", &Shape::setFlipX )
            .define_method( "getFlipX", &Shape::getFlipX )
            .define_method( "setFlipY", &Shape::setFlipY )
            .define_method( "getFlipY", &Shape::getFlipY )
            .define_method( "setPercentVisibility", &Shape::setPercentVisibility )
            .define_method( "getPercentVisibility", &Shape::getPercentVisibility )
            .define_method_proxy_member( "setPercentVisibilityTo", _method, &NodeScriptMethod::s_setPercentVisibilityTo )
            .define_method_proxy_member( "setPercentVisibilityStop", _method, &NodeScriptMethod::s_setPercentVisibilityStop )
            .define_method( "setTextureUVOffset", &Shape::setTextureUVOffset )
            .define_method( "getTextureUVOffset", &Shape::getTextureUVOffset )
            .define_method( "setTextureUVScale", &Shape::setTextureUVScale )
            .define_method( "getTextureUVScale", &Shape::getTextureUVScale );

        // The deprecated names setImageResource, getImageResource and setSpriteSize bind the very
        // same members as setResourceImage, getResourceImage and setCustomSize, so changing those
        // members changes both names. The third argument names the replacement. The image size and
        // centre queries go through _method.
        quillet::class_definition<Sprite>()
            .define_method( "setResourceImage", &Sprite::setResourceImage )
            .define_method( "getResourceImage", &Sprite::getResourceImage )
            .define_method_depricated( "setImageResource", &Sprite::setResourceImage, "Use setResourceImage" )
            .define_method_depricated( "getImageResource", &Sprite::getResourceImage, "Use getResourceImage" )
            .define_method_proxy_member( "getImageSize", _method, &NodeScriptMethod::s_getImageSize )
            .define_method_proxy_member( "getLocalImageCenter", _method, &NodeScriptMethod::s_getLocalImageCenter )
            .define_method_proxy_member( "getWorldImageCenter", _method, &NodeScriptMethod::s_getWorldImageCenter )
            .define_method( "disableTextureColor", &Sprite::disableTextureColor )
            .define_method( "setCustomSize", &Sprite::setCustomSize )
            .define_method_depricated( "setSpriteSize", &Sprite::setCustomSize, "use setCustomSize" );

        quillet::class_definition<Model3D>()
            .define_method( "setResourceModel3D", &Model3D::setResourceModel3D )
            .define_method( "getResourceModel3D", &Model3D::getResourceModel3D );

        quillet::class_definition<Video>()
            .define_method( "setResourceVideo", &Video::setResourceVideo )
            .define_method( "getResourceVideo", &Video::getResourceVideo )
            .define_method( "pause", &Video::pause );

        // Of the three client-size setters (plain, clip, in tiles), the result is read back only
        // through getClientSize. Window size and tile size have getters but no setters here.
        quillet::class_definition<Window>()
            .define_method( "setResourceWindow", &Window::setResourceWindow )
            .define_method( "getResourceWindow", &Window::getResourceWindow )
            .define_method( "setClientSize", &Window::setClientSize )
            .define_method( "setClientSizeClip", &Window::setClientSizeClip )
            .define_method( "setClientSizeInTiles", &Window::setClientSizeInTiles )
            .define_method( "getClientSize", &Window::getClientSize )
            .define_method( "getWindowSize", &Window::getWindowSize )
            .define_method( "getTileSize", &Window::getTileSize );
    }

    // Binds TextField. getTextFormatArgs and getText are proxy_member entries and
    // setTextFormatArgs is proxy_native, all on _method. The remaining entries bind TextField
    // members directly.
    void defineTextFieldScriptMethods( NodeScriptMethod * _method )
    {
        // Old names stay as deprecated aliases: setTextByKey and getTextKey for the text ID,
        // getHeight and getAlphaHeight both for getFontHeight, and getLength for getTextSize.
        // Horizontal alignment has left, centre and right setters, each with an is-query; vertical
        // alignment has only top and centre.
        quillet::class_definition<TextField>()
            .define_method( "setTextID", &TextField::setTextID )
            .define_method_depricated( "setTextByKey", &TextField::setTextID, "use setTextID" )
            .define_method( "removeTextID", &TextField::removeTextID )
            .define_method_proxy_native( "setTextFormatArgs", _method, &NodeScriptMethod::s_setTextFormatArgs )
            .define_method_proxy_member( "getTextFormatArgs", _method, &NodeScriptMethod::s_getTextFormatArgs )
            .define_method( "removeTextFormatArgs", &TextField::removeTextFormatArgs )
            .define_method( "getTextID", &TextField::getTextID )
            .define_method_depricated( "getTextKey", &TextField::getTextID, "use getTextID" )
            .define_method_proxy_member( "getText", _method, &NodeScriptMethod::s_getText )
            .define_method( "getFontHeight", &TextField::getFontHeight )
            .define_method_depricated( "getHeight", &TextField::getFontHeight, "use getFontHeight" )
            .define_method_depricated( "getAlphaHeight", &TextField::getFontHeight, "use getFontHeight" )
            .define_method( "setFontName", &TextField::setFontName )
            .define_method( "getFontName", &TextField::getFontName )
            .define_method( "enableOutline", &TextField::enableOutline )
            .define_method( "isOutline", &TextField::isOutline )
            .define_method( "setOutlineColor", &TextField::setOutlineColor )
            .define_method( "getOutlineColor", &TextField::getOutlineColor )
            .define_method( "setFontColor", &TextField::setFontColor )
            .define_method( "getFontColor", &TextField::getFontColor )
            .define_method( "setLineOffset", &TextField::setLineOffset )
            .define_method( "getLineOffset", &TextField::getLineOffset )
            .define_method( "setCharOffset", &TextField::setCharOffset )
            .define_method( "getCharOffset", &TextField::getCharOffset )
            .define_method( "getTextSize", &TextField::getTextSize )
            .define_method_depricated( "getLength", &TextField::getTextSize, "use getTextSize" )
            .define_method( "setMaxLen", &TextField::setMaxLen )
            .define_method( "setCenterAlign", &TextField::setCenterAlign )
            .define_method( "isCenterAlign", &TextField::isCenterAlign )
            .define_method( "setRightAlign", &TextField::setRightAlign )
            .define_method( "isRightAlign", &TextField::isRightAlign )
            .define_method( "setLeftAlign", &TextField::setLeftAlign )
            .define_method( "isLeftAlign", &TextField::isLeftAlign )
            .define_method( "setVerticalTopAlign", &TextField::setVerticalTopAlign )
            .define_method( "isVerticalTopAlign", &TextField::isVerticalTopAlign )
            .define_method( "setVerticalCenterAlign", &TextField::setVerticalCenterAlign )
            .define_method( "isVerticalCenterAlign", &TextField::isVerticalCenterAlign )
            .define_method( "setPixelsnap", &TextField::setPixelsnap )
            .define_method( "getPixelsnap", &TextField::getPixelsnap )
            .define_method( "setMaxCharCount", &TextField::setMaxCharCount )
            .define_method( "getMaxCharCount", &TextField::getMaxCharCount )
            .define_method( "getCharCount", &TextField::getCharCount );
    }
}
