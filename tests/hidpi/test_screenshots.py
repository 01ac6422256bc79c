"""The screenshot command end to end, at scale factors 1 and 2: on a real X server at 96 and
192 dpi, every picture is taken, and at scale 2 the window and each box are twice as large in
screen pixels, neither left at their size nor scaled twice (by QT_SCALE_FACTOR and again by the
display's resolution)."""

import json
import os
import subprocess
import sys
import unittest

import harness

# Every picture the command takes, named after what it shows.
NAMES = ["window", "box-hallo-welt", "box-die-antwort-ist-42", "box-17", "box-5", "box-15",
         "dialog-informationen"]


def take(options, scale):
    """Runs the command; returns for each picture its path and the client area's size."""
    report = os.path.join(options.out, f"report-{scale}.json")
    # The command, packaging/screenshots.py (--screenshots), run as the build runs it.
    subprocess.run([sys.executable, options.screenshots, "--exe", options.exe, "--out", options.out,
                    "--scale", str(scale), "--report", report], check=True, timeout=300,
                   stdout=subprocess.DEVNULL)
    with open(report) as file:
        return {name: (path, tuple(size)) for name, (path, size) in json.load(file).items()}


class ScreenshotsTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        options = harness.DisplayTestCase.options
        cls.taken = {scale: take(options, scale) for scale in (1, 2)}

    def test_every_picture_is_written_named_after_what_it_shows(self):
        for scale, suffix in ((1, ""), (2, "@2x")):
            self.assertEqual(sorted(self.taken[scale]), sorted(NAMES))
            for name, (path, _) in self.taken[scale].items():
                with self.subTest(scale=scale, name=name):
                    self.assertEqual(os.path.basename(path), f"{name}{suffix}.png")
                    size = subprocess.run(["identify", "-format", "%w %h", path],
                                          capture_output=True, text=True, check=True).stdout
                    width, height = (int(value) for value in size.split())
                    client = self.taken[scale][name][1]
                    # The picture is the client area and the window manager's frame around it.
                    self.assertTrue(client[0] < width < client[0] + 20, (width, client))
                    self.assertTrue(client[1] < height < client[1] + 60, (height, client))

    def test_at_scale_2_the_window_and_every_box_are_twice_as_large(self):
        for name in NAMES:
            with self.subTest(name=name):
                (width1, height1), (width2, height2) = (self.taken[1][name][1],
                                                        self.taken[2][name][1])
                self.assertLessEqual(abs(width2 - 2 * width1), 2, (width1, width2))
                if name == "window":
                    # The window's outer height is fixed, and the frame, which the window
                    # manager draws, does not grow with the program's scale: the client area
                    # gets the difference.
                    self.assertTrue(2 * height1 <= height2 <= 2 * height1 + 40, (height1, height2))
                else:
                    self.assertLessEqual(abs(height2 - 2 * height1), 2, (height1, height2))


if __name__ == "__main__":
    harness.main("screenshots")
