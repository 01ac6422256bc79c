"""The main window as a person meets it: where it appears, how it closes, two of them at once,
and the keyboard right after the start."""

import os
import shlex
import shutil
import tempfile
import time

import harness
from harness import facts
from harness.facts import BOX_CAPTION, MAIN_CAPTION, OUTER_SIZE

setUpModule, tearDownModule = harness.display_fixture()


class StartTest(harness.DisplayTestCase):

    def test_one_window_of_the_stored_size_centred_on_the_screen(self):
        program = self.start_shown()
        window = program.main_window

        self.assert_outer_size(program, window, OUTER_SIZE)
        self.assert_centred_on_screen(program, window)

        # The frame window and the frame extents the window manager announces agree.
        left, right, top, bottom = self.session.frame_extents(window)
        client = self.session.client_rect(window)
        self.assertEqual((client[0] - left, client[1] - top,
                          client[2] + left + right, client[3] + top + bottom),
                         self.session.outer_rect(window))

        self.session.park_pointer()  # no hover highlight in the screenshot
        self.assert_stays_running(program)
        self.assertEqual(self.session.client_windows(), [window], "windows on the screen")
        self.assertEqual(self.session.search_by_caption(BOX_CAPTION), [], "a box opened")
        self.assertEqual(program.stderr(), "", "messages on stderr")
        self.session.screenshot(os.path.join(self.options.out, "window.png"))

    def test_stored_size_and_centring_also_when_the_window_manager_frames_late(self):
        # Under load a window manager frames a new window only some time after it was shown;
        # openbox held still for a moment stands in for that.
        for delay in (0.0, 0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 1.0):
            with self.subTest(delay=delay):
                with self.session.window_manager_paused():
                    program = self.start(name=f"late {delay}")
                    shown = harness.wait_until(lambda: [
                        window for window in self.session.search_by_caption(MAIN_CAPTION, False)
                        if self.session.window_pid(window) == program.pid], timeout=10)
                    self.assertTrue(shown, "the program created no main window")
                    time.sleep(delay)
                try:
                    window = program.wait_main_window()
                    self.assert_outer_size(program, window, OUTER_SIZE)
                    self.assert_centred_on_screen(program, window)
                finally:
                    program.kill()

    # Starts that must still give the one window, and nothing on stderr: what the environment
    # adds (None takes a variable out) and whether stderr is closed, as by a desktop's launcher
    # or `2>&-`. Closed, the X connection would become descriptor 2 and the first warning would
    # be written into the X protocol stream.
    STARTS = {
        "a stale WAYLAND_DISPLAY": ({"WAYLAND_DISPLAY": "wayland-that-does-not-exist"}, False),
        "stderr closed, no XDG_RUNTIME_DIR": ({"XDG_RUNTIME_DIR": None}, True),
        "stderr closed, a style that does not exist": (
            {"XDG_RUNTIME_DIR": None, "QT_STYLE_OVERRIDE": "bogus"}, True),
    }

    def test_starts_that_show_the_window_and_say_nothing(self):
        windows = harness.wine.is_windows_program(self.options.exe)
        for case, (env, stderr_closed) in self.STARTS.items():
            shell = stderr_closed or None in env.values()
            if windows and shell:
                continue  # Wine's own start-up is not the program's
            with self.subTest(case=case):
                if shell:
                    program = self.start(exe=self.shell_start(env, stderr_closed), name=case)
                else:
                    program = self.start(name=case, env=env)
                program.wait_main_window()
                self.assert_outer_size(program, program.main_window, OUTER_SIZE)
                self.assert_centred_on_screen(program, program.main_window)
                self.assertEqual(program.stderr(), "", "messages on stderr")
                program.kill()

    def shell_start(self, env, stderr_closed):
        """A shell script that starts the program with `env` and, where asked, stderr closed;
        its `exec` keeps the process id for the program."""
        folder = tempfile.mkdtemp(prefix="e2e-start-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        script = os.path.join(folder, "start")
        with open(script, "w") as file:
            file.write("#!/bin/sh\n")
            for name, value in env.items():
                file.write(f"unset {name}\n" if value is None
                           else f"export {name}={shlex.quote(value)}\n")
            file.write(f"exec {shlex.quote(self.options.exe)}"
                       + (" 2>&-" if stderr_closed else "") + "\n")
        os.chmod(script, 0o755)
        return script

def click_close_button(program):
    program.session.click(*program.session.close_button_centre(program.main_window))


def close_from_window_menu(program):
    program.session.key("alt+space")
    if not harness.wait_until(program.session.overlay_shown, timeout=5):
        raise AssertionError("Alt+Space opened no window menu")
    program.session.key("c")  # the menu's "Close"


def click_schliessen(program):
    program.click_control(facts.CLOSE_BUTTON)


class CloseTest(harness.DisplayTestCase):

    ROADS = {
        "close box": (click_close_button, False),
        "Alt+F4": (lambda program: program.session.key("alt+F4"), True),
        "window menu": (close_from_window_menu, True),
        "Alt+S": (lambda program: program.session.key("alt+s"), True),
        "button Schließen": (click_schliessen, False),
    }

    def test_every_way_of_closing_ends_the_program_with_exit_code_0(self):
        for road, (close, needs_keyboard) in self.ROADS.items():
            with self.subTest(road=road):
                program = self.start_shown(name="close " + road.replace(" ", "_"))
                try:
                    if needs_keyboard:
                        self.assertEqual(self.session.focused_window(), program.main_window,
                                         "the main window does not have the keyboard")
                    close(program)
                    self.assert_exits_cleanly(program)
                    self.assertEqual(self.session.managed_windows(pid=program.pid), [])
                finally:
                    program.kill()


class SecondStartTest(harness.DisplayTestCase):

    def test_second_start_gives_an_independent_window(self):
        first = self.start_shown(name="first")
        second = self.start_shown(name="second")
        self.assertNotEqual(first.main_window, second.main_window)
        self.assertEqual(sorted(self.session.managed_windows(MAIN_CAPTION)),
                         sorted([first.main_window, second.main_window]))

        # The first, now lying under the second, closes; the second goes on and still works.
        self.session.activate(first.main_window)
        harness.wait_until(lambda: self.session.focused_window() == first.main_window, timeout=3)
        self.assertEqual(self.session.focused_window(), first.main_window)
        self.session.key("alt+s")
        self.assert_exits_cleanly(first)
        self.assert_stays_running(second)

        boxes = harness.Boxes(self, second)
        second.click_control("BtnSummeAusDrei2")
        box = boxes.wait()
        self.assertEqual(boxes.copied(box), [*facts.BOXES_OF["BtnSummeAusDrei2"][0][:2], "OK"])
        boxes.answer(box, "Enter")
        click_schliessen(second)
        self.assert_exits_cleanly(second)


class KeyboardTest(harness.DisplayTestCase):

    def drain(self, boxes):
        """Answers the boxes that come, one after the other; returns their texts."""
        texts = []
        while True:
            if not harness.wait_until(boxes.pending, timeout=1):
                return texts
            box = boxes.wait()
            texts.append(boxes.copied(box)[1])
            boxes.answer(box, "Escape")

    def test_space_and_tab_right_after_the_start(self):
        program = self.start_shown()
        boxes = harness.Boxes(self, program)
        self.assertEqual(self.session.focused_window(), program.main_window)

        # The focus starts on the first button of the tab order, which Space clicks.
        self.session.key("space")
        first_texts = [box.text for box in facts.BOXES_OF[facts.TAB_ORDER[0]]]
        self.assertEqual(self.drain(boxes), first_texts)
        self.assert_stays_running(program)

        # Tab takes the focus elsewhere: Space now clicks another button.
        harness.wait_until(lambda: self.session.focused_window() == program.main_window, timeout=3)
        self.session.key("Tab")
        self.session.key("space")
        texts = self.drain(boxes)
        self.assertTrue(texts, "Space after Tab clicked no button")
        self.assertNotEqual(texts, first_texts, "Tab left the focus where it was")
        self.assert_stays_running(program)

        harness.wait_until(lambda: self.session.focused_window() == program.main_window, timeout=3)
        self.session.key("alt+s")
        self.assert_exits_cleanly(program)


if __name__ == "__main__":
    harness.main()
