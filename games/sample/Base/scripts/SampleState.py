# What the sample game remembers between starts: the language and the volume as account
# settings, the items collected as an account data file; and which account a start plays in.
import Tavik

ITEMS = ("Gem", "Coin", "Key")
LANGUAGES = ("eng", "fra")
PROGRESS_FILE = u"progress"
# The setting that marks the account the game plays itself in.
SELF_PLAY = "SelfPlay"

language = "eng"
volume = 100
collected = []
autoPlay = False


scriptParameters = ""


def isAutoPlay():
    """The game parameter AutoPlay = 1 of game.ini, or -s:AutoPlay=1 on the command line."""
    value = Tavik.getGameParam("AutoPlay")
    if value is not None and value.strip() == u"1":
        return True
    return "AutoPlay=1" in scriptParameters.split()


def text(key):
    """The text of a key in the current language: each language pack names its keys by suffix."""
    return "%s_%s" % (key, language)


def addSettings():
    Tavik.addSetting("Language", u"eng", None)
    Tavik.addSetting("Volume", u"100", None)
    Tavik.addSetting("Started", u"0", None)
    Tavik.addSetting(SELF_PLAY, u"0", None)


def chooseAccount():
    """The player's account is the default account. The game playing itself keeps to an account
    of its own, never the default, so that it leaves the player's language, volume and items as
    they were; the next start of the player's own selects the player's account again."""
    if autoPlay is True:
        for accountId in Tavik.getAccounts():
            if Tavik.getAccountSetting(accountId, SELF_PLAY) == u"1":
                Tavik.selectAccount(accountId)
                return
        accountId = Tavik.createAccount()
        Tavik.changeSetting(SELF_PLAY, u"1")
        Tavik.selectAccount(accountId)
        Tavik.saveAccounts()
        return
    if Tavik.hasDefaultAccount() is True:
        Tavik.selectDefaultAccount()
        return
    accountId = Tavik.createAccount()
    Tavik.selectAccount(accountId)
    Tavik.setDefaultAccount(accountId)
    Tavik.saveAccounts()


def restore():
    global language, volume, collected
    value = Tavik.getSetting("Language")
    if value in LANGUAGES:
        language = str(value)
    value = Tavik.getSetting("Volume")
    if value is not None and value.isdigit():
        volume = min(100, int(value))
    data = Tavik.loadUserBinaryFile(PROGRESS_FILE) if Tavik.getSetting("Started") == u"1" else None
    if data is not None:
        names = bytes(data).decode("utf-8").split(",")
        collected = [name for name in ITEMS if name in names]
    applyVolume()
    print("Sample: restored language %s volume %d items %d" % (language, volume, len(collected)))


def save():
    Tavik.changeSetting("Started", u"1")
    Tavik.changeSetting("Language", language)
    Tavik.changeSetting("Volume", u"%d" % volume)
    if Tavik.writeUserBinaryFile(PROGRESS_FILE, ",".join(collected).encode("utf-8") or b"-") is True:
        print("Sample: saved items %d" % len(collected))


def applyVolume():
    Tavik.commonSetVolume(volume / 100.0)


def setLanguage(value):
    global language
    language = value
    Tavik.changeSetting("Language", language)
    print("Sample: language %s" % language)


def setVolume(value):
    global volume
    volume = value
    Tavik.changeSetting("Volume", u"%d" % volume)
    applyVolume()
    print("Sample: volume %d" % volume)


def collect(name):
    if name not in collected:
        collected.append(name)
        save()
    print("Sample: collected %s (%d of %d)" % (name, len(collected), len(ITEMS)))
