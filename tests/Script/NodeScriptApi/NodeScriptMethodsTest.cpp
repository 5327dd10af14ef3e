// Each bound method called once from a script on real nodes and resources, with a check of its
// result or its effect, so that no name is bound to the wrong engine function; then bad input:
// None, wrong types, destroyed objects and values out of range.

#include "NodeScriptApiEnvironment.h"

#include "Interface/Log/EMessageLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DovalineTest;

namespace
{
    // Fixture for the method tests; all statements run in the one script namespace set up by the
    // environment, so names persist between expectAll calls.
    class NodeScriptMethodsTest
        : public testing::Test
    {
    protected:
        // Called before each test; the environment registers only once, so repeated calls just
        // ensure the first test finds everything in place.
        void SetUp() override
        {
            NodeScriptApiEnvironment::setUp();
        }

        // Lets test bodies call expectAll without the environment's class name.
        static void expectAll( const std::vector<std::string> & _statements )
        {
            NodeScriptApiEnvironment::expectAll( _statements );
        }
    };
}

// Drives every method that a plain Node gets from its bases, such as Identity, Transformation3D,
// Colorable, Renderable, Resource and Affectorable.
TEST_F( NodeScriptMethodsTest, KernelMethodsOfANode )
{
    // Worked values: translate adds (2,3,0) to the local (1,1,0), giving (3,4,0). setAngle writes
    // orientation X, so both getters read 1.5. With other at (10,0,0) as the relation and n's
    // position reset, n's world position is (10,0,0); passing None drops the relation just as
    // removeRelationTransformation does. Stopping an affector calls its callback once with isEnd
    // False, and stopAllAffectors does so for each in start order. addAffector(None) returns 0,
    // the id of nothing added.
    expectAll( {
        "n = ApiTest.makeNode('Node', 'kernel')\n"
        "other = ApiTest.makeNode('Node', 'other')",
        // Identity
        "n.setName('renamed')\ncheck(n.getName() == 'renamed' and n.getType() == 'Node')",
        // Transformation3D
        "n.setLocalPosition(vec3f(1, 2, 3))\ncheck(v3(n.getLocalPosition(), 1, 2, 3))",
        "n.setCoordinate(vec3f(4, 5, 6))\ncheck(v3(n.getCoordinate(), 4, 5, 6))",
        "n.setOrigin(vec3f(7, 8, 9))\ncheck(v3(n.getOrigin(), 7, 8, 9))",
        "n.setScale(vec3f(2, 3, 4))\ncheck(v3(n.getScale(), 2, 3, 4))",
        "n.setOrientationX(0.5)\ncheck(near(n.getOrientationX(), 0.5) and near(n.getAngle(), 0.5))",
        "n.setOrientationY(0.25)\ncheck(near(n.getOrientationY(), 0.25))",
        "n.setOrientationZ(0.125)\ncheck(near(n.getOrientationZ(), 0.125))",
        "n.setOrientation(vec3f(0.1, 0.2, 0.3))\ncheck(v3(n.getOrientation(), 0.1, 0.2, 0.3))",
        "n.setAngle(1.5)\ncheck(near(n.getOrientationX(), 1.5) and near(n.getAngle(), 1.5))",
        "n.setLocalPosition(vec3f(1, 1, 0))\nn.translate(vec3f(2, 3, 0))\ncheck(v3(n.getLocalPosition(), 3, 4, 0))",
        "n.lookAt(vec3f(5, 6, 7), vec3f(5, 6, 8), vec3f(0, 1, 0))\ncheck(v3(n.getLocalPosition(), 5, 6, 7))",
        "n.resetTransformation()\n"
        "check(v3(n.getLocalPosition(), 0, 0, 0) and v3(n.getScale(), 1, 1, 1) and v3(n.getOrientation(), 0, 0, 0) and v3(n.getOrigin(), 0, 0, 0))",
        "other.setLocalPosition(vec3f(10, 0, 0))\nn.setRelationTransformation(other)\ncheck(v3(n.getWorldPosition(), 10, 0, 0))",
        "n.removeRelationTransformation()\ncheck(v3(n.getWorldPosition(), 0, 0, 0))",
        "n.setRelationTransformation(other)\nn.setRelationTransformation(None)\ncheck(v3(n.getWorldPosition(), 0, 0, 0))",
        // Colorable
        "n.setLocalColor(Color(0.5, 0.5, 0.5, 0.5))\nc = n.getLocalColor()\ncheck(near(c.getA(), 0.5) and near(c.getR(), 0.5))",
        "n.setLocalAlpha(0.25)\ncheck(near(n.getLocalAlpha(), 0.25))",
        "n.setPersonalColor(Color(0.75, 0.75, 0.75, 0.75))\ncheck(near(n.getPersonalColor().getG(), 0.75))",
        "n.setPersonalAlpha(0.125)\ncheck(near(n.getPersonalAlpha(), 0.125))",
        // Renderable
        "n.hide(True)\ncheck(n.isHide())\nn.hide(False)\ncheck(not n.isHide())",
        "n.localHide(True)\ncheck(n.isLocalHide())\nn.localHide(False)",
        // Resource: a plain node compiles
        "check(n.compile() and n.isCompile())\nn.release()\ncheck(not n.isCompile())",
        // GlobalHandleAdapter: an inactive node only keeps the choice
        "check(n.enableGlobalMouseEvent(True) and n.enableGlobalKeyEvent(True))",
        "check(n.enableGlobalMouseEvent(False) and n.enableGlobalKeyEvent(False))",
        // Affectorable, Affector
        "check(n.enable() and n.isActivate())",
        "ended = []\n"
        "i = n.moveTo(10, vec3f(5, 0, 0), lambda node, id, isEnd: ended.append((node, id, isEnd)))\n"
        "check(i != 0)\nn.stopAffector(i)\ncheck(ended == [(n, i, False)], ended)",
        "ended = []\n"
        "a = n.moveTo(10, vec3f(5, 0, 0), lambda node, id, isEnd: ended.append(isEnd))\n"
        "b = n.angleTo(10, 2.0, lambda node, id, isEnd: ended.append(isEnd))\n"
        "n.stopAllAffectors()\ncheck(ended == [False, False], ended)",
        "check(n.addAffector(None) == 0)",
        "n.disable()\ncheck(not n.isActivate() and not n.isEnable())",
        "ApiTest.destroyNode(n)\nApiTest.destroyNode(other)\ndel n, other",
        } );
}

