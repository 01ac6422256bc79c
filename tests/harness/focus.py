"""Where the keyboard focus of the main window is, followed from the actions done to it."""

from .facts import TAB_ORDER


class Focus:
    """A click on a button gives the button the focus (its mnemonic does not), Tab and
    Shift+Tab walk the tab order round, and a box that closes hands the focus back to where it
    was. The first button of the tab order has the focus when the window opens."""

    def __init__(self):
        self.button = TAB_ORDER[0]

    def clicked(self, name):
        if name in TAB_ORDER:
            self.button = name

    def tab(self, step):
        self.button = TAB_ORDER[(TAB_ORDER.index(self.button) + step) % len(TAB_ORDER)]
