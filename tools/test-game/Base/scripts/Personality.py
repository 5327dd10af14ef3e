# The test game's personality: the default arrow, and yes to every start-up question.
import Tavik


class DefaultArrow(Tavik.Arrow):
    pass


Tavik.addArrowPrototypeFinder("Default", lambda prototype: DefaultArrow)


def onPreparation(debug):
    return True


def onInitialize(params, platform, master):
    return True


def onCloseWindow():
    return True