// Covers the child tree, activation, listeners, world and local positions, colour inheritance, and
// viewport and camera inheritance on plain nodes.
TEST_F( NodeScriptMethodsTest, NodeTreeEventsAndDrawing )
{
    // Worked values: findChildren with False searches direct children only, so 'deep' under a is
    // found only with True. addChildrenAfter moves deep from a to root, and removing it twice
    // returns False the second time. With root at (1,2,0) and a at local (3,4,0), a's world
    // position is (4,6,0). Setting a's world position to (10,10,0) gives local (9,8,0). With a
    // None camera, the camera position is the world xy (10,10). root's alpha 0.5 reaches a's world
    // colour. A node reports only the viewport or camera set on itself; children see it through
    // the Inheritance getters.
    expectAll( {
        "root = ApiTest.makeNode('Node', 'root')\n"
        "a = ApiTest.makeNode('Node', 'a')\n"
        "b = ApiTest.makeNode('Node', 'b')\n"
        "deep = ApiTest.makeNode('Node', 'deep')",
        "check(root.emptyChild() and root.addChildren(a) and root.addChildrenFront(b) and not root.emptyChild())",
        "check(a.addChildren(deep) and deep.getParent() is a and deep.hasParent() and not root.hasParent())",
        "check(root.findChildren('a', False) is a and root.findChildren('deep', False) is None and root.findChildren('deep', True) is deep)",
        "check(root.hasChildren('deep', True) and not root.hasChildren('deep', False))",
        "c = root.createChildren('Node')\ncheck(type(c) is Node and c.getParent() is root)",
        "check(root.createChildren('NoSuchNodeType') is None)",
        "check(root.addChildrenAfter(deep, b) and deep.getParent() is root)",
        "check(root.removeChildren(deep) and not deep.hasParent() and not root.removeChildren(deep))",
        "check(deep.removeFromParent())\ncheck(c.removeFromParent() and c.getParent() is None)",
        "root.removeAllChild()\ncheck(root.emptyChild() and a.getParent() is None)",
        "check(root.getScene() is None and root.getLayer() is None)",
        // Life cycle
        "check(root.enable() and root.isEnable() and root.isActivate())",
        "root.freeze(True)\ncheck(root.isFreeze())\nroot.freeze(False)\ncheck(not root.isFreeze())",
        "check(root.isRenderable())",
        // Events: known names only; positional arguments change nothing
        "root.setEventListener(onGlobalHandleKeyEvent = lambda *a: True)\nroot.removeEventListener()",
        // Positions and colours
        "root.setLocalPosition(vec3f(1, 2, 0))\nroot.addChildren(a)\na.setLocalPosition(vec3f(3, 4, 0))\n"
        "check(v3(a.getWorldPosition(), 4, 6, 0))",
        "a.setWorldPosition(vec3f(10, 10, 0))\ncheck(v3(a.getLocalPosition(), 9, 8, 0))",
        "check(v2(a.getCameraPosition(None), 10, 10))",
        "root.setLocalColor(Color(0.5, 0.5, 0.5, 0.5))\ncheck(near(a.getWorldColor().getA(), 0.5))",
        // Viewports and cameras
        "vp = ApiTest.makeNode('RenderViewport', 'vp')\ncam = ApiTest.makeNode('Camera2D', 'cam')",
        "root.setRenderViewport(vp)\ncheck(root.getRenderViewport() is vp and a.getRenderViewportInheritance() is vp and a.getRenderViewport() is None)",
        "check(a.getRenderCameraInheritance() is None)\nroot.setRenderCamera(cam)\ncheck(a.getRenderCameraInheritance() is cam and root.getRenderCamera() is cam)",
        "root.render(None, None, 0)",
        "root.update(0, 16)",
        "root.setRenderViewport(None)\nroot.setRenderCamera(None)\ncheck(root.getRenderViewport() is None)",
        "for x in (deep, c, b, a, root, vp, cam): ApiTest.destroyNode(x)\ndel deep, c, b, a, root, vp, cam",
        } );

    // Clears the log so the check below proves the message came from this statement and not from
    // earlier ones.
    ScriptEnvironment::logger().clear();
    // Positional arguments to setEventListener are rejected by logging, not by raising, since
    // expectAll requires the statement to pass.
    expectAll( {
        "n = ApiTest.makeNode('Node', 'lonely')\nn.setEventListener(1, 2)",
        } );
    // The message carries the node's name, 'lonely', given at makeNode.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "Node lonely setEventListener wait kwds" ) );
    // n survived the previous call in the shared namespace; this destroys it and drops the name.
    expectAll( { "ApiTest.destroyNode(n)\ndel n" } );
}

