"""The information text's two build settings, DEMO_INFO_AUTHOR and DEMO_INFO_CONTACT: a value
that the one-line string literal in the generated header cannot hold, or that would show as a
broken line in the box, stops the configure run with a message naming the setting and the
character; a good one, quotes and umlauts included, reaches the header."""

import pathlib
import re
import subprocess
import unittest

import harness

ARGS = harness.OPTIONS

SETTINGS = ("DEMO_INFO_AUTHOR", "DEMO_INFO_CONTACT")

# The value, and the words the message must use for what is wrong with it.
BAD_VALUES = [
    ("Erika\nBeispiel, 2026", "a line feed (U+000A)"),
    ("Erika\rBeispiel, 2026", "a carriage return (U+000D)"),
    ("Erika\r\nBeispiel", "a carriage return (U+000D)"),
    ("Erika\tBeispiel", "a tab (U+0009)"),
    ("Erika\x01Beispiel", "the control character U+0001"),
    ("Erika\x1bBeispiel", "the control character U+001B"),
    ("Erika\x7fBeispiel", "the control character U+007F"),
    ("Erika\u0085Beispiel", "the control character U+0085"),
    ("", "is empty"),
    ("   ", "is empty"),
]


# Values that pass; each run sets both settings, the scratch folder's cache keeping the last ones.
GOOD = {"DEMO_INFO_AUTHOR": "Das Autorenteam, 2026", "DEMO_INFO_CONTACT": "kontakt@example.org"}


def configure(**settings):
    settings = GOOD | settings
    command = [ARGS.cmake, "-S", ARGS.source, "-B", ARGS.scratch, "-G", ARGS.generator,
               "-DBUILD_TESTING=OFF"]
    command += [f"-D{name}={value}" for name, value in settings.items()]
    run = subprocess.run(command, capture_output=True, timeout=120)
    # CMake wraps its messages: compare with the blanks run together.
    said = " ".join((run.stdout + run.stderr).decode("utf-8", "replace").split())
    return run.returncode, said


class InfoSettings(unittest.TestCase):
    def test_a_bad_value_stops_configure_naming_setting_and_character(self):
        for setting in SETTINGS:
            for value, words in BAD_VALUES:
                with self.subTest(setting=setting, value=value):
                    code, said = configure(**{setting: value})
                    self.assertNotEqual(code, 0, said)
                    self.assertIn("CMake Error", said)
                    self.assertIn(f"{setting} {'holds ' if 'empty' not in words else ''}", said)
                    self.assertIn(words, said)

    def test_a_good_value_reaches_the_header(self):
        author = 'Erika "Eri" Müller\\Beispiel, 2026'
        contact = "erika.müller@example.org"
        code, said = configure(DEMO_INFO_AUTHOR=author, DEMO_INFO_CONTACT=contact)
        self.assertEqual(code, 0, said)
        header = (pathlib.Path(ARGS.scratch) / "mainwindow" / "InfoConfig.h").read_text("utf-8")
        literals = re.findall(r'^inline constexpr comp::Utf8Literal (\w+) \{ "(.*)" \};$',
                              header, re.MULTILINE)
        self.assertEqual(literals, [
            ("InfoAuthor", 'Erika \\"Eri\\" Müller\\\\Beispiel, 2026'),
            ("InfoContact", contact),
        ])


if __name__ == "__main__":
    harness.main("cmake", "generator", "source", "scratch", program=False)
