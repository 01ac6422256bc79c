"""Which ended programs the harness takes for Wine's failure to start them, and starts once more:
a Windows program that ended with an error and wrote nothing of its own. Anything the program
wrote, a clean end, or a Linux program is the program's outcome and is never retried."""

import os
import pathlib
import tempfile
import types
import unittest

from harness import wine


def ended(windows_program, returncode, stderr):
    file = tempfile.NamedTemporaryFile("w", delete=False, suffix=".stderr.txt")
    with file:
        file.write(stderr)
    program = types.SimpleNamespace(windows_program=windows_program,
                                    process=types.SimpleNamespace(returncode=returncode),
                                    stderr=lambda: pathlib.Path(file.name).read_text())
    return program, file.name


class FailedToStartTest(unittest.TestCase):
    def test_cases(self):
        client_error = "wine client error:0: write: Bad file descriptor\n"
        cases = [
            (True, 1, "", True),
            (True, 1, client_error, True),
            (True, 1, client_error * 2, True),
            (True, 0, "", False),
            (True, None, "", False),
            (True, 1, "Demoprogramm.exe: Keine grafische Anzeige erreichbar\n", False),
            (True, 1, client_error + "Demoprogramm.exe: Fehler\n", False),
            (False, 1, "", False),
        ]
        for windows_program, returncode, stderr, expected in cases:
            with self.subTest(windows_program=windows_program, returncode=returncode,
                              stderr=stderr):
                program, path = ended(windows_program, returncode, stderr)
                self.addCleanup(os.remove, path)
                self.assertEqual(wine.failed_to_start(program), expected)


if __name__ == "__main__":
    unittest.main()