// Checks removing a node through an object that is not its parent.
TEST_F( NodeScriptMethodsTest, RemoveChildrenStopsANodeOfAnotherParentAndLeavesItThere )
{
    // held is active because holder was enabled before taking it. root.removeChildren(held)
    // returns False and leaves held under holder, yet still deactivates it: the running moveTo
    // ends at once and calls back with isEnd False, while holder stays active.
    expectAll( {
        "root = ApiTest.makeNode('Node', 'root')\nholder = ApiTest.makeNode('Node', 'holder')\nheld = ApiTest.makeNode('Node', 'held')",
        "check(holder.enable() and holder.addChildren(held) and held.isActivate())",
        // Its deactivation stops what runs on it, and the script hears of it.
        "ended = []\ni = held.moveTo(10, vec3f(5, 0, 0), lambda node, id, isEnd: ended.append((node, id, isEnd)))",
        "check(not root.removeChildren(held))\ncheck(ended == [(held, i, False)], ended)",
        "check(held.getParent() is holder and not held.isActivate() and holder.isActivate())",
        "for x in (root, holder): ApiTest.destroyNode(x)\ndel root, holder, held, ended, i",
        } );
}

// Sets and reads back the properties of each node type; a read after a set proves the name is
// bound to the matching engine function.
TEST_F( NodeScriptMethodsTest, NodeTypes )
{
    // setPercentVisibilityTo returns 0 until s has an image and an active parent. From
    // (0.1,0.2,0.3,0.4) towards zeros with duration 0.1, the check expects halfway values
    // (0.05,0.1,0.15,0.2) after 50 ms and the target after 60 ms more. The 'solid' image is 40 by
    // 20, so the local centre is (20,10), and at x 100 the world centre is (120,10). A second
    // setViewport reuses the layer's camera; removeViewport drops both. getTileSize(9) yields
    // zeros while 8 yields a vector.
    expectAll( {
        "root = ApiTest.makeNode('Node', 'types')\ncheck(root.enable())",
        // RenderViewport, RenderViewportInterface
        "vp = ApiTest.makeNode('RenderViewport', 'vp')\nvp.setFixedViewport(True)\ncheck(vp.getFixedViewport())",
        "check(isinstance(vp.getViewport(), Viewport))",
        // Camera2D, Camera, RenderCameraInterface
        "cam = ApiTest.makeNode('Camera2D', 'cam')\n"
        "cam.setRenderport(Viewport(vec2f(0, 0), vec2f(320, 240)))\n"
        "r = cam.getCameraRenderport()\ncheck(v2(r.end, 320, 240), r)",
        "cam.setFixedRenderport(True)\ncheck(cam.getFixedRenderport())",
        "cam.setRenderTarget('offscreen')\ncheck(cam.getRenderTarget() == 'offscreen' and cam.isOrthogonalProjection())",
        // CameraTarget2D
        "tg = ApiTest.makeNode('CameraTarget2D', 'tg')\ntg.setCamera2D(cam)\ncheck(tg.getCamera2D() is cam)",
        "tg.setCamera2D(None)\ncheck(tg.getCamera2D() is None)",
        "tg.setSpeed(3)\ncheck(near(tg.getSpeed(), 3))",
        "check(not tg.isFixedHorizont())\ntg.setFixedHorizont(50)\ncheck(tg.isFixedHorizont() and near(tg.getFixedHorizont(), 50))",
        // Layer, Layer2D, Layer2DParallax
        "l = ApiTest.makeNode('Layer2D', 'l')\nl.setMain(True)\ncheck(l.isMain())",
        "l.setSize(vec2f(640, 480))\ncheck(v2(l.getSize(), 640, 480))",
        "root.addChildren(l)\nl.setViewport(Viewport(vec2f(10, 20), vec2f(110, 120)))\n"
        "lc = l.getRenderCamera()\nlv = l.getRenderViewport()\ncheck(type(lc) is Camera2D and type(lv) is RenderViewport)",
        "l.setViewport(Viewport(vec2f(0, 0), vec2f(50, 50)))\ncheck(l.getRenderCamera() is lc)",
        "check(v2(l.cameraToLocal(lc, vec2f(1, 1)), 1, 1))",
        "l.removeViewport()\ncheck(l.getRenderCamera() is None and l.getRenderViewport() is None)",
        "px = ApiTest.makeNode('Layer2DParallax', 'px')\npx.setParallaxFactor(vec2f(0.5, 0.25))\ncheck(v2(px.getParallaxFactor(), 0.5, 0.25))",
        // Shape and Sprite
        "s = ApiTest.makeNode('Sprite', 's')",
        "s.setCenterAlign(True)\ncheck(s.getCenterAlign())",
        "s.setFlipX(True)\ncheck(s.getFlipX() and not s.getFlipY())",
        "s.setFlipY(True)\ncheck(s.getFlipY())",
        "s.setPercentVisibility(vec4f(0.1, 0.2, 0.3, 0.4))\ncheck(v4(s.getPercentVisibility(), 0.1, 0.2, 0.3, 0.4))",
        "s.setTextureUVOffset(vec2f(0.5, 0.5))\ncheck(v2(s.getTextureUVOffset(), 0.5, 0.5))",
        "s.setTextureUVScale(vec2f(2, 2))\ncheck(v2(s.getTextureUVScale(), 2, 2))",
        "check(s.setPercentVisibilityTo(1, vec4f(0, 0, 0, 0), None) == 0)",
        "solid = ApiTest.makeResource('ResourceImage', 'solid')\ns.setResourceImage(solid)\nroot.addChildren(s)\ncheck(s.isActivate())\n"
        "i = s.setPercentVisibilityTo(0.1, vec4f(0, 0, 0, 0), None)\ncheck(i != 0)\nApiTest.updateNode(s, 50)\n"
        "check(v4(s.getPercentVisibility(), 0.05, 0.1, 0.15, 0.2), s.getPercentVisibility())\nApiTest.updateNode(s, 60)\n"
        "check(v4(s.getPercentVisibility(), 0, 0, 0, 0), s.getPercentVisibility())",
        "ended = []\ns.setPercentVisibilityTo(10, vec4f(1, 1, 1, 1), lambda *a: ended.append(a[2]))\ns.setPercentVisibilityStop()\ncheck(ended == [False])",
        "check(v2(s.getImageSize(), 40, 20) and v2(s.getLocalImageCenter(), 20, 10))\n"
        "s.setLocalPosition(vec3f(100, 0, 0))\ncheck(v2(s.getWorldImageCenter(), 120, 10), s.getWorldImageCenter())",
        "check(s.removeFromParent())\ns.setResourceImage(None)",
        "img = ApiTest.makeResource('ResourceImageDefault', 'img')\n"
        "check(s.getResourceImage() is None)\ns.setResourceImage(img)\ncheck(s.getResourceImage() is img)",
        "check(v2(s.getImageSize(), 0, 0) and v2(s.getLocalImageCenter(), 0, 0) and isinstance(s.getWorldImageCenter(), vec2f))",
        "s.disableTextureColor(True)",
        "s.setCustomSize(vec2f(30, 40))",
        "s.setResourceImage(None)\ncheck(s.getResourceImage() is None and s.getImageResource() is None)",
        "s.setImageResource(img)\ncheck(s.getResourceImage() is img)\ns.setSpriteSize(vec2f(1, 1))",
        // Model3D, Video, Animatable
        "m = ApiTest.makeNode('Model3D', 'm')\ncheck(m.getResourceModel3D() is None)\nm.setResourceModel3D(None)",
        "vd = ApiTest.makeNode('Video', 'vd')\ncheck(vd.getResourceVideo() is None)\nvd.setResourceVideo(None)\nvd.pause()\ncheck(not vd.isPlay())",
        "vd.setSpeedFactor(2)\ncheck(near(vd.getSpeedFactor(), 2))",
        "vd.setPlayCount(3)\ncheck(vd.getPlayCount() == 3 and vd.getPlayIterator() >= 0)",
        "vd.setLoop(True)\ncheck(vd.getLoop())",
        "vd.setInterval(1, 2)\ncheck(near(vd.getIntervalBegin(), 1) and near(vd.getIntervalEnd(), 2))",
        "vd.setTiming(0)\ncheck(vd.getTiming() >= 0)",
        "vd.setFirstFrame()\nvd.setLastFrame()",
        "check(not vd.stop() and not vd.interrupt() and not vd.isInterrupt() and not vd.isPlay())",
        "p = vd.play()\ncheck(p == vd.getPlayId() or p == 0)",
        // Window
        "w = ApiTest.makeNode('Window', 'w')\ncheck(w.getResourceWindow() is None)",
        "rw = ApiTest.makeResource('ResourceWindow', 'rw')\nw.setResourceWindow(rw)\ncheck(w.getResourceWindow() is rw)\nw.setResourceWindow(None)",
        "w.setClientSize(vec2f(100, 50))\ncheck(v2(w.getClientSize(), 100, 50))",
        "w.setClientSizeClip(vec2f(10, 10))\nw.setClientSizeInTiles(vec2f(2, 2))",
        "check(v2(w.getWindowSize(), 0, 0) and v2(w.getTileSize(9), 0, 0) and isinstance(w.getTileSize(8), vec2f))",
        "for x in (s, l, px, tg, cam, vp, m, vd, w, root): ApiTest.destroyNode(x)\n"
        "ApiTest.destroyResource(img)\nApiTest.destroyResource(rw)\nApiTest.destroyResource(solid)\n"
        "del solid, s, l, lc, lv, px, tg, cam, vp, m, vd, w, root, img, rw",
        } );
}

