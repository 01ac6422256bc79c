"""The main window as a person meets it: where it appears, how it closes, two of them at once,
and the keyboard right after the start."""

import os
import time

import e2e_support as e2e
from e2e_support import BOX_CAPTION, MAIN_CAPTION

session = None


def setUpModule():
    global session
    session = e2e.DisplayTestCase.session = e2e.XSession()


def tearDownModule():
    if session:
        session.close()


GEOMETRY = e2e.form_geometry()
OUTER_SIZE = (682, 585)


class StartTest(e2e.DisplayTestCase):

    def test_one_window_of_the_stored_size_centred_on_the_screen(self):
        program = self.start_shown()
        window = program.main_window

        self.assert_outer_size(window, OUTER_SIZE)
        self.assert_centred_on_screen(window)

        # The frame window and the frame extents the window manager announces agree.
        left, right, top, bottom = session.frame_extents(window)
        client = session.client_rect(window)
        self.assertEqual((client[0] - left, client[1] - top,
                          client[2] + left + right, client[3] + top + bottom),
                         session.outer_rect(window))

        session.park_pointer()  # no hover highlight in the screenshot
        self.assert_stays_running(program)
        self.assertEqual(session.client_windows(), [window], "windows on the screen")
        self.assertEqual(session.search_by_caption(BOX_CAPTION), [], "a box opened")
        self.assertEqual(program.stderr(), "", "messages on stderr")
        session.screenshot(os.path.join(e2e.Options.out, "window.png"))

    def test_stored_size_and_centring_also_when_the_window_manager_frames_late(self):
        # Under load a window manager frames a new window only some time after it was shown;
        # openbox held still for a moment stands in for that.
        for delay in (0.0, 0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 1.0):
            with self.subTest(delay=delay):
                with session.window_manager_paused():
                    program = self.start(name=f"late {delay}")
                    shown = e2e.wait_until(lambda: [
                        window for window in session.search_by_caption(MAIN_CAPTION, False)
                        if session.window_pid(window) == program.pid], timeout=10)
                    self.assertTrue(shown, "the program created no main window")
                    time.sleep(delay)
                try:
                    window = program.wait_main_window()
                    self.assert_outer_size(window, OUTER_SIZE)
                    self.assert_centred_on_screen(window)
                finally:
                    program.kill()


def click_close_button(program):
    session.click(*session.close_button_centre(program.main_window))


def close_from_window_menu(program):
    session.key("alt+space")
    if not e2e.wait_until(session.overlay_shown, timeout=5):
        raise AssertionError("Alt+Space opened no window menu")
    session.key("c")  # the menu's "Close"


def click_schliessen(program):
    program.click_client(*e2e.centre_of(GEOMETRY["BitBtnSchliessen"]))


class CloseTest(e2e.DisplayTestCase):

    ROADS = {
        "close box": (click_close_button, False),
        "Alt+F4": (lambda program: session.key("alt+F4"), True),
        "window menu": (close_from_window_menu, True),
        "Alt+S": (lambda program: session.key("alt+s"), True),
        "button Schließen": (click_schliessen, False),
    }

    def test_every_way_of_closing_ends_the_program_with_exit_code_0(self):
        for road, (close, needs_keyboard) in self.ROADS.items():
            with self.subTest(road=road):
                program = self.start_shown(name="close " + road.replace(" ", "_"))
                try:
                    if needs_keyboard:
                        self.assertEqual(session.focused_window(), program.main_window,
                                         "the main window does not have the keyboard")
                    close(program)
                    self.assert_exits_cleanly(program)
                    self.assertEqual(session.managed_windows(pid=program.pid), [])
                finally:
                    program.kill()


class SecondStartTest(e2e.DisplayTestCase):

    def test_second_start_gives_an_independent_window(self):
        first = self.start_shown(name="first")
        second = self.start_shown(name="second")
        self.assertNotEqual(first.main_window, second.main_window)
        self.assertEqual(sorted(session.managed_windows(MAIN_CAPTION)),
                         sorted([first.main_window, second.main_window]))

        # The first, now lying under the second, closes; the second goes on and still works.
        session.activate(first.main_window)
        e2e.wait_until(lambda: session.focused_window() == first.main_window, timeout=3)
        self.assertEqual(session.focused_window(), first.main_window)
        session.key("alt+s")
        self.assert_exits_cleanly(first)
        self.assert_stays_running(second)

        boxes = e2e.Boxes(self, second)
        second.click_client(*e2e.centre_of(GEOMETRY["BtnSummeAusDrei2"]))
        box = boxes.wait()
        self.assertEqual(boxes.copied(box), [BOX_CAPTION, "17", "OK"])
        boxes.answer(box, "Enter")
        click_schliessen(second)
        self.assert_exits_cleanly(second)


class KeyboardTest(e2e.DisplayTestCase):

    def drain(self, boxes):
        """Answers the boxes that come, one after the other; returns their texts."""
        texts = []
        while True:
            if not e2e.wait_until(boxes.pending, timeout=1):
                return texts
            box = boxes.wait()
            texts.append(boxes.copied(box)[1])
            boxes.answer(box, "Escape")

    def test_space_and_tab_right_after_the_start(self):
        program = self.start_shown()
        boxes = e2e.Boxes(self, program)
        self.assertEqual(session.focused_window(), program.main_window)

        # The focus starts on the first button of the tab order, which Space clicks.
        session.key("space")
        self.assertEqual(self.drain(boxes), ["Hallo, Welt!"] * 3)
        self.assert_stays_running(program)

        # Tab takes the focus elsewhere: Space now clicks another button.
        e2e.wait_until(lambda: session.focused_window() == program.main_window, timeout=3)
        session.key("Tab")
        session.key("space")
        texts = self.drain(boxes)
        self.assertTrue(texts, "Space after Tab clicked no button")
        self.assertNotEqual(texts, ["Hallo, Welt!"] * 3, "Tab left the focus where it was")
        self.assert_stays_running(program)

        e2e.wait_until(lambda: session.focused_window() == program.main_window, timeout=3)
        session.key("alt+s")
        self.assert_exits_cleanly(program)


if __name__ == "__main__":
    e2e.main()
