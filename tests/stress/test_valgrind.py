"""The program under valgrind's memcheck: started, every button clicked once with its boxes
answered, closed with "Schließen". Memcheck must find no invalid read or write and no definite
leak; the leaks Qt and fontconfig keep by design are suppressed in valgrind.supp, and nothing
else is. --exe names a wrapper that runs the program under valgrind (made by CMake) and
--valgrind-log the log it writes."""

import argparse
import itertools
import os
import re
import sys
import time

from stress_support import BOXES_OF, CLOSE_BUTTON, GEOMETRY, PatientBoxes, e2e

# Memcheck makes the program some twenty times slower; every wait is stretched by this.
PATIENCE = 20

session = None
log_path = None


def setUpModule():
    global session
    session = e2e.DisplayTestCase.session = e2e.XSession()


def tearDownModule():
    if session:
        session.close()


def read_log():
    with open(log_path, errors="replace") as log:
        return log.read()


class ValgrindTest(e2e.DisplayTestCase):

    def test_every_button_under_memcheck(self):
        if os.path.exists(log_path):
            os.remove(log_path)
        started = time.monotonic()
        program = self.start()
        program.wait_main_window(timeout=10 * PATIENCE)
        boxes = PatientBoxes(self, program, patience=PATIENCE)
        answers = itertools.cycle(e2e.Boxes.ANSWERS)
        for name, captions in BOXES_OF.items():
            program.click_client(*e2e.centre_of(GEOMETRY[name]))
            boxes.expect(captions, answers)
        program.click_client(*e2e.centre_of(GEOMETRY[CLOSE_BUTTON]))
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
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--valgrind-log", required=True)
    known, rest = parser.parse_known_args()
    log_path = known.valgrind_log
    sys.argv = [sys.argv[0]] + rest
    e2e.main()
