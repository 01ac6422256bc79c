"""The demonstrations: each button of the main window clicked where the window shows it, and
the boxes that follow, read through Ctrl+C and answered in every way a person can."""

import itertools
import os
import shutil
import tempfile

import harness
from harness import facts
from harness.facts import BOX_CAPTION, INFORMATION_CAPTION

setUpModule, tearDownModule = harness.display_fixture()

# Each button that opens boxes and how often it is clicked: the call by reference shows 15 again
# on its second click, never 25. The boxes each click brings are the button's in the facts.
DEMONSTRATIONS = [(button, 2 if button == "BtnAufRufenCbR" else 1) for button in facts.BOXES_OF]


class DemonstrationTest(harness.DisplayTestCase):

    def check_box(self, program, boxes, box, caption, text):
        self.assertEqual(self.session.window_name(box), caption, "the box's caption")
        self.assert_centred_on_screen(program, box)
        copied_caption, copied_text, buttons = boxes.copied(box)
        self.assertEqual(copied_caption, caption)
        if text is None:  # the information text without the build's author and contact
            self.assertTrue(copied_text.startswith(facts.HEADING), copied_text)
            self.assertIn("\nKontakt: ", copied_text)
        else:
            self.assertEqual(copied_text, text)
        self.assertEqual(buttons.strip(), "OK")

    def test_each_button_shows_its_boxes(self):
        answers = itertools.cycle(harness.ANSWERS)
        screenshots = {BOX_CAPTION: "messagebox.png", INFORMATION_CAPTION: "information.png"}
        for button, clicks in DEMONSTRATIONS:
            expected = [(box.caption, box.text) for box in self.options.boxes_of(button)]
            with self.subTest(button=button):
                program = self.start_shown(name=button)
                try:
                    self.run_demonstration(program, button, clicks, expected, answers,
                                           screenshots)
                finally:
                    program.kill()

    def run_demonstration(self, program, button, clicks, expected, answers, screenshots):
        boxes = harness.Boxes(self, program)
        for click in range(clicks):
            program.click_control(button)
            for number, (caption, text) in enumerate(expected, 1):
                box = boxes.wait()
                # A box that is not as it should be is still answered, so that the boxes
                # after it can be checked too.
                with self.subTest(click=click + 1, box=number):
                    self.check_box(program, boxes, box, caption, text)
                if caption in screenshots:
                    self.session.screenshot(os.path.join(self.options.out,
                                                          screenshots.pop(caption)))
                boxes.answer(box, next(answers))
            boxes.assert_none_opens()
        self.assert_stays_running(program, quiet=0)


class ModalityTest(harness.DisplayTestCase):

    def test_the_main_window_takes_no_input_while_a_box_is_open(self):
        program = self.start_shown()
        boxes = harness.Boxes(self, program)
        program.click_control("BtnAufRufenCbV")
        box = boxes.wait()

        attempts = {
            "button Schließen": lambda: program.click_control(facts.CLOSE_BUTTON),
            "close box": lambda: self.session.click(
                *self.session.close_button_centre(program.main_window)),
        }
        for attempt, close in attempts.items():
            with self.subTest(attempt=attempt):
                close()
                self.assert_stays_running(program)
                self.assertIn(box, self.session.client_windows(), "the box went away")

        boxes.answer(box, "OK")
        boxes.assert_none_opens()
        # Afterwards the main window works again.
        program.click_control("BtnSummeAusDrei1")
        box = boxes.wait()
        self.assertEqual(boxes.copied(box), [*facts.BOXES_OF["BtnSummeAusDrei1"][0][:2], "OK"])
        boxes.answer(box, "Enter")
        program.click_control(facts.CLOSE_BUTTON)
        self.assert_exits_cleanly(program)


class ProgramNameTest(harness.DisplayTestCase):

    # The executable's file name and the caption of its boxes: cut at the first dot, only the
    # first letter left in capitals; a name that begins with a dot gives the empty caption.
    NAMES = {
        "DEMOPROGRAMM.EXE": "Demoprogramm",
        ".hidden": "",
        "...": "",
    }

    def test_boxes_are_captioned_after_the_executable(self):
        for name, caption in self.NAMES.items():
            if name == "..." and harness.wine.is_windows_program(self.options.exe):
                continue  # not a file name Windows allows
            with self.subTest(name=name):
                folder = tempfile.mkdtemp(prefix="e2e-name-")
                self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
                copy = os.path.join(folder, name)
                shutil.copy2(self.options.exe, copy)

                program = self.start_shown(exe=copy, name=name.replace(".", "dot"))
                boxes = harness.Boxes(self, program)
                program.click_control("BtnSummeAusDrei2")
                box = boxes.wait()
                # What window managers, task lists and screen readers read, in both of the
                # properties that hold it.
                self.assertEqual(self.session.window_name(box), caption)
                for property_name in ("_NET_WM_NAME", "WM_NAME"):
                    value = self.session.property(box, property_name)
                    if value is not None:
                        self.assertEqual(bytes(value).decode("utf-8"), caption, property_name)
                self.assertEqual(boxes.copied(box),
                                 [caption, facts.BOXES_OF["BtnSummeAusDrei2"][0].text, "OK"])
                boxes.answer(box, "Escape")
                harness.wait_until(lambda: self.session.focused_window() == program.main_window,
                                   timeout=3)
                self.session.key("alt+s")
                self.assert_exits_cleanly(program)


if __name__ == "__main__":
    harness.main()