// Checks resource reads on a fresh image, reference counting with compile and release, lists of
// images as arguments, and the TextField methods.
TEST_F( NodeScriptMethodsTest, ResourcesAndTextFields )
{
    // The uncompiled ResourceImageDefault refuses incrementReference and cache and keeps count 0.
    // A ResourceImage compiles on its first reference: cache gives count 1 and compiled, and
    // uncache returns to 0 and released. imageNames joins names with commas from a list or tuple,
    // and an element that isn't an image raises with 'extract'. An unknown text ID leaves
    // getTextID empty, and format arguments come back as strings: 1, b'two' and u'three' become
    // '1', 'two' and 'three'.
    expectAll( {
        "img = ApiTest.makeResource('ResourceImageDefault', 'logo')\ncheck(type(img) is ResourceImageDefault and isinstance(img, ResourceImage))",
        "check(v2(img.getMaxSize(), 0, 0) and v2(img.getSize(), 0, 0) and v2(img.getOffset(), 0, 0))",
        "check(all(isinstance(x, vec4f) for x in (img.getUV(), img.getUVScale(), img.getUVImage(), img.getUVAlpha())))",
        "check(img.isAlpha() in (True, False) and not img.isWrapU() and not img.isWrapV() and not img.isUVRotate())",
        "check(img.getImagePath() == '' and img.getCodecType() == '')",
        "check(img.getName() == 'logo' and img.getCategory() == '' and img.getGroup() == '')",
        "check(img.countReference() == 0 and not img.decrementReference() and not img.isCompile())",
        "check(not img.incrementReference() and img.countReference() == 0)",
        "check(not img.cache())",
        "ci = ApiTest.makeResource('ResourceImage', 'ci')\ncheck(ci.cache() and ci.countReference() == 1 and ci.isCompile())\n"
        "ci.uncache()\ncheck(ci.countReference() == 0 and not ci.isCompile())",
        "check(ci.compile() and ci.isCompile())\nci.release()\ncheck(not ci.isCompile())",
        "check(ci.incrementReference() and ci.isCompile() and ci.decrementReference() and not ci.isCompile())\nApiTest.destroyResource(ci)\ndel ci",
        // Lists of images cross as the engine's lists, from lists or tuples.
        "i1 = ApiTest.makeResource('ResourceImage', 'one')\ni2 = ApiTest.makeResource('ResourceImageDefault', 'two')\n"
        "check(ApiTest.imageNames([i1, i2]) == 'one,two' and ApiTest.imageNames((i2,)) == 'two' and ApiTest.imageNames([]) == '')",
        "try:\n    ApiTest.imageNames([i1, 5])\n    check(False)\nexcept RuntimeError as e:\n    check('extract' in str(e), str(e))",
        "ApiTest.destroyResource(i1)\nApiTest.destroyResource(i2)\ndel i1, i2",
        "sh = ApiTest.makeResource('ResourceShape', 'sh')\ncheck(isinstance(sh.getPolygon(), Polygon))",
        "ApiTest.destroyResource(img)\nApiTest.destroyResource(sh)\ndel img, sh",
        // TextField
        "t = ApiTest.makeNode('TextField', 't')\ncheck(type(t) is TextField)",
        "t.setTextID('greeting')\ncheck(t.getTextID() == '')",
        "t.removeTextID()\nt.removeTextFormatArgs()\ncheck(t.getTextFormatArgs() == [])",
        "check(t.setTextFormatArgs(1, b'two', u'three') and t.getTextFormatArgs() == ['1', 'two', 'three'])",
        "check(t.getText() == '')",
        "check(t.getFontHeight() == 0)",
        "t.setFontName('Arial')\ncheck(t.getFontName() == 'Arial')",
        "t.enableOutline(True)\ncheck(t.isOutline())",
        "t.setOutlineColor(Color(0.5, 0.5, 0.5, 0.5))\ncheck(near(t.getOutlineColor().getA(), 0.5))",
        "t.setFontColor(Color(0.25, 0.25, 0.25, 0.25))\ncheck(near(t.getFontColor().getR(), 0.25))",
        "t.setLineOffset(3)\ncheck(near(t.getLineOffset(), 3))",
        "t.setCharOffset(2)\ncheck(near(t.getCharOffset(), 2))",
        "check(isinstance(t.getTextSize(), vec2f))\nt.setMaxLen(100)",
        "t.setCenterAlign()\ncheck(t.isCenterAlign() and not t.isLeftAlign())",
        "t.setRightAlign()\ncheck(t.isRightAlign())",
        "t.setLeftAlign()\ncheck(t.isLeftAlign())",
        "t.setVerticalCenterAlign()\ncheck(t.isVerticalCenterAlign() and not t.isVerticalTopAlign())",
        "t.setVerticalTopAlign()\ncheck(t.isVerticalTopAlign())",
        "t.setPixelsnap(False)\ncheck(not t.getPixelsnap())",
        "t.setMaxCharCount(12)\ncheck(t.getMaxCharCount() == 12)",
        "check(t.getCharCount() == 0)",
        "ApiTest.destroyNode(t)\ndel t",
        } );
    // The unknown text ID was logged, not raised, because expectAll above passed.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "TextField::setTextID 't' can't find text ID 'greeting'" ) );
}

