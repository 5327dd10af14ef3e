# The room: two parallax layers of hills under a sky with a movie (a bird that crosses it, a
# torch, a gust of wind, and a slot where a collected item sits), a floor with two crates, the
# character, and three items. Clicking the floor walks the character there around the crates
# (the path finder module); clicking an item's opaque pixels (its hit mask) walks there, picks
# it up with a burst of sparkles and counts it. Items collected before stay collected.
import Tavik

import SampleNodes
import SampleState

FLOOR_TOP = 300.0
CRATES = ((300.0, 380.0), (480.0, 460.0))
ITEM_PLACES = {"Gem": (140.0, 500.0), "Coin": (420.0, 330.0), "Key": (660.0, 520.0)}
SPEED = 240.0


class RoomScene(Tavik.Scene):
    pass


class Room(object):
    def __init__(self, scene):
        self.scene = scene
        far = SampleNodes.layer(scene, "HillsFar", 0.3)
        near = SampleNodes.layer(scene, "HillsNear", 0.6)
        main = SampleNodes.layer(scene, "Room")
        main.setMain(True)
        SampleNodes.sprite(far, "Sky", 0.0, 0.0).setScale(Tavik.vec3f(800.0 / 128.0, 300.0 / 128.0, 1.0))
        for index in range(4):
            SampleNodes.sprite(far, "HillsFar", index * 256.0, 172.0)
            SampleNodes.sprite(near, "HillsNear", index * 256.0, 172.0)

        self.movie = SampleNodes.node("Movie", None, 0.0, 0.0)
        self.perch = None
        if self.movie is not None:
            SampleNodes.call(self.movie, "setResourceMovie", SampleNodes.resource("SkyMovie"))
            main.addChildren(self.movie)
            self.movie.setLoop(True)
            self.movie.play()
            self.perch = SampleNodes.call(self.movie, "getMovieSlot", "Perch")

        for row in range(5):
            for column in range(13):
                SampleNodes.sprite(main, "Floor", column * 64.0, FLOOR_TOP + row * 64.0)

        self.map = Tavik.createPathFinderMap()
        self.map.setMap(800.0, 300.0, 8.0, 20.0)
        for x, y in CRATES:
            SampleNodes.sprite(main, "Crate", x, y)
            self.map.addObstacle(SampleNodes.rectangle(x, y - FLOOR_TOP, 64.0, 64.0))

        self.floor = SampleNodes.node("HotSpot", main)
        self.floor.setPolygon(SampleNodes.rectangle(0.0, FLOOR_TOP, 800.0, 300.0))
        self.floor.setEventListener(onHandleMouseButtonEvent=self.onFloor)

        self.items = {}
        self.shown = {}
        for name, (x, y) in sorted(ITEM_PLACES.items()):
            if name in SampleState.collected:
                continue
            picture = SampleNodes.sprite(main, name, x, y)
            hotspot = SampleNodes.node("HotSpotImage", None, x, y)
            hotspot.setResourceHIT(SampleNodes.resource(name + "Hit"))
            main.addChildren(hotspot)
            hotspot.setEventListener(onHandleMouseButtonEvent=lambda spot, touch, px, py, button, down, name=name:
                                     self.onItem(name, button, down))
            self.items[name] = (picture, hotspot)

        self.hero = SampleNodes.node("Animation", None, 60.0, 420.0)
        self.hero.setAnimationResource(SampleNodes.resource("Walk"))
        main.addChildren(self.hero)
        self.hero.setLoop(True)
        self.hero.setOrigin(Tavik.vec3f(16.0, 52.0, 0.0))

        self.counter = SampleNodes.textField(main, SampleState.text("ID_COUNTER"), 680.0, 20.0)
        self.updateCounter()

        self.sparkles = SampleNodes.node("ParticleEmitter", None)
        self.sparkles.setResourceEmitterContainer(SampleNodes.resource("Sparkles"))
        self.sparkles.setEmitter("Sparkle")
        self.sparkles.setLoop(False)
        main.addChildren(self.sparkles)

        self.request = 0
        self.affector = 0
        self.target = None
        SampleNodes.call(Tavik, "musicPlayTrack", "RoomMusic", 0, 0.0, True)
        print("Sample: room shown with %d items left" % len(self.items))

    def updateCounter(self):
        if len(SampleState.collected) == len(SampleState.ITEMS):
            self.counter.setTextID(SampleState.text("ID_DONE"))
        else:
            self.counter.setTextID(SampleState.text("ID_COUNTER"))
            self.counter.setTextFormatArgs(len(SampleState.collected), len(SampleState.ITEMS))

    def heroPoint(self):
        position = self.hero.getWorldPosition()
        return Tavik.vec2f(position.x, position.y - FLOOR_TOP)

    def walkTo(self, x, y, target=None):
        """Asks the path finder for a way from the character to the point (in room coordinates)."""
        if self.request != 0:
            self.map.removePathFinder(self.request)
        self.target = target
        goal = Tavik.vec2f(x, max(0.0, y - FLOOR_TOP))
        self.request = self.map.createPathFinder(self.heroPoint(), goal, self.onWay)
        print("Sample: walk to %d %d" % (x, y))
        return self.request != 0

    def onWay(self, requestId, successful, way):
        self.request = 0
        if successful is False:
            print("Sample: no way")
            return
        points = [Tavik.vec2f(point.x, point.y + FLOOR_TOP) for point in way]
        self.hero.play()
        self.affector = Tavik.createPathFinderWayAffertor(self.hero, points, SPEED, self.onStep)

    def onStep(self, affectorId, node, x0, y0, x1, y1, started, stopped, ended):
        if ended is False and stopped is False:
            return
        self.hero.stop()
        self.affector = 0
        print("Sample: arrived")
        if ended is True and self.target is not None:
            self.pickUp(self.target)
        self.target = None
        if SampleState.autoPlay is True:
            import SampleAutoPlay
            SampleAutoPlay.arrived(self)

    def onFloor(self, hotspot, touchId, x, y, button, isDown):
        if button != 0 or isDown is False:
            return False
        self.walkTo(x, y)
        return True

    def onItem(self, name, button, isDown):
        if button != 0 or isDown is False:
            return False
        x, y = ITEM_PLACES[name]
        self.walkTo(x + 24.0, y + 48.0, name)
        return True

    def pickUp(self, name):
        if name not in self.items:
            return
        picture, hotspot = self.items.pop(name)
        x, y = ITEM_PLACES[name]
        self.sparkles.setLocalPosition(Tavik.vec3f(x + 24.0, y + 24.0, 0.0))
        self.sparkles.play()
        Tavik.soundPlay("Pickup", False, None)
        hotspot.removeFromParent()
        picture.removeFromParent()
        if self.perch is not None:
            self.perch.addChildren(picture)
            picture.setLocalPosition(Tavik.vec3f(len(SampleState.collected) * 50.0, 0.0, 0.0))
            self.shown[name] = picture
        SampleState.collect(name)
        self.updateCounter()

    def leave(self):
        """Takes the items shown in the movie's slot out of it: a movie is released with its
        slots empty."""
        for picture in self.shown.values():
            picture.removeFromParent()
        self.shown.clear()


room = None


def leave():
    """Called before the room goes away: by a switch to the menu or by closing the window."""
    global room
    if room is not None:
        room.leave()
        room = None


def onSceneSwitch(scene, enabled):
    global room
    if scene is None or enabled is False:
        return
    room = Room(scene)
    if SampleState.autoPlay is True:
        import SampleAutoPlay
        SampleAutoPlay.roomShown(room)
