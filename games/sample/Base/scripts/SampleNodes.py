# Small helpers that make the sample's nodes from resources by name, and the sheet that fades
# a scene in and out.
import Tavik

WIDTH = 800.0
HEIGHT = 600.0
FADE = 0.3


def call(owner, name, *args):
    """Calls a function of the engine, or says that this build of the program lacks it and goes
    on without it (the scene stays playable)."""
    function = getattr(owner, name, None)
    if function is None:
        print("Sample: %s is not available in this program" % name)
        return None
    return function(*args)


def resource(name):
    return Tavik.getResourceReference(name)


def node(kind, parent, x=0.0, y=0.0):
    child = Tavik.createNode(kind)
    if child is None:
        print("Sample: the node %s is not available in this program" % kind)
        return None
    child.setLocalPosition(Tavik.vec3f(x, y, 0.0))
    if parent is not None:
        parent.addChildren(child)
    return child


def layer(scene, name, parallax=None, width=WIDTH):
    """A layer of the scene; with a parallax factor, one whose content scrolls at that fraction of
    the camera's speed and repeats every width."""
    if parallax is None:
        created = node("Layer2D", scene)
    else:
        created = node("Layer2DParallax", scene)
        created.setParallaxFactor(Tavik.vec2f(parallax, 1.0))
    created.setName(name)
    created.setSize(Tavik.vec2f(width, HEIGHT))
    return created


def sprite(parent, imageName, x, y):
    # The resource first: a node compiles when it joins an active scene.
    created = node("Sprite", None, x, y)
    created.setResourceImage(resource(imageName))
    parent.addChildren(created)
    return created


def textField(parent, key, x, y, *args):
    created = node("TextField", None, x, y)
    created.setFontName("Main")
    created.setCenterAlign()
    created.setTextID(key)
    if args:
        created.setTextFormatArgs(*args)
    parent.addChildren(created)
    return created


def rectangle(x, y, width, height):
    """A rectangle as a polygon: a polygon argument is given as a list of its points."""
    return [Tavik.vec2f(x, y), Tavik.vec2f(x + width, y),
            Tavik.vec2f(x + width, y + height), Tavik.vec2f(x, y + height)]


class Fader(object):
    """A black sheet over the whole scene, in a layer of its own above the others; the engine's
    colour affector (alphaTo) takes it away when the scene comes and brings it back before the
    scene goes."""

    def __init__(self, scene, camera=None):
        top = layer(scene, "Fade")
        # Over a scene whose camera moves, the sheet stays with one that does not.
        if camera is not None:
            top.setRenderCamera(camera)
        self.sheet = sprite(top, "Black", 0.0, 0.0)
        self.sheet.setScale(Tavik.vec3f(WIDTH / 8.0, HEIGHT / 8.0, 1.0))
        self.sheet.setLocalAlpha(1.0)
        self.leaving = False

    def fadeIn(self):
        self.sheet.alphaTo(FADE, 0.0, None)

    def fadeOut(self, then):
        """Darkens the scene, then calls then(); a second call while it darkens does nothing."""
        if self.leaving is True:
            return
        self.leaving = True
        # A sheet that cannot fade (its scene is not shown yet) lets the scene go at once.
        if self.sheet.alphaTo(FADE, 1.0, lambda node, affectorId, isEnd: isEnd is True and then()) == 0:
            then()

