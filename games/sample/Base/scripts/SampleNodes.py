# Small helpers that make the sample's nodes from resources by name.
import Tavik

WIDTH = 800.0
HEIGHT = 600.0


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


def layer(scene, name, parallax=None):
    if parallax is None:
        created = node("Layer2D", scene)
    else:
        created = node("Layer2DParallax", scene)
        created.setParallaxFactor(Tavik.vec2f(parallax, 1.0))
    created.setName(name)
    created.setSize(Tavik.vec2f(WIDTH, HEIGHT))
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
