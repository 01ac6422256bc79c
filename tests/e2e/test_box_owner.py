"""Every box the program opens on X11 is a modal dialog of the main window: transient for the main
window itself (not for the program's hidden group leader), of dialog type, modal, and centred on
the screen. It asks for a close box and moving but no minimise or maximise buttons, and openbox
offers it neither maximising nor resizing. Openbox offers minimising on every dialog whatever it
asks for; there minimising a box takes the main window with it, and both come back together, as
on Windows, instead of leaving the blocked window on the screen with nothing to answer. A click on
the main window just as a box opens leaves the main window where it is. Each box of a plain
message box button and of the information dialog is looked at."""

import time

import harness
from harness import facts
from harness.waiting import wait_until
from Xlib import X, protocol

setUpModule, tearDownModule = harness.display_fixture()

# ICCCM's WM_STATE values.
NORMAL_STATE, ICONIC_STATE = 1, 3


class BoxOwnerTest(harness.DisplayTestCase):

    def test_each_box_is_a_modal_dialog_of_the_main_window_centred_on_the_screen(self):
        program = self.start_shown()
        for button in ("BtnTextAusgeben1", facts.INFORMATION_BUTTON):
            with self.subTest(button=button):
                boxes = harness.Boxes(self, program)
                program.click_control(button)
                for _ in self.options.boxes_of(button):
                    box = boxes.wait()
                    self.assertEqual(self.session.property(box, "WM_TRANSIENT_FOR"),
                                     [program.main_window])
                    self.assertEqual(self.atom_names(box, "_NET_WM_WINDOW_TYPE")[:1],
                                     ["_NET_WM_WINDOW_TYPE_DIALOG"])
                    self.assertIn("_NET_WM_STATE_MODAL", self.atom_names(box, "_NET_WM_STATE"))
                    self.assert_centred_on_screen(program, box)
                    self.assert_only_closes_and_moves(box)
                    self.assert_manager_offers_no_maximising(box)
                    boxes.answer(box, "Enter")
                boxes.assert_none_opens()

    def test_minimising_a_box_minimises_the_main_window_and_both_come_back(self):
        program = self.start_shown()
        boxes = harness.Boxes(self, program)
        program.click_control("BtnSummeAusDrei1")
        box = boxes.wait()
        self.assertEqual(self.wm_state(program.main_window), NORMAL_STATE)
        # Once the box shows its button, as a person sees it: the program asks for the box to
        # be activated as it is mapped, which brings back a box minimised before that request.
        boxes.button_centre(box)
        # What the box's minimise button asks for.
        self.send_to_manager(box, "WM_CHANGE_STATE", [ICONIC_STATE])
        both_minimised = wait_until(
            lambda: (self.wm_state(box), self.wm_state(program.main_window))
            == (ICONIC_STATE, ICONIC_STATE), timeout=5)
        self.assertTrue(both_minimised,
                        f"box {self.wm_state(box)}, main window "
                        f"{self.wm_state(program.main_window)}; screen: "
                        + self.failure_screenshot("minimised"))
        # Brought back as from a task bar: the main window, and its box with it.
        self.send_to_manager(program.main_window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime])
        self.assertTrue(wait_until(lambda: self.wm_state(box) == NORMAL_STATE, timeout=5),
                        "the box came back with the main window")
        self.assertEqual(self.wm_state(program.main_window), NORMAL_STATE)
        self.assertTrue(wait_until(lambda: self.session.focused_window() == box, timeout=5),
                        "the box did not get the keyboard back")
        boxes.answer(box, "Enter")
        boxes.assert_none_opens()

    def test_a_click_on_the_main_window_just_as_a_box_opens_leaves_it_in_place(self):
        # Once on a free spot of the client area, once on the title bar; as quickly after the
        # click that opens the box as a hand moves, and a little later.
        for delay in (0.02, 0.05, 0.1, 0.2):
            for where in ("client", "title bar"):
                with self.subTest(delay=delay, where=where):
                    program = self.start_shown(name=f"{where}-{delay}")
                    before = program.outer_rect(program.main_window)
                    boxes = harness.Boxes(self, program)
                    program.click_control("BtnSummeAusDrei1")
                    time.sleep(delay)
                    if where == "client":
                        self.session.click(*program.client_point(200, 500))
                    else:
                        self.session.click(before[0] + before[2] // 3, before[1] + 8)
                    box = boxes.wait()
                    time.sleep(0.3)
                    self.assertEqual(program.outer_rect(program.main_window), before,
                                     "screen: " + self.failure_screenshot("moved"))
                    boxes.answer(box, "Enter")
                    program.kill()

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

    def assert_manager_offers_no_maximising(self, box):
        wait_until(lambda: self.session.property(box, "_NET_WM_ALLOWED_ACTIONS"), timeout=5)
        actions = self.atom_names(box, "_NET_WM_ALLOWED_ACTIONS")
        self.assertIn("_NET_WM_ACTION_CLOSE", actions)
        for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                       "_NET_WM_ACTION_RESIZE"):
            self.assertNotIn(action, actions)

    def atom_names(self, window, name):
        return [self.session.dpy.get_atom_name(atom)
                for atom in self.session.property(window, name) or []]

    def wm_state(self, window):
        state = self.session.property(window, "WM_STATE")
        return state[0] if state else None

    def send_to_manager(self, window, message_type, data):
        """Asks the window manager for something about `window`, as a task bar does."""
        session = self.session
        message = protocol.event.ClientMessage(
            window=session.dpy.create_resource_object("window", window),
            client_type=session.atom(message_type), data=(32, (data + [0] * 5)[:5]))
        session.root.send_event(message,
                                event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        session.dpy.sync()


if __name__ == "__main__":
    harness.main()
