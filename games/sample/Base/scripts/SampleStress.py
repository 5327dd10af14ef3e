# The stress scene that the engine's benchmarks measure the sample game by: with the game
# parameter Stress = N (or -s:Stress=N on the command line) the game starts in it instead of the
# menu. N coins drift across the window, each moved by an affector to a new place whenever it
# arrives; twenty sparkle emitters burst over and over; the sky movie plays in a loop. It runs
# until the window closes.
import random

import Tavik

import SampleNodes

EMITTERS = 20
SIZE = 48.0

generator = random.Random(5)


def drift(coin):
    target = Tavik.vec3f(generator.uniform(0.0, SampleNodes.WIDTH - SIZE), generator.uniform(0.0, SampleNodes.HEIGHT - SIZE), 0.0)
    coin.moveTo(generator.uniform(1.0, 3.0), target, lambda node, affectorId, isEnd: isEnd is True and drift(node))


class StressScene(Tavik.Scene):
    pass


class Stress(object):
    def __init__(self, scene, count):
        main = SampleNodes.layer(scene, "Stress")
        main.setMain(True)
        self.movie = SampleNodes.node("Movie", None, 0.0, 0.0)
        self.movie.setResourceMovie(SampleNodes.resource("SkyMovie"))
        main.addChildren(self.movie)
        self.movie.setLoop(True)
        self.movie.play()

        self.coins = []
        for index in range(count):
            coin = SampleNodes.sprite(main, "Coin", generator.uniform(0.0, SampleNodes.WIDTH - SIZE),
                                      generator.uniform(0.0, SampleNodes.HEIGHT - SIZE))
            drift(coin)
            self.coins.append(coin)

        self.emitters = []
        for index in range(EMITTERS):
            x = 40.0 + (index % 5) * 180.0
            y = 80.0 + (index // 5) * 140.0
            emitter = SampleNodes.node("ParticleEmitter", None, x, y)
            emitter.setResourceEmitterContainer(SampleNodes.resource("Sparkles"))
            emitter.setEmitter("Sparkle")
            emitter.setLoop(True)
            main.addChildren(emitter)
            emitter.play()
            self.emitters.append(emitter)
        print("Sample: stress scene with %d sprites and %d emitters" % (count, EMITTERS))


stress = None


def count():
    """The number of sprites -s:Stress=N on the command line or the game parameter Stress asks
    for, 0 for the normal game."""
    import SampleState
    for word in SampleState.scriptParameters.split():
        if word.startswith("Stress=") and word[7:].isdigit():
            return int(word[7:])
    value = Tavik.getGameParam("Stress")
    if value is not None and value.strip().isdigit():
        return int(value.strip())
    return 0


def onSceneSwitch(scene, enabled):
    global stress
    if scene is None or enabled is False:
        return
    stress = Stress(scene, count())