// Each old method name must still run and must log a warning that points at the script line
// calling it.
TEST_F( NodeScriptMethodsTest, DeprecatedAliasesWarnWithTheScriptsPlaceAndRunTheCurrentMethod )
{
    // The names t and s persist for the ScriptEnvironment::run calls in the loop below.
    expectAll( {
        "t = ApiTest.makeNode('TextField', 'old')\ns = ApiTest.makeNode('Sprite', 'olds')",
        } );

    // One old call and the text its warning must contain.
    struct Alias
    {
        const char * call;
        const char * warning;
    };

    // Each warning names the class, the old method and its replacement; the text must match the
    // log character for character.
    const Alias aliases[] = {
        {"t.setTextByKey('key')", "method TextField::setTextByKey depricated 'use setTextID'"},
        {"t.getTextKey()", "method TextField::getTextKey depricated 'use getTextID'"},
        {"t.getHeight()", "method TextField::getHeight depricated 'use getFontHeight'"},
        {"t.getAlphaHeight()", "method TextField::getAlphaHeight depricated 'use getFontHeight'"},
        {"t.getLength()", "method TextField::getLength depricated 'use getTextSize'"},
        {"s.setImageResource(None)", "method Sprite::setImageResource depricated 'Use setResourceImage'"},
        {"s.getImageResource()", "method Sprite::getImageResource depricated 'Use getResourceImage'"},
        {"s.setSpriteSize(vec2f(3, 4))", "method Sprite::setSpriteSize depricated 'use setCustomSize'"},
    };

    for( const Alias & alias : aliases )
    {
        // Cleared per alias so that output() below holds only this call's messages.
        ScriptEnvironment::logger().clear();

        // The warning carries the calling file and line; the call still runs and raises nothing.
        std::string code = std::string( "x = 1\n" ) + alias.call;
        ASSERT_TRUE( ScriptEnvironment::run( code ) ) << alias.call << " " << ScriptEnvironment::lastError();

        std::string errors = ScriptEnvironment::output( Tavik::LM_ERROR );
        // "[2]: " shows the warning reports the calling script's line, not a place inside the
        // binding.
        EXPECT_NE( errors.find( std::string( "[2]: " ) + alias.warning ), std::string::npos ) << alias.call << ": " << errors;
    }

    // The alias ran the current method.
    expectAll( {
        "t.setTextByKey('other')\ncheck(t.getTextID() == '')",
        "ApiTest.destroyNode(t)\nApiTest.destroyNode(s)\ndel t, s",
        } );
    // The forwarded setTextByKey logs the same unknown-ID error that setTextID gives, so the alias
    // reached the current method.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "can't find text ID 'other'" ) );
}

