# The menu: the title, and four buttons made of a sprite and a hot spot each. Hovering a button
# lights it and plays a blip; clicking plays a click and acts. The language button switches
# between the texts of the two language packs; the volume button steps the volume down by a
# quarter, round to full; both are kept in the account's settings. The menu fades in from black
# and fades out before the room.
import Tavik

import SampleNodes
import SampleRoom
import SampleState

BUTTONS = (("Play", "ID_PLAY"), ("Language", "ID_LANGUAGE"), ("Volume", "ID_VOLUME"), ("Quit", "ID_QUIT"))
BUTTON_WIDTH = 280.0
BUTTON_HEIGHT = 48.0


class MenuScene(Tavik.Scene):
    pass


class Button(object):
    def __init__(self, parent, name, key, y, action):
        self.name = name
        self.key = key
        self.action = action
        x = (SampleNodes.WIDTH - BUTTON_WIDTH) / 2.0
        self.center = Tavik.vec2f(x + BUTTON_WIDTH / 2.0, y + BUTTON_HEIGHT / 2.0)
        self.sprite = SampleNodes.sprite(parent, "Button", x, y)
        self.hover = SampleNodes.sprite(parent, "ButtonHover", x, y)
        self.hover.disable()
        self.label = SampleNodes.textField(parent, SampleState.text(key), SampleNodes.WIDTH / 2.0, y + 12.0)
        self.hotspot = SampleNodes.node("HotSpot", parent)
        self.hotspot.setPolygon(SampleNodes.rectangle(x, y, BUTTON_WIDTH, BUTTON_HEIGHT))
        self.hotspot.setEventListener(onHandleMouseEnter=self.onEnter, onHandleMouseLeave=self.onLeave,
                                      onHandleMouseButtonEvent=self.onButton)

    def refresh(self):
        self.label.setTextID(SampleState.text(self.key))
        if self.key == "ID_VOLUME":
            self.label.setTextFormatArgs(SampleState.volume)

    def onEnter(self, hotspot, x, y):
        self.hover.enable()
        Tavik.soundPlay("Hover", False, None)
        return True

    def onLeave(self, hotspot):
        self.hover.disable()

    def onButton(self, hotspot, touchId, x, y, button, isDown):
        if button != 0 or isDown is False:
            return False
        self.click()
        return True

    def click(self):
        Tavik.soundPlay("Click", False, None)
        print("Sample: menu %s" % self.name)
        self.action()


class Menu(object):
    def __init__(self, scene):
        main = SampleNodes.layer(scene, "Menu")
        main.setMain(True)
        SampleNodes.sprite(main, "Sky", 0.0, 0.0).setScale(Tavik.vec3f(800.0 / 128.0, 600.0 / 128.0, 1.0))
        self.title = SampleNodes.textField(main, SampleState.text("ID_TITLE"), 400.0, 100.0)
        actions = {"Play": self.play, "Language": self.switchLanguage, "Volume": self.stepVolume, "Quit": self.quit}
        self.buttons = {}
        for index, (name, key) in enumerate(BUTTONS):
            self.buttons[name] = Button(main, name, key, 200.0 + index * 70.0, actions[name])
        self.refresh()
        self.fader = SampleNodes.Fader(scene)
        self.fader.fadeIn()

    def refresh(self):
        self.title.setTextID(SampleState.text("ID_TITLE"))
        for button in self.buttons.values():
            button.refresh()

    def play(self):
        self.fader.fadeOut(lambda: Tavik.setCurrentScene("Room", True, False, SampleRoom.onSceneSwitch))

    def switchLanguage(self):
        languages = SampleState.LANGUAGES
        SampleState.setLanguage(languages[(languages.index(SampleState.language) + 1) % len(languages)])
        self.refresh()

    def stepVolume(self):
        SampleState.setVolume(100 if SampleState.volume <= 25 else SampleState.volume - 25)
        self.refresh()

    def quit(self):
        print("Sample: quit")
        Tavik.quitApplication()


menu = None


def onSceneSwitch(scene, enabled):
    global menu
    if scene is None or enabled is False:
        return
    menu = Menu(scene)
    print("Sample: menu shown")
    if SampleState.autoPlay is True:
        import SampleAutoPlay
        SampleAutoPlay.menuShown(menu)
