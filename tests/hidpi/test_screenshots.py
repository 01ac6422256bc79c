"""The screenshot command end to end, at scale factors 1 and 2: on a real X server at 96 and
192 dpi, every picture is taken, and at scale 2 the window and each box are twice as large in
screen pixels, neither left at their size nor scaled twice (by QT_SCALE_FACTOR and again by the
display's resolution)."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "packaging"))

import screenshots  # noqa: E402

e2e = screenshots.e2e
NAMES = ["window"] + [name for name, _, _ in screenshots.PICTURES]


class ScreenshotsTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.taken = {scale: screenshots.take(e2e.Options.exe, e2e.Options.out, scale)
                     for scale in (1, 2)}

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
    e2e.main()
