"""What the stress tests share beyond the end-to-end harness: where the controls are, which
boxes each button brings, where the keyboard focus is, and the program's resident memory."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_support as e2e  # noqa: E402

from e2e_support import BOX_CAPTION, INFORMATION_CAPTION  # noqa: E402

GEOMETRY = e2e.form_geometry()

# The boxes a click on each button brings, as captions in order; "Schließen" is not here.
BOXES_OF = {
    "BtnTextAusgeben1": [BOX_CAPTION] * 3,
    "BtnTextAusgeben2": [BOX_CAPTION] * 3,
    "BtnSummeAusDrei1": [BOX_CAPTION],
    "BtnSummeAusDrei2": [BOX_CAPTION],
    "BtnSummeAusDrei3": [BOX_CAPTION],
    "BtnAufRufenCbV": [BOX_CAPTION],
    "BtnAufRufenCbR": [BOX_CAPTION],
    "BitBtnInformation": [INFORMATION_CAPTION],
}
CLOSE_BUTTON = "BitBtnSchliessen"

# The order in which Tab visits the buttons (the window's TabOrder, group by group); the first
# one has the focus when the window opens.
TAB_ORDER = ["BtnTextAusgeben1", "BtnTextAusgeben2", "BtnSummeAusDrei1", "BtnSummeAusDrei2",
             "BtnSummeAusDrei3", "BtnAufRufenCbV", "BitBtnInformation", "BitBtnSchliessen",
             "BtnAufRufenCbR"]


def vm_rss_kib(pid):
    """The process's resident set as /proc/PID/status gives it."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError(f"no VmRSS for process {pid}")


class Focus:
    """Where the keyboard focus of the main window is, followed from the actions done to it:
    a click on a button gives the button the focus (its mnemonic does not), Tab and Shift+Tab
    walk the tab order round, and a box that closes hands the focus back to where it was."""

    def __init__(self):
        self.button = TAB_ORDER[0]

    def clicked(self, name):
        if name in TAB_ORDER:
            self.button = name

    def tab(self, step):
        self.button = TAB_ORDER[(TAB_ORDER.index(self.button) + step) % len(TAB_ORDER)]


class PatientBoxes(e2e.Boxes):
    """The harness's boxes with every wait stretched, for a program that runs slowly (under
    valgrind about twenty times slower)."""

    def __init__(self, test, program, patience=1.0):
        super().__init__(test, program)
        self.patience = patience

    def wait(self, timeout=5):
        box = e2e.wait_until(self.pending, timeout * self.patience)
        self.test.assertIsNotNone(box, f"no box opened within {timeout * self.patience} s")
        self.seen.add(box)
        focused = e2e.wait_until(lambda: self.session.focused_window() == box,
                                 timeout=3 * self.patience)
        self.test.assertTrue(focused, "the new box does not have the keyboard focus")
        return box

    def answer(self, box, how):
        if self.patience == 1.0:
            return super().answer(box, how)
        # A slow program may still be placing its box when the pointer gets there; like a
        # person, the test looks again and clicks once more where the box now is.
        def gone(timeout):
            return e2e.wait_until(lambda: box not in self.session.client_windows(),
                                  timeout=timeout, interval=0.1)
        if how in ("Enter", "Escape"):
            # A key is never sent twice: a second one could answer the next box.
            self.session.key("Return" if how == "Enter" else "Escape")
            self.test.assertTrue(gone(5 * self.patience), f"the box stayed open after {how}")
            return
        if how not in ("OK", "close box"):
            raise ValueError(how)
        for _ in range(3):
            where = self.button_centre(box) if how == "OK" else self.session.close_button_centre(box)
            self.session.click(*where)
            if gone(5 * self.patience / 3):
                return
        self.test.fail(f"the box stayed open after {how}")

    def expect(self, captions, answers, timeout=5, what=""):
        """Waits for these boxes one after the other, checks each one's caption and answers it
        with the next of `answers` (an iterator); returns how each was answered."""
        used = []
        for number, caption in enumerate(captions, 1):
            box = self.wait(timeout)
            self.test.assertEqual(self.session.window_name(box), caption,
                                  f"caption of box {number} of {len(captions)} after {what}")
            how = next(answers)
            self.answer(box, how)
            used.append(how)
        return used
