"""The demonstrations: each button of the main window clicked where the window shows it, and
the boxes that follow, read through Ctrl+C and answered in every way a person can."""

import itertools
import os
import shutil
import tempfile

import e2e_support as e2e
from e2e_support import BOX_CAPTION, INFORMATION_CAPTION

session = None


def setUpModule():
    global session
    session = e2e.DisplayTestCase.session = e2e.XSession()


def tearDownModule():
    if session:
        session.close()


GEOMETRY = e2e.form_geometry()


def information_text():
    """The information dialog's text, or None where the build's author and contact are not
    known to the test."""
    if e2e.Options.info_author is None or e2e.Options.info_contact is None:
        return None
    return "\n".join(['Demoprogramm zum Skriptum "Talvenmark" (V1.0)', "",
                      e2e.Options.info_author, "", "", "", "", "",
                      "Kontakt: " + e2e.Options.info_contact])


def message(text):
    return (BOX_CAPTION, text)


# Button, how often it is clicked, and the boxes each click brings: caption and text.
DEMONSTRATIONS = [
    ("BtnTextAusgeben1", 1, [message("Hallo, Welt!")] * 3),
    ("BtnTextAusgeben2", 1, [message("Die Antwort ist 42!")] * 3),
    ("BtnSummeAusDrei1", 1, [message("17")]),
    ("BtnSummeAusDrei2", 1, [message("17")]),
    ("BtnSummeAusDrei3", 1, [message("17")]),
    ("BtnAufRufenCbV", 1, [message("5")]),
    ("BtnAufRufenCbR", 2, [message("15")]),
    ("BitBtnInformation", 1, [(INFORMATION_CAPTION, information_text)]),
]


class DemonstrationTest(e2e.DisplayTestCase):

    def check_box(self, boxes, box, caption, text):
        if callable(text):  # known only once the command line is read
            text = text()
        self.assertEqual(session.window_name(box), caption, "the box's caption")
        self.assert_centred_on_screen(box)
        copied_caption, copied_text, buttons = boxes.copied(box)
        self.assertEqual(copied_caption, caption)
        if text is None:  # the information text without the build's author and contact
            self.assertTrue(copied_text.startswith("Demoprogramm zum Skriptum"), copied_text)
            self.assertIn("\nKontakt: ", copied_text)
        else:
            self.assertEqual(copied_text, text)
        self.assertEqual(buttons.strip(), "OK")

    def test_each_button_shows_its_boxes(self):
        answers = itertools.cycle(e2e.Boxes.ANSWERS)
        screenshots = {BOX_CAPTION: "messagebox.png", INFORMATION_CAPTION: "information.png"}
        for button, clicks, expected in DEMONSTRATIONS:
            with self.subTest(button=button):
                program = self.start_shown(name=button)
                try:
                    self.run_demonstration(program, button, clicks, expected, answers,
                                           screenshots)
                finally:
                    program.kill()

    def run_demonstration(self, program, button, clicks, expected, answers, screenshots):
        boxes = e2e.Boxes(self, program)
        for click in range(clicks):
            program.click_client(*e2e.centre_of(GEOMETRY[button]))
            for number, (caption, text) in enumerate(expected, 1):
                box = boxes.wait()
                # A box that is not as it should be is still answered, so that the boxes
                # after it can be checked too.
                with self.subTest(click=click + 1, box=number):
                    self.check_box(boxes, box, caption, text)
                if caption in screenshots:
                    session.screenshot(os.path.join(e2e.Options.out, screenshots.pop(caption)))
                boxes.answer(box, next(answers))
            boxes.assert_none_opens()
        self.assert_stays_running(program, quiet=0)


class ModalityTest(e2e.DisplayTestCase):

    def test_the_main_window_takes_no_input_while_a_box_is_open(self):
        program = self.start_shown()
        boxes = e2e.Boxes(self, program)
        program.click_client(*e2e.centre_of(GEOMETRY["BtnAufRufenCbV"]))
        box = boxes.wait()

        attempts = {
            "button Schließen": lambda: program.click_client(
                *e2e.centre_of(GEOMETRY["BitBtnSchliessen"])),
            "close box": lambda: session.click(
                *session.close_button_centre(program.main_window)),
        }
        for attempt, close in attempts.items():
            with self.subTest(attempt=attempt):
                close()
                self.assert_stays_running(program)
                self.assertIn(box, session.client_windows(), "the box went away")

        boxes.answer(box, "OK")
        boxes.assert_none_opens()
        # Afterwards the main window works again.
        program.click_client(*e2e.centre_of(GEOMETRY["BtnSummeAusDrei1"]))
        box = boxes.wait()
        self.assertEqual(boxes.copied(box), [BOX_CAPTION, "17", "OK"])
        boxes.answer(box, "Enter")
        program.click_client(*e2e.centre_of(GEOMETRY["BitBtnSchliessen"]))
        self.assert_exits_cleanly(program)


class ProgramNameTest(e2e.DisplayTestCase):

    # The executable's file name and the caption of its boxes: cut at the first dot, only the
    # first letter left in capitals; a name that begins with a dot gives the empty caption.
    NAMES = {
        "DEMOPROGRAMM.EXE": "Demoprogramm",
        ".hidden": "",
        "...": "",
    }

    def test_boxes_are_captioned_after_the_executable(self):
        for name, caption in self.NAMES.items():
            if name == "..." and e2e.windows_program():
                continue  # not a file name Windows allows
            with self.subTest(name=name):
                folder = tempfile.mkdtemp(prefix="e2e-name-")
                self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
                copy = os.path.join(folder, name)
                shutil.copy2(e2e.Options.exe, copy)

                program = self.start_shown(exe=copy, name=name.replace(".", "dot"))
                boxes = e2e.Boxes(self, program)
                program.click_client(*e2e.centre_of(GEOMETRY["BtnSummeAusDrei2"]))
                box = boxes.wait()
                # What window managers, task lists and screen readers read.
                self.assertEqual(session.window_name(box), caption)
                if not e2e.windows_program():
                    for property_name in ("WM_NAME", "_NET_WM_NAME"):
                        self.assertEqual(session.text_property(box, property_name), caption,
                                         property_name)
                self.assertEqual(boxes.copied(box), [caption, "17", "OK"])
                boxes.answer(box, "Escape")
                e2e.wait_until(lambda: session.focused_window() == program.main_window,
                               timeout=3)
                session.key("alt+s")
                self.assert_exits_cleanly(program)


if __name__ == "__main__":
    e2e.main()
