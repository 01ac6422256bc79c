"""The main window and its boxes as the user meets them: captions, controls with their place,
role and caption, the tab order, the boxes each button opens and the information text. Every
outside test takes these facts from here; nothing reads the window's description file.

Positions are in the window's client coordinates at 96 dpi; a child of a chapter box is given
relative to the window, not to its box."""

from dataclasses import dataclass
from typing import NamedTuple

MAIN_CAPTION = "Demoprogramm [...] (V1.0)"
# A box is captioned with the application's title, which the executable's name gives:
# "Demoprogramm" for Demoprogramm and Demoprogramm.exe alike.
BOX_CAPTION = "Demoprogramm"
INFORMATION_CAPTION = "Informationen"
HEADING = 'Demoprogramm zum Skriptum "Talvenmark" (V1.0)'

# The window's outer size, frame included.
OUTER_SIZE = (682, 585)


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


# Every control of the main window, in the order the window holds them.
CONTROLS = [
    Control("PnlUeberschrift", "Panel", None, 16, 16, 633, 57, HEADING),
    Control("GrpBoxKapitel1", "GroupBox", None, 16, 96, 289, 233,
            "Kapitel 1: Aufbau einer Prozedur"),
    Control("LblKapitel1", "Label", "GrpBoxKapitel1", 16, 32, 251, 14,
            'Prozedur "ToeneAusgeben" (bzw. "TextAusgeben")'),
    Control("BtnTextAusgeben1", "Button", "GrpBoxKapitel1", 16, 64, 113, 41, "TextAusgeben1(3);"),
    Control("BtnTextAusgeben2", "Button", "GrpBoxKapitel1", 16, 120, 209, 41,
            "TextAusgeben2(3,'Die Antwort ist 42!');"),
    Control("GrpBoxKapitel2", "GroupBox", None, 320, 96, 329, 233,
            "Kapitel 2: Aufbau einer Funktion"),
    Control("LblKapitel2", "Label", "GrpBoxKapitel2", 16, 32, 131, 14, 'Funktion "SummeAusDrei"'),
    Control("BtnSummeAusDrei1", "Button", "GrpBoxKapitel2", 16, 64, 193, 41,
            "Ergebnis := SummeAusDrei(3,5,9); ShowMessage(IntToStr(Ergebnis));"),
    Control("BtnSummeAusDrei2", "Button", "GrpBoxKapitel2", 16, 120, 257, 41,
            "ShowMessage(IntToStr(SummeAusDrei(3,5,9)));"),
    Control("BtnSummeAusDrei3", "Button", "GrpBoxKapitel2", 16, 176, 297, 41,
            "Wiederholungen := 1; Ergebnis := SummeAusDrei(3,5,9); "
            "TextAusgeben2(Wiederholungen,IntToStr(Ergebnis));"),
    Control("GrpBoxKapitel3_cbv", "GroupBox", None, 16, 344, 289, 121,
            "Kapitel 3.2.1: Werteparameter (call by value)"),
    Control("LblKapitel321", "Label", "GrpBoxKapitel3_cbv", 16, 32, 112, 14,
            'Prozedur "MachWas1"'),
    Control("BtnAufRufenCbV", "Button", "GrpBoxKapitel3_cbv", 16, 64, 105, 41, "AufRufen (CbV)"),
    Control("BitBtnInformation", "BitBtn", None, 440, 488, 97, 41, "Information", "i"),
    # No caption is stored; the close kind gives its own.
    Control("BitBtnSchliessen", "BitBtn", None, 551, 488, 97, 41, "Schließen", "s"),
    Control("GrpBoxKapitel3_cbr", "GroupBox", None, 320, 344, 329, 121,
            "Kapitel 3.2.2: Referenzparameter (call by reference)"),
    Control("LblKapitel322", "Label", "GrpBoxKapitel3_cbr", 16, 32, 112, 14,
            'Prozedur "MachWas2"'),
    Control("BtnAufRufenCbR", "Button", "GrpBoxKapitel3_cbr", 16, 64, 105, 41, "AufRufen (CbR)"),
]
CONTROL = {control.name: control for control in CONTROLS}

CLOSE_BUTTON = "BitBtnSchliessen"
INFORMATION_BUTTON = "BitBtnInformation"

# The order in which Tab visits the buttons (the window's TabOrder, parent by parent); the first
# one has the focus when the window opens. The last chapter box comes after the two bottom
# buttons in the tab order although it stands above them.
TAB_ORDER = ["BtnTextAusgeben1", "BtnTextAusgeben2", "BtnSummeAusDrei1", "BtnSummeAusDrei2",
             "BtnSummeAusDrei3", "BtnAufRufenCbV", "BitBtnInformation", "BitBtnSchliessen",
             "BtnAufRufenCbR"]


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
    return "\n".join([HEADING, "", author, "", "", "", "", "", "Kontakt: " + contact])


class Box(NamedTuple):
    caption: str
    text: str | None  # None: the information text, known only with the build's settings
    icon: str | None = None  # the name of the icon the box shows


def message(text):
    return Box(BOX_CAPTION, text)


INFORMATION = Box(INFORMATION_CAPTION, None, "Information")

# The boxes a click on each button brings, in order; "Schließen" brings none and closes.
BOXES_OF = {
    "BtnTextAusgeben1": [message("Hallo, Welt!")] * 3,
    "BtnTextAusgeben2": [message("Die Antwort ist 42!")] * 3,
    "BtnSummeAusDrei1": [message("17")],
    "BtnSummeAusDrei2": [message("17")],
    "BtnSummeAusDrei3": [message("17")],
    "BtnAufRufenCbV": [message("5")],
    "BtnAufRufenCbR": [message("15")],
    INFORMATION_BUTTON: [INFORMATION],
}


def boxes_of(button, author=None, contact=None):
    """The boxes of `button`, with the information text filled in where it is known."""
    return [Box(box.caption, information_text(author, contact), box.icon) if box is INFORMATION
            else box for box in BOXES_OF[button]]
