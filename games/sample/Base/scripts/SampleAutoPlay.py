# The player that the game parameter AutoPlay = 1 puts in charge. It plays with the mouse as a
# person would, through the engine's input queue: it moves the cursor over a button (which
# lights it), then clicks it; in the room it clicks the floor and the items where they show in
# the window. A little time passes between the moves, so that all of the game runs: the
# language and volume change, the walk goes round the crates with the camera after it, each item
# is picked up, and the game fades back to the menu and quits.
import Tavik

import SampleState

STEP = 0.5
# Time for the camera to come to rest over the character before an item is clicked.
SETTLE = 1.0

plan = []


def later(action, seconds=STEP):
    Tavik.schedule(seconds, lambda eventId, removed: removed is False and action())


def click(screen, then=None):
    """Moves the cursor to a point of the window, and a moment later presses and releases the
    left button there."""
    Tavik.pushMouseMove(0, screen)

    def press():
        Tavik.pushMouseButtonEvent(0, screen, 0, True)
        Tavik.pushMouseButtonEvent(0, screen, 0, False)
        if then is not None:
            later(then)

    later(press)


def menuShown(menu):
    buttons = menu.buttons
    if len(SampleState.collected) == len(SampleState.ITEMS):
        # Everything is found: the second run only shows that the progress came back.
        later(lambda: click(buttons["Quit"].center))
        return
    later(lambda: click(buttons["Language"].center, lambda: click(buttons["Volume"].center,
                                                                  lambda: click(buttons["Play"].center))))


def roomShown(room):
    global plan
    # Stops on the floor that bring each item into the window before it is clicked.
    stops = {"Gem": None, "Coin": (640.0, 560.0), "Key": (1100.0, 560.0)}
    plan = [("floor", 240.0, 560.0)]
    for name in SampleState.ITEMS:
        if name in room.items:
            if stops[name] is not None:
                plan.append(("floor",) + stops[name])
            plan.append(("item", name))
    later(lambda: nextMove(room))


def nextMove(room):
    if not plan:
        print("Sample: self-play done")
        later(lambda: room.fader.fadeOut(leave))
        return
    move = plan.pop(0)
    if move[0] == "floor":
        click(room.toScreen(move[1], move[2]))
    else:
        # The item's middle is opaque in each of the three: its hit mask takes the click.
        x, y = __import__("SampleRoom").ITEM_PLACES[move[1]]
        later(lambda: click(room.toScreen(x + 24.0, y + 24.0)), SETTLE - STEP)


def leave():
    import SampleMenu
    import SampleRoom
    SampleRoom.leave()
    Tavik.setCurrentScene("Menu", True, False, SampleMenu.onSceneSwitch)


def arrived(room):
    later(lambda: nextMove(room))
