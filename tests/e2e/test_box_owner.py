"""Every box the program opens on X11 belongs to the program's windows: it is transient for the
program's window group (the client leader that the main window names), which window managers
keep it above, and it still opens centred on the screen. A parent of its own, the main window,
is left out on X11: openbox would then move the main window when it is clicked just as a box
opens. A box asks for a close box and moving but no minimise or maximise buttons: a minimised
modal box would leave the blocked window with nothing on the screen to answer. Each box of a plain message
box button and of the information dialog is looked at."""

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
                    self.assert_only_closes_and_moves(box)
                    boxes.answer(box, "Enter")
                boxes.assert_none_opens()

    # The Motif window-manager hints every X11 window manager reads for which functions and
    # title-bar buttons a window has (flags, functions, decorations, ...).
    MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
    MWM_FUNC_ALL, MWM_FUNC_MOVE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = (
        1, 4, 8, 16, 32)
    MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 1, 32, 64

    def assert_only_closes_and_moves(self, box):
        hints = self.session.property(box, "_MOTIF_WM_HINTS")
        self.assertTrue(hints, "the box says which functions it has")
        flags, functions, decorations = hints[:3]
        self.assertTrue(flags & self.MWM_HINTS_FUNCTIONS and flags & self.MWM_HINTS_DECORATIONS)
        self.assertFalse(functions & self.MWM_FUNC_ALL, "functions are listed one by one")
        self.assertEqual(functions & (self.MWM_FUNC_MOVE | self.MWM_FUNC_CLOSE),
                         self.MWM_FUNC_MOVE | self.MWM_FUNC_CLOSE)
        self.assertFalse(functions & (self.MWM_FUNC_MINIMIZE | self.MWM_FUNC_MAXIMIZE))
        self.assertFalse(decorations & (self.MWM_DECOR_ALL | self.MWM_DECOR_MINIMIZE
                                        | self.MWM_DECOR_MAXIMIZE), "no such title-bar buttons")

if __name__ == "__main__":
    harness.main()
