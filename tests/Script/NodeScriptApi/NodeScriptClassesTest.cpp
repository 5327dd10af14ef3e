// The engine classes as scripts see them: every class of the node API declared in its order with
// its script bases, each with its own methods, none constructible by scripts.

#include "NodeScriptApiEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DovalineTest;

namespace
{
    // One expected script class: the name looked up on the module Tavik, its bases exactly as
    // scriptBases below returns them, and how many public names the class defines itself.
    struct ClassCase
    {
        const char * name;
        // The list is compared as a Python list literal against scriptBases, so it must follow the
        // order of the class's __bases__ and hold only bases that Tavik itself exports. Empty
        // means the class has no Tavik base.
        std::vector<std::string> bases;
        // Counts only the names in vars(c) that don't start with an underscore, so inherited
        // methods don't count. For example, Node's 49 leaves out everything it reaches through its
        // eight bases.
        int methods;
    };

    // In declaration order; every base precedes the classes derived from it.
    const std::vector<ClassCase> s_classes = {
        {"Join", {}, 3},
        {"Affector", {}, 1},
        {"Scriptable", {}, 0},
        {"Identity", {}, 3},
        {"Transformation3D", {}, 23},
        {"Resource", {}, 3},
        {"Reference", {}, 3},
        {"ResourceReference", {"Resource", "Identity", "Reference"}, 4},
        {"ResourceImage", {"ResourceReference"}, 11},
        {"ResourceImageData", {"ResourceReference"}, 3},
        {"ResourceImageDefault", {"ResourceImage"}, 2},
        {"ResourceImageMultiplyRGBAndAlpha", {"ResourceImage"}, 0},
        {"ResourceImageSubstract", {"ResourceImage"}, 0},
        {"ResourceMovie", {"ResourceReference"}, 9},
        {"ResourceAnimation", {"ResourceReference"}, 0},
        {"ResourceModel3D", {"ResourceReference"}, 0},
        {"ResourceVideo", {"ResourceReference"}, 0},
        {"ResourceSound", {"ResourceReference"}, 0},
        {"ResourceImageSolid", {"ResourceReference"}, 0},
        {"ResourceEmitterContainer", {"ResourceReference"}, 0},
        {"ResourceInternalObject", {"ResourceReference"}, 0},
        {"ResourceShape", {"ResourceReference"}, 1},
        {"ResourceWindow", {"ResourceReference"}, 0},
        {"ResourceHIT", {"ResourceReference"}, 0},
        {"Renderable", {}, 4},
        {"Colorable", {}, 8},
        {"Animatable", {}, 20},
        {"GlobalHandleAdapter", {}, 2},
        {"Affectorable", {}, 3},
        {"Node", {"Scriptable", "Identity", "Transformation3D", "Colorable", "Resource", "Renderable", "GlobalHandleAdapter", "Affectorable"}, 49},
        {"Task", {}, 0},
        {"RenderViewportInterface", {}, 1},
        {"RenderViewport", {"Node", "RenderViewportInterface"}, 2},
        {"RenderCameraInterface", {}, 3},
        {"Camera", {"RenderCameraInterface"}, 1},
        {"Camera2D", {"Node", "Camera"}, 3},
        {"CameraTarget2D", {"Node"}, 7},
        {"ParticleEmitter", {"Node", "Animatable"}, 25},
        {"SoundEmitter", {"Node", "Animatable"}, 6},
        {"TextField", {"Node"}, 42},
        {"Point", {"Node"}, 0},
        {"Layer", {"Node"}, 4},
        {"Layer2D", {"Layer"}, 3},
        {"Layer2DParallax", {"Layer"}, 2},
        {"Layer2DIsometric", {"Layer"}, 0},
        {"MousePickerTrap", {}, 1},
        {"HotSpot", {"Node"}, 13},
        {"HotSpotImage", {"HotSpot"}, 6},
        {"HotSpotShape", {"HotSpot"}, 2},
        {"Shape", {"Node"}, 14},
        {"Landscape2D", {"Node"}, 1},
        {"Sprite", {"Shape"}, 10},
        {"Gyroscope", {"Node"}, 0},
        {"Isometric", {"Node"}, 0},
        {"Animation", {"Sprite", "Animatable"}, 6},
        {"Model3D", {"Node", "Animatable"}, 2},
        {"Movie", {"Node", "Animatable"}, 24},
        {"MovieSlot", {"Node"}, 0},
        {"MovieInternalObject", {"Node"}, 0},
        {"Video", {"Node", "Animatable"}, 3},
        {"Window", {"Node"}, 8},
        {"ScheduleManagerInterface", {}, 7},
    };

    // Fixture for the class checks; each test works on the classes that the shared environment
    // registered.
    class NodeScriptClassesTest
        : public testing::Test
    {
    protected:
        // Runs before every test, so whichever test comes first finds the classes registered.
        // Later calls rely on setUp registering only once.
        void SetUp() override
        {
            NodeScriptApiEnvironment::setUp();
        }
    };
}