// Every bad call must raise, and the node must keep the state set up before, with no affector left
// behind.
TEST_F( NodeScriptMethodsTest, BadArgumentsRaiseAndLeaveTheEngineAsItWas )
{
    // Reference state for the final check: position (1,2,3), scale (2,2,2), and enabled so any
    // affector left behind would move it.
    expectAll( {
        "n = ApiTest.makeNode('Node', 'bad')\nn.setLocalPosition(vec3f(1, 2, 3))\nn.setScale(vec3f(2, 2, 2))\ncheck(n.enable())",
        "l = ApiTest.makeNode('Layer2D', 'badl')",
        } );

    // A call that must raise and a piece of the error text it must contain.
    struct Bad
    {
        std::string call;
        std::string text;
    };

    // The cases cover a zero scale axis with the values printed, None or a string where a vector
    // is expected, an extra argument, NaN and infinite durations or targets, a non-node child,
    // None viewport and camera, a node as its own relation, and a None name.
    const std::vector<Bad> cases = {
        {"n.setScale(vec3f(1, 0, 1))", "Transformation3D::setScale scale xyz not zero! (1.000000 0.000000 1.000000)"},
        {"n.setLocalPosition(None)", "extract"},
        {"n.setLocalPosition('here')", "extract"},
        {"n.setLocalPosition(vec3f(1, 1, 1), 2)", "invalid method call args is not equal"},
        {"n.moveTo(1, None, None)", "extract"},
        {"n.moveTo(float('nan'), vec3f(0, 0, 0), None)", "Node::moveTo bad invalid argument: not a finite number"},
        {"n.moveTo(1, vec3f(float('inf'), 0, 0), None)", "not a finite number"},
        {"n.angleTo(1, float('nan'), None)", "not a finite number"},
        {"n.addChildren(5)", "extract from 5"},
        {"n.render(None, None, 0)", "Node::render 'bad' invalid viewport None"},
        {"l.cameraToLocal(None, vec2f(0, 0))", "Layer2D::cameraToLocal 'badl' invalid camera None"},
        {"n.setRelationTransformation(n)", "Transformation3D::setRelationTransformation invalid relation"},
        {"n.findChildren(None, True)", "extract"},
        {"n.getWorldPosition(1)", "invalid method call args is not equal"},
    };

    // Each call runs on its own, so one that wrongly succeeds fails alone without hiding the cases
    // after it.
    for( const Bad & bad : cases )
    {
        expectRaises( bad.call, bad.text );
    }

    // Nothing of the node changed, no affector was left behind.
    expectAll( {
        "check(v3(n.getLocalPosition(), 1, 2, 3) and v3(n.getScale(), 2, 2, 2) and n.getParent() is None and n.emptyChild())",
        "ApiTest.updateNode(n, 1000)\ncheck(v3(n.getLocalPosition(), 1, 2, 3))",
        // Values out of range are logged and refused where the method says so.
        "w = ApiTest.makeNode('Window', 'badw')\ncheck(v2(w.getTileSize(-1), 0, 0))",
        "ApiTest.destroyNode(w)\nApiTest.destroyNode(l)\nApiTest.destroyNode(n)",
        } );

    // getTileSize(-1) returns zeros and logs the window's name and the refused index.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "Window::getTileSize: badw invalid tile argument '-1'" ) );

    // Destroyed objects refuse every method, as receiver and as argument.
    for( const char * call : {"n.getName()", "n.moveTo(1, vec3f(0, 0, 0), None)", "n.addChildren(None)", "n.setScale(vec3f(1, 1, 1))"} )
    {
        // n was destroyed by the statements above; each call uses it as receiver and must raise
        // before reaching the engine.
        expectRaises( call, "unbind object" );
    }

    // A live node to receive the destroyed n as an argument.
    expectAll( {
        "m = ApiTest.makeNode('Node', 'alive')",
        } );
    // The destroyed n fails extraction as an argument, so m gets no child, which the next
    // statement checks.
    expectRaises( "m.addChildren(n)", "extract from" );
    // Also drops l and w, which were destroyed earlier but whose names remained in the namespace.
    expectAll( { "check(m.emptyChild())\nApiTest.destroyNode(m)\ndel m, n, l, w" } );
}

