"""The main window and its boxes as the user meets them: captions, controls with their place,
role and caption, the tab order, the boxes each button opens and the information text. Every
outside test takes these facts from here, and this module takes them from tests/facts/window.json,
which every suite reads; nothing reads the window's description file (docs/DESIGN.md, "The
tests' facts and the outside tests' harness").

Positions are in the window's client coordinates at 96 dpi; a child of a chapter box is given
relative to the window, not to its box."""

import json
import re
from dataclasses import dataclass
from pathlib import Path
from typing import NamedTuple

WINDOW_FACTS = Path(__file__).resolve().parent.parent / "facts" / "window.json"
_FACTS = json.loads(WINDOW_FACTS.read_text(encoding="utf-8"))
_WINDOW = _FACTS["window"]

MAIN_CAPTION = _WINDOW["caption"]
# A box is captioned with the application's title, which the executable's name gives:
# "Demoprogramm" for Demoprogramm and Demoprogramm.exe alike.
BOX_CAPTION = _FACTS["boxCaption"]
INFORMATION_CAPTION = _FACTS["information"]["caption"]
# What the program writes on stderr after its file name and ": " where it finds no display.
NO_DISPLAY = _FACTS["noDisplay"]
# What it writes there where too few descriptors are free: "{limit}" stands for the limit it
# found, "{free}" for how many of them were free.
TOO_FEW_DESCRIPTORS = _FACTS["tooFewDescriptors"]

# The window's outer size, frame included.
OUTER_SIZE = (_WINDOW["width"], _WINDOW["height"])


@dataclass(frozen=True)
class Control:
    name: str
    kind: str  # the layer's class: Panel, GroupBox, Label, Button, BitBtn
    parent: str | None  # the chapter box it sits in; None for the window itself
    left: int  # relative to the parent, as stored
    top: int
    width: int
    height: int
    caption: str  # as shown, without the "&" that marks an accelerator
    accelerator: str | None = None  # the key that with Alt clicks it

    @property
    def role(self):
        """The role assistive technology reads for it."""
        return {"Panel": "heading", "GroupBox": "panel", "Label": "label"}.get(self.kind,
                                                                             "push button")

    @property
    def is_button(self):
        return self.kind in ("Button", "BitBtn")


_ACCELERATOR = {entry["button"]: entry["letter"].lower() for entry in _FACTS["accelerators"]}


def _control(entry):
    parent = None if entry["parent"] == _WINDOW["name"] else entry["parent"]
    return Control(entry["name"], entry["class"].removeprefix("T"), parent, entry["left"],
                   entry["top"], entry["width"], entry["height"],
                   re.sub("&(.)", r"\1", entry["caption"]), _ACCELERATOR.get(entry["name"]))


# Every control of the main window, in the order the window holds them.
CONTROLS = [_control(entry) for entry in _FACTS["controls"]]
CONTROL = {control.name: control for control in CONTROLS}

HEADING = CONTROL["PnlUeberschrift"].caption

CLOSE_BUTTON = _FACTS["closeButton"]
INFORMATION_BUTTON = _FACTS["information"]["button"]

# The order in which Tab visits the buttons (the window's TabOrder, parent by parent); the first
# one has the focus when the window opens. The last chapter box comes after the two bottom
# buttons in the tab order although it stands above them.
TAB_ORDER = list(_FACTS["tabSequence"])


def rect(name):
    """The control's rectangle in the window's client coordinates: left, top, width, height."""
    control = CONTROL[name]
    left, top = control.left, control.top
    if control.parent:
        left += CONTROL[control.parent].left
        top += CONTROL[control.parent].top
    return left, top, control.width, control.height


def centre(name):
    left, top, width, height = rect(name)
    return left + width // 2, top + height // 2


GEOMETRY = {control.name: rect(control.name) for control in CONTROLS}


def information_text(author, contact):
    """The information dialog's text for a build with this author and contact (as the clipboard
    and the accessibility tree give it, with line feeds); None where either is not known."""
    if author is None or contact is None:
        return None
    return "\n".join(line.replace("{author}", author).replace("{contact}", contact)
                     for line in _FACTS["information"]["lines"])


class Box(NamedTuple):
    caption: str
    text: str | None  # None: the information text, known only with the build's settings
    icon: str | None = None  # the name of the icon the box shows


def message(text):
    return Box(BOX_CAPTION, text)


INFORMATION = Box(INFORMATION_CAPTION, None, _FACTS["information"]["icon"])

# The boxes a click on each button brings, in order; "Schließen" brings none and closes.
BOXES_OF = {
    entry["button"]: [INFORMATION] if entry.get("information")
    else [message(text) for text in entry["messages"]]
    for entry in _FACTS["demonstrations"]
}


def boxes_of(button, author=None, contact=None):
    """The boxes of `button`, with the information text filled in where it is known."""
    return [Box(box.caption, information_text(author, contact), box.icon) if box is INFORMATION
            else box for box in BOXES_OF[button]]