TEST_F( NodeScriptClassesTest, EveryClassIsDeclaredWithItsScriptBasesAndItsOwnMethods )
{
    // Guards the table itself: adding or dropping an entry without updating this count fails here
    // before any script check runs.
    ASSERT_EQ( s_classes.size(), 62u );

    // Defines two helpers that the expressions below call. scriptBases keeps a base only if Tavik
    // exports that very object (an identity check), so a foreign class with the same name doesn't
    // count. ownMethods sorts the public names of the class's own dict.
    ASSERT_TRUE( ScriptEnvironment::run(
        "def scriptBases(c):\n"
        "    return [b.__name__ for b in c.__bases__ if getattr(Tavik, b.__name__, None) is b]\n"
        "def ownMethods(c):\n"
        "    return sorted(k for k in vars(c) if not k.startswith('_'))\n"
        ) ) << ScriptEnvironment::lastError();

    // Each entry is checked independently; the table's order only keeps bases ahead of the classes
    // derived from them.
    for( const ClassCase & c : s_classes )
    {
        // Tags every failure from the checks in this iteration with the class name, since the
        // script expressions alone don't show which entry failed.
        SCOPED_TRACE( c.name );

        std::string name = c.name;
        // isinstance(..., type) fails both when Tavik lacks the name, because getattr then yields
        // None, and when the name is bound to something that isn't a class.
        expectScript( "isinstance(getattr(Tavik, '" + name + "', None), type)" );

        // Builds a Python list literal such as "['Resource', 'Identity', 'Reference', ]" for
        // ResourceReference. The trailing comma is valid Python and equals the list without it.
        std::string bases = "[";
        for( const std::string & base : c.bases )
        {
            bases += "'" + base + "', ";
            // Each listed base is also checked with issubclass, so a wrong base name fails on its
            // own line as well as in the list comparison.
            expectScript( "issubclass(Tavik." + name + ", Tavik." + base + ")" );
        }
        bases += "]";

        expectScript( "scriptBases(Tavik." + name + ") == " + bases );

        expectScript( "len(ownMethods(Tavik." + name + ")) == " + std::to_string( c.methods ) + " or ownMethods(Tavik." + name + ")" );

        // Every class must refuse construction from a script, with the message naming the class,
        // so engine objects reach scripts only through ApiTest.makeNode and makeResource.
        expectRaises( "Tavik." + name + "()", "scope " + name + " not support 'new_interface'" );
    }

    // The bases reach every method of the classes above: a sprite answers the kernel methods.
    expectScript( "all(hasattr(Tavik.Sprite, m) for m in ('setFlipX', 'moveTo', 'setLocalColor', 'hide', 'getName', 'compile', 'addAffector', 'enableGlobalKeyEvent'))" );
    // Checks inheritance two levels deep: Animation reaches Shape through Sprite, and HotSpotImage
    // reaches Node through HotSpot.
    expectScript( "issubclass(Tavik.Animation, Tavik.Shape) and issubclass(Tavik.HotSpotImage, Tavik.Node)" );
    // HotSpot's only listed base is Node, and MousePickerTrap is not among Node's bases, so a hot
    // spot is not one to scripts.
    expectScript( "not issubclass(Tavik.HotSpot, Tavik.MousePickerTrap)" );
}

// Checks that objects made by the engine come back as their exact class and are accepted wherever
// a base class is expected.
TEST_F( NodeScriptClassesTest, EngineObjectsCrossAsTheClassOfTheirTypeAndPassWhereABaseIsExpected )
{
    // The statements share the script namespace, so names defined in one (made, root, s, cam) are
    // used by the next. The indexes into made follow types: 0 is Node, 4 is Sprite and 12 is
    // Camera2D, so reordering types breaks them. The final del drops the names so no object stays
    // reachable from the namespace.
    NodeScriptApiEnvironment::expectAll( {
        "types = ['Node', 'Layer2D', 'Layer2DParallax', 'Layer2DIsometric', 'Sprite', 'TextField', 'Point', 'Isometric', 'Model3D', 'Video', 'Window', 'RenderViewport', 'Camera2D', 'CameraTarget2D', 'Gyroscope', 'Movie', 'MovieSlot', 'MovieInternalObject']\n"
        "made = [ApiTest.makeNode(t, 'of ' + t) for t in types]\n"
        "check([type(n).__name__ for n in made] == types, made)",
        // A sprite passes where a node is expected, and comes back as the same object.
        "root = made[0]\n"
        "s = made[4]\n"
        "check(root.addChildren(s) and root.findChildren('of Sprite', False) is s and s.getParent() is root)",
        "check(isinstance(s, Shape) and isinstance(s, Node) and isinstance(s, Transformation3D) and isinstance(s, Affectorable))",
        // A camera node crosses back as itself through the interfaces it implements.
        "cam = made[12]\n"
        "root.setRenderCamera(cam)\n"
        "check(root.getRenderCamera() is cam and s.getRenderCameraInheritance() is cam)",
        "for n in reversed(made): ApiTest.destroyNode(n)",
        // Destroyed: every method refuses the detached object, nothing reaches the engine.
        "try:\n"
        "    s.setFlipX(True)\n"
        "    raise AssertionError('a destroyed sprite answered')\n"
        "except RuntimeError as e:\n"
        "    check('unbind object' in str(e), e)",
        "del made, root, s, cam",
        } );
}
