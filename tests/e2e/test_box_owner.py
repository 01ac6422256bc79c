"""Every box the program opens on X11 belongs to the program's windows: it is transient for the
program's window group (the client leader that the main window names), which window managers
keep it above, and it still opens centred on the screen. A parent of its own, the main window,
is left out on X11: openbox would then move the main window when it is clicked just as a box
opens. Each box of a plain message box button and of the information dialog is looked at."""

import harness
from harness import facts

setUpModule, tearDownModule = harness.display_fixture()


class BoxOwnerTest(harness.DisplayTestCase):

    def test_each_box_is_transient_for_the_programs_windows_and_centred_on_the_screen(self):
        program = self.start_shown()
        leader = self.session.property(program.main_window, "WM_CLIENT_LEADER")
        self.assertTrue(leader, "the main window names its group's client leader")
        for button in ("BtnTextAusgeben1", facts.INFORMATION_BUTTON):
            with self.subTest(button=button):
                boxes = harness.Boxes(self, program)
                program.click_control(button)
                for _ in self.options.boxes_of(button):
                    box = boxes.wait()
                    self.assertEqual(self.session.property(box, "WM_TRANSIENT_FOR"), leader)
                    self.assert_centred_on_screen(program, box)
                    boxes.answer(box, "Enter")
                boxes.assert_none_opens()


if __name__ == "__main__":
    harness.main()
