"""Every box the program opens on X11 belongs to the window it blocks: it names the main window
as the window it is transient for, so that a window manager keeps it above that window, and it
still opens centred on the screen. Each box of one button of every kind is looked at: a plain
message box and the information dialog."""

import harness
from harness import facts

setUpModule, tearDownModule = harness.display_fixture()


class BoxOwnerTest(harness.DisplayTestCase):

    def test_each_box_is_transient_for_the_main_window_and_centred_on_the_screen(self):
        program = self.start_shown()
        for button in ("BtnTextAusgeben1", facts.INFORMATION_BUTTON):
            with self.subTest(button=button):
                boxes = harness.Boxes(self, program)
                program.click_control(button)
                for _ in self.options.boxes_of(button):
                    box = boxes.wait()
                    self.assertEqual(self.session.property(box, "WM_TRANSIENT_FOR"),
                                     [program.main_window])
                    self.assert_centred_on_screen(program, box)
                    boxes.answer(box, "Enter")
                boxes.assert_none_opens()


if __name__ == "__main__":
    harness.main()