// Exercises a schedule manager that only advances when the test calls updateSchedules.
TEST_F( NodeScriptMethodsTest, ScheduleManagers )
{
    // a and b are due at 1 and 2. With b frozen, 1500 ms fires only a, with removed False, and b's
    // time stays 2. remove(b) calls cb with removed True. Unknown id 12345 gives False from remove
    // and freeze, False from isFreeze and 0 from time. freezeAll keeps c from firing across 5000
    // ms, and removeAll then reports c with removed True.
    expectAll( {
        "sm = ApiTest.schedules()\ncheck(isinstance(sm, ScheduleManagerInterface))\nfired = []\n"
        "def cb(id, removed):\n    fired.append((id, removed))",
        "a = sm.schedule(1, cb)\nb = sm.schedule(2, cb)\ncheck(a != b and near(sm.time(a), 1))",
        "check(sm.freeze(b, True) and sm.isFreeze(b))\nApiTest.updateSchedules(1500)\ncheck(fired == [(a, False)] and near(sm.time(b), 2))",
        "check(sm.freeze(b, False) and not sm.isFreeze(b))\ncheck(sm.remove(b) and fired == [(a, False), (b, True)])",
        "check(not sm.remove(b) and not sm.freeze(12345, True) and not sm.isFreeze(12345) and sm.time(12345) == 0)",
        "c = sm.schedule(1, cb)\nsm.freezeAll(True)\nApiTest.updateSchedules(5000)\ncheck((c, False) not in fired)\nsm.freezeAll(False)",
        "sm.removeAll()\ncheck(fired[-1] == (c, True))\ndel sm",
        } );

    // The unknown id's failures are logged as well as returned; the text must match the log
    // exactly.
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ScheduleManager::freeze not found shedule '12345'" ) );
    EXPECT_TRUE( ScriptEnvironment::logger().contains( Tavik::LM_ERROR, "ScheduleManager::time not found shedule '12345'" ) );
}
