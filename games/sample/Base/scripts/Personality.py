# The sample game's personality: the default arrow, the two scenes, the account and its
# settings, and the start-up answers. With the game parameter AutoPlay = 1 (game.ini [Params],
# read through getGameParam) or -s:AutoPlay=1 on the command line, the game plays itself to the
# end and quits, in an account of its own. With Stress = N the game shows only the stress scene
# the benchmarks measure.
import Tavik

import SampleMenu
import SampleRoom
import SampleState
import SampleStress


class DefaultArrow(Tavik.Arrow):
    pass


Tavik.addArrowPrototypeFinder("Default", lambda prototype: DefaultArrow)
Tavik.addScenePrototypeFinder("Menu", lambda prototype: SampleMenu.MenuScene)
Tavik.addScenePrototypeFinder("Room", lambda prototype: SampleRoom.RoomScene)
Tavik.addScenePrototypeFinder("Stress", lambda prototype: SampleStress.StressScene)


def onPreparation(debug):
    return True


def onInitialize(params, platform, master):
    SampleState.scriptParameters = params or ""
    print("Sample: initialize on %s" % platform)
    return True


def onCreateAccount(accountId):
    SampleState.addSettings()


def onSelectAccount(accountId):
    print("Sample: account %s" % accountId)


def onRun():
    # The first start makes the player's account, later starts select it again; self-play has
    # an account of its own.
    SampleState.autoPlay = SampleState.isAutoPlay()
    SampleState.chooseAccount()
    SampleState.restore()
    if SampleStress.count() > 0:
        Tavik.setCurrentScene("Stress", False, False, SampleStress.onSceneSwitch)
        return
    Tavik.setCurrentScene("Menu", False, False, SampleMenu.onSceneSwitch)


def onAccountFinalize():
    SampleState.save()


def onCloseWindow():
    SampleRoom.leave()
    return True


def onFinalize():
    print("Sample: finalize")
