# The player that the game parameter AutoPlay = 1 puts in charge: it presses the menu's buttons
# and clicks the room's floor and items through the same handlers the mouse reaches, a little
# apart in time, so that every part of the game runs: the language and volume change, the walk
# goes round the crates, each item is picked up, and the game goes back to the menu and quits.
import Tavik

import SampleState

STEP = 0.5

plan = []


def later(action, seconds=STEP):
    Tavik.schedule(seconds, lambda eventId, removed: removed is False and action())


def menuShown(menu):
    if len(SampleState.collected) == len(SampleState.ITEMS):
        # Everything is found: the second run only shows that the progress came back.
        later(menu.buttons["Quit"].click)
        return
    later(lambda: (menu.buttons["Language"].click(), later(lambda: (
        menu.buttons["Volume"].click(), later(menu.buttons["Play"].click)))))


def roomShown(room):
    global plan
    plan = [("floor", 240.0, 560.0)]
    for name in SampleState.ITEMS:
        if name in room.items:
            plan.append(("item", name))
    later(lambda: nextMove(room))


def nextMove(room):
    if not plan:
        print("Sample: self-play done")
        later(lambda: (__import__("SampleRoom").leave(), Tavik.setCurrentScene("Menu", True, False, __import__("SampleMenu").onSceneSwitch)))
        return
    move = plan.pop(0)
    if move[0] == "floor":
        room.onFloor(room.floor, 0, move[1], move[2], 0, True)
    else:
        room.onItem(move[1], 0, True)


def arrived(room):
    later(lambda: nextMove(room))
