"""The program under valgrind's memcheck: started, every button clicked once with its boxes
answered, closed with "Schließen". Memcheck must find no invalid read or write and no definite
leak; the leaks Qt and fontconfig keep by design are suppressed in valgrind.supp, and nothing
else is. --exe names a wrapper that runs the program under valgrind (made by CMake) and
--valgrind-log the log it writes."""

import itertools
import os
import re
import sys
import time

import harness
from harness.facts import BOXES_OF, CLOSE_BUTTON

# Memcheck makes the program some twenty times slower; every wait is stretched by this.
PATIENCE = 20

setUpModule, tearDownModule = harness.display_fixture()


def read_log():
    with open(harness.OPTIONS.valgrind_log, errors="replace") as log:
        return log.read()


class ValgrindTest(harness.DisplayTestCase):

    def test_every_button_under_memcheck(self):
        log_path = harness.OPTIONS.valgrind_log
        if os.path.exists(log_path):
            os.remove(log_path)
        started = time.monotonic()
        program = self.start()
        program.wait_main_window(timeout=10 * PATIENCE)
        boxes = harness.Boxes(self, program, patience=PATIENCE)
        answers = itertools.cycle(harness.ANSWERS)
        for name, expected in BOXES_OF.items():
            program.click_control(name)
            boxes.expect(expected, answers)
        program.click_control(CLOSE_BUTTON)
        # The leak search at the end takes a while of its own.
        code = program.wait_exit(timeout=15 * PATIENCE)
        self.assertIsNotNone(code, "the program did not end under valgrind")
        print(f"\nunder valgrind: {time.monotonic() - started:.0f} s", file=sys.stderr)

        log = read_log()
        self.assertIn("Memcheck", log, "valgrind did not run the program")
        self.assertRegex(log, r"ERROR SUMMARY: \d+ errors", "memcheck did not finish")
        problems = re.findall(r"^==\d+== (Invalid (?:read|write|free).*|.*definitely lost.*"
                              r"|Conditional jump.*|Mismatched free.*)$", log, re.MULTILINE)
        self.assertEqual(code, 0, "exit code (99: memcheck found errors); log " + log_path
                         + "\n" + "\n".join(problems[:20]))
        self.assertRegex(log, r"ERROR SUMMARY: 0 errors")


if __name__ == "__main__":
    harness.main("valgrind-log")
