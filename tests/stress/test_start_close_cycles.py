"""Fifty starts and closes in a row on one display, taking the roads out in turn: the
"Schließen" button, its mnemonic Alt+S, the window manager's Alt+F4 and the close box of the
window's frame. Every run must show its window and end with exit code 0 and nothing on
stderr. STRESS_CYCLES=<n> changes the count for a run by hand."""

import os
import sys
import time

import harness
from harness.facts import CLOSE_BUTTON

CYCLES = int(os.environ.get("STRESS_CYCLES", "50"))

setUpModule, tearDownModule = harness.display_fixture()


def close_with_button(program):
    program.click_control(CLOSE_BUTTON)


def close_with_mnemonic(program):
    program.session.key("alt+s")


def close_with_alt_f4(program):
    program.session.key("alt+F4")


def close_with_close_box(program):
    program.session.click(*program.session.close_button_centre(program.main_window))


ROADS = [close_with_button, close_with_mnemonic, close_with_alt_f4, close_with_close_box]


class StartCloseCyclesTest(harness.DisplayTestCase):

    def test_fifty_starts_and_closes(self):
        started = time.monotonic()
        for cycle in range(CYCLES):
            road = ROADS[cycle % len(ROADS)]
            with self.subTest(cycle=cycle + 1, road=road.__name__):
                program = self.start(name=f"cycle{cycle + 1}")
                program.wait_main_window()
                road(program)
                self.assert_exits_cleanly(program)
                self.assertEqual(program.stderr(), "", "messages on stderr")
                self.assertEqual(program.windows(), [], "a window stayed on the screen")
        print(f"\n{CYCLES} start/close cycles in {time.monotonic() - started:.0f} s",
              file=sys.stderr)


if __name__ == "__main__":
    harness.main()
