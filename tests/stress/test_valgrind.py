"""The program under valgrind's memcheck: started, every button clicked once with its boxes
answered, closed with "Schließen". Memcheck must find no invalid read or write and no definite
leak; the leaks Qt and fontconfig keep by design are suppressed in valgrind.supp, and nothing
else is. --exe names a wrapper that runs the program under valgrind (made by CMake), which
writes its log where DEMO_MEMCHECK_LOG says; each run keeps its log in --valgrind-logs under a
name of its own, and a failure shows every error memcheck found with its stack."""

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

# The first line of an error memcheck reports, after its "==pid== " prefix.
ERROR_START = re.compile(r"(Invalid (?:read|write|free)|Mismatched free|Conditional jump"
                         r"|Use of uninitialised|Syscall param|Source and destination overlap"
                         r"|.* are definitely lost in loss record)")


# The logs of this many earlier runs are kept beside the new one; older ones are removed.
KEPT_LOGS = 9


def log_name():
    """A log of this run's own, which no later run overwrites; the oldest logs beyond the kept
    ones go, so the folder does not grow with every run."""
    folder = harness.OPTIONS.valgrind_logs
    os.makedirs(folder, exist_ok=True)
    earlier = sorted(name for name in os.listdir(folder)
                     if name.startswith("memcheck-") and name.endswith(".log"))
    for name in earlier[:max(0, len(earlier) - KEPT_LOGS)]:
        os.remove(os.path.join(folder, name))
    stamp = time.strftime("%Y%m%dT%H%M%S", time.gmtime())
    return os.path.join(harness.OPTIONS.valgrind_logs, f"memcheck-{stamp}-{os.getpid()}.log")


def errors(log):
    """Each error in a memcheck log as memcheck wrote it: its first line, its stacks (where the
    block was allocated, for a leak) and the suppression that would match it."""
    found = []
    lines = log.splitlines() + ["", ""]
    for index, line in enumerate(lines):
        if not ERROR_START.match(re.sub(r"^==\d+== ", "", line, count=1)):
            continue
        end = index + 1
        while re.match(r"==\d+==  ", lines[end]):  # the stacks, indented
            end += 1
        if lines[end + 1] == "{":  # after the blank line, the suppression (--gen-suppressions)
            end = lines.index("}", end) + 1
        found.append("\n".join(lines[index:end]))
    return found


class ValgrindTest(harness.DisplayTestCase):

    def test_every_button_under_memcheck(self):
        log_path = log_name()
        started = time.monotonic()
        program = self.start(env={"DEMO_MEMCHECK_LOG": log_path})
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
        print(f"\nunder valgrind: {time.monotonic() - started:.0f} s, log {log_path}",
              file=sys.stderr)

        with open(log_path, errors="replace") as file:
            log = file.read()
        self.assertIn("Memcheck", log, "valgrind did not run the program")
        self.assertRegex(log, r"ERROR SUMMARY: \d+ errors", "memcheck did not finish")
        found = errors(log)
        self.assertEqual((code, found), (0, []),
                         f"exit code (99: memcheck found errors) and errors; log {log_path}\n\n"
                         + "\n\n".join(found))
        self.assertRegex(log, r"ERROR SUMMARY: 0 errors")


if __name__ == "__main__":
    harness.main("valgrind-logs")
