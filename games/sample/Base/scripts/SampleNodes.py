# Small helpers that make the sample's nodes from resources by name.
import Tavik

WIDTH = 800.0
HEIGHT = 600.0


def resource(name):
    return Tavik.getResourceReference(name)


def node(kind, parent, x=0.0, y=0.0):
    child = Tavik.createNode(kind)
    parent.addChildren(child)
    child.setLocalPosition(Tavik.vec3f(x, y, 0.0))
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
    created = node("Sprite", parent, x, y)
    created.setResourceImage(resource(imageName))
    return created


def textField(parent, key, x, y, *args):
    created = node("TextField", parent, x, y)
    created.setFontName("Main")
    created.setCenterAlign(True)
    created.setTextID(key)
    if args:
        created.setTextFormatArgs(*args)
    return created


def rectangle(x, y, width, height):
    return Tavik.Polygon([Tavik.vec2f(x, y), Tavik.vec2f(x + width, y),
                          Tavik.vec2f(x + width, y + height), Tavik.vec2f(x, y + height)])
