# The room: a floor twice as wide as the window with four crates, the character, and three
# items, under a sky with two layers of hills. A camera follows the character along the floor,
# and the hills scroll slower than the floor (parallax). Above it all, fixed on the screen, a
# movie (a bird that crosses the sky, a lantern, a gust of wind, and a slot where the items found
# are shown) and the count of items found. Clicking the floor walks the character there around
# the crates (the path finder module); clicking an item's opaque pixels (its hit mask) walks
# there, picks it up with a burst of sparkles and counts it. Items collected before stay
# collected. The room fades in from black.
import Tavik

import SampleNodes
import SampleState

ROOM_WIDTH = 1600.0
FLOOR_TOP = 300.0
CRATES = ((300.0, 380.0), (480.0, 460.0), (980.0, 400.0), (1180.0, 500.0))
ITEM_PLACES = {"Gem": (140.0, 500.0), "Coin": (760.0, 330.0), "Key": (1420.0, 500.0)}
HILLS_WIDTH = 1024.0
# World units per millisecond of frame time, as the way affector counts: 200 a second.
SPEED = 0.2
# The camera keeps up with the walk and catches up when the walk turns.
CAMERA_SPEED = 0.5


class RoomScene(Tavik.Scene):
    pass


class Room(object):
    def __init__(self, scene):
        self.scene = scene
        # The hills repeat every HILLS_WIDTH: the parallax layers draw their content again at
        # each multiple of their size.
        far = SampleNodes.layer(scene, "HillsFar", 0.3, HILLS_WIDTH)
        near = SampleNodes.layer(scene, "HillsNear", 0.6, HILLS_WIDTH)
        main = SampleNodes.layer(scene, "Room")
        main.setMain(True)
        hud = SampleNodes.layer(scene, "Hud")
        SampleNodes.sprite(far, "Sky", 0.0, 0.0).setScale(Tavik.vec3f(HILLS_WIDTH / 128.0, 300.0 / 128.0, 1.0))
        for index in range(4):
            SampleNodes.sprite(far, "HillsFar", index * 256.0, 172.0)
            SampleNodes.sprite(near, "HillsNear", index * 256.0, 172.0)

        for row in range(5):
            for column in range(int(ROOM_WIDTH / 64.0)):
                SampleNodes.sprite(main, "Floor", column * 64.0, FLOOR_TOP + row * 64.0)

        self.map = Tavik.createPathFinderMap()
        self.map.setMap(ROOM_WIDTH, 300.0, 8.0, 20.0)
        for x, y in CRATES:
            SampleNodes.sprite(main, "Crate", x, y)
            self.map.addObstacle(SampleNodes.rectangle(x, y - FLOOR_TOP, 64.0, 64.0))

        self.floor = SampleNodes.node("HotSpot", main)
        self.floor.setPolygon(SampleNodes.rectangle(0.0, FLOOR_TOP, ROOM_WIDTH, 300.0))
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

        self.sparkles = SampleNodes.node("ParticleEmitter", None)
        self.sparkles.setResourceEmitterContainer(SampleNodes.resource("Sparkles"))
        self.sparkles.setEmitter("Sparkle")
        self.sparkles.setLoop(False)
        main.addChildren(self.sparkles)

        self.followCharacter(scene, main, hud)

        self.movie = SampleNodes.node("Movie", None, 0.0, 0.0)
        self.perch = None
        if self.movie is not None:
            SampleNodes.call(self.movie, "setResourceMovie", SampleNodes.resource("SkyMovie"))
            hud.addChildren(self.movie)
            self.movie.setLoop(True)
            self.movie.play()
            self.perch = SampleNodes.call(self.movie, "getMovieSlot", "Perch")

        self.counter = SampleNodes.textField(hud, SampleState.text("ID_COUNTER"), 680.0, 20.0)
        self.updateCounter()

        self.request = 0
        self.affector = 0
        self.target = None
        SampleNodes.call(Tavik, "musicPlayTrack", "RoomMusic", 0, 0.0, True)
        self.fader = SampleNodes.Fader(scene, self.screen)
        self.fader.fadeIn()
        print("Sample: room shown with %d items left" % len(self.items))

    def followCharacter(self, scene, main, hud):
        """A camera over the whole scene: the parallax layers scroll by their fraction of its move,
        which they learn from the camera they are drawn with. The layer above them, fixed on
        the screen, has a camera of its own that stays. A camera target drives the scene's
        camera towards a mark that stays over the character but never so near the floor's ends
        that the camera would show past them."""
        self.camera = self.makeCamera(scene)
        scene.setRenderCamera(self.camera)
        self.screen = self.makeCamera(scene)
        hud.setRenderCamera(self.screen)
        self.mark = SampleNodes.node("CameraTarget2D", main)
        self.mark.setCamera2D(self.camera)
        self.mark.setSpeed(CAMERA_SPEED)
        self.mark.setFixedHorizont(SampleNodes.HEIGHT / 2.0)
        self.placeMark()
        # Every frame while the room is shown; the scene's timings end with it.
        Tavik.timing(False, False, 0.0, lambda timingId, time, isEnd: isEnd is False and self.placeMark())

    def makeCamera(self, scene):
        camera = SampleNodes.node("Camera2D", scene)
        camera.setRenderport(Tavik.Viewport(Tavik.vec2f(0.0, 0.0), Tavik.vec2f(SampleNodes.WIDTH, SampleNodes.HEIGHT)))
        # The rectangle moves with the camera; unfixed it would be cut to the window's.
        camera.setFixedRenderport(True)
        return camera

    def placeMark(self):
        half = SampleNodes.WIDTH / 2.0
        x = min(max(self.hero.getWorldPosition().x, half), ROOM_WIDTH - half)
        self.mark.setLocalPosition(Tavik.vec3f(x, SampleNodes.HEIGHT / 2.0, 0.0))

    def toScreen(self, x, y):
        """Where a point of the floor shows in the window now."""
        position = self.camera.getWorldPosition()
        return Tavik.vec2f(x - position.x, y - position.y)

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
            picture.setLocalPosition(Tavik.vec3f(len(SampleState.collected) * 52.0, 0.0, 0.0))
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
