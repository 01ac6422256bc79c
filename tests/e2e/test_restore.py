"""A minimised window comes back as it was: under openbox, at 100 % and 125 %, the main window
minimised and restored as a desktop does it (ICCCM's WM_CHANGE_STATE, then _NET_ACTIVE_WINDOW
as a task bar or `wmctrl -a` sends it) stands where it stood, at its outer size for the scale;
one the user moved first stays where the user put it; and a box minimised (which takes the
window along) comes back centred on the screen, restored through the window or by itself. The
program places each window once, before it is first mapped, and never again."""

import os
import time

import harness
from harness.facts import OUTER_SIZE

SCALES = (1, 1.25)
# Qt rounds each scaled size and place to whole pixels on its own way.
TOLERANCE = 2
BOX_BUTTON = "BtnSummeAusDrei1"


class RestoreTest(harness.DisplayTestCase):

    def session_at(self, scale):
        session = harness.XSession(width=int(harness.SCREEN_WIDTH * scale),
                                   height=int(harness.SCREEN_HEIGHT * scale),
                                   dpi=round(96 * scale))
        self.addCleanup(session.close)
        # Screens of failures are taken of this test's own display.
        self.session = session
        return session

    def start_at(self, session, scale, name):
        stderr = os.path.join(self.options.logs, harness.testing.safe_label(
            f"{self.id().split('.', 1)[-1]}.{scale:g}.{name}") + ".stderr.txt")
        program = harness.Program(session, self.options.exe, stderr,
                                  launcher=self.options.launcher,
                                  env={"QT_SCALE_FACTOR": f"{scale:g}"})
        self.addCleanup(program.kill)
        program.wait_main_window()
        return program

    def still(self, session, windows):
        """The windows' outer rectangles once they hold still for three looks in a row: openbox
        draws a restored window's frame small first, sliding back up from the screen's foot."""
        looks = []

        def holding():
            looks.append([session.outer_rect(window) for window in windows])
            return len(looks) >= 3 and looks[-1] == looks[-2] == looks[-3]
        self.assertTrue(harness.wait_until(holding, timeout=10, interval=0.1),
                        f"the windows do not hold still: {looks[-3:]}")
        return looks[-1]

    def assert_near(self, actual, expected, what):
        self.assertTrue(all(abs(a - e) <= TOLERANCE for a, e in zip(actual, expected)),
                        f"{what}: {actual}, not {expected}; screen: "
                        + self.failure_screenshot("restored"))

    def assert_centred(self, session, rect, what):
        x, y, width, height = rect
        self.assert_near((x, y), ((session.width - width) / 2, (session.height - height) / 2),
                         f"{what} is not centred on the {session.width} x {session.height} screen")

    def assert_kept(self, session, windows, before, what):
        """The windows stand as `before` once restored, and stay so for a while, in which the
        program would have moved or resized them."""
        after = self.still(session, windows)
        for window, rect, then in zip(windows, after, before):
            self.assert_near(rect, then, f"{what}: window {window:#x} after the restore")
        deadline = time.monotonic() + 1
        while time.monotonic() < deadline:
            self.assertEqual([session.outer_rect(window) for window in windows], after,
                             f"{what}: moved or resized after the restore")
            time.sleep(0.05)

    def test_the_window_comes_back_where_it_stood(self):
        for scale in SCALES:
            for moved in (False, True):
                with self.subTest(scale=scale, moved_by_the_user=moved):
                    session = self.session_at(scale)
                    program = self.start_at(session, scale, f"moved={moved}")
                    window = program.main_window
                    outer = self.still(session, [window])[0]
                    size = tuple(round(side * scale) for side in OUTER_SIZE)
                    self.assert_near(outer[2:], size, "the outer size at the start")
                    self.assert_centred(session, outer, "the window at the start")
                    if moved:
                        # As xdotool's windowmove does: a request of the client's own, which
                        # the window manager carries out.
                        native = session.dpy.create_resource_object("window", window)
                        native.configure(x=40, y=30)
                        session.dpy.sync()
                        self.assertTrue(harness.wait_until(
                            lambda: session.client_rect(window)[:2] == (40, 30), timeout=5),
                            "the move did not happen")
                    before = self.still(session, [window])
                    session.minimise(window)
                    session.restore(window)
                    self.assert_kept(session, [window], before, "the window")
                    self.assertEqual(program.stderr(), "")

    def test_a_minimised_box_comes_back_centred(self):
        # A box is transient for the window: minimising it takes the window along, and
        # restoring either brings both back.
        for scale in SCALES:
            for restored in ("window", "box"):
                with self.subTest(scale=scale, restored=restored):
                    session = self.session_at(scale)
                    program = self.start_at(session, scale, f"restored={restored}")
                    window = program.main_window
                    program.click_control(BOX_BUTTON, scale)
                    boxes = harness.Boxes(self, program)
                    box = boxes.wait()
                    # Minimised once it shows its button, as a person would: the program asks
                    # for the box to be activated as it is mapped, which would bring back a box
                    # minimised before that request.
                    boxes.button_centre(box)
                    before = self.still(session, [window, box])
                    self.assert_centred(session, before[1], "the box at first")
                    session.minimise(box)
                    self.assertTrue(harness.wait_until(lambda: session.minimised(window),
                                                       timeout=5),
                                    "the window stayed on the screen without its box")
                    session.restore(window if restored == "window" else box)
                    self.assertTrue(harness.wait_until(
                        lambda: session.viewable(window) and session.viewable(box), timeout=5),
                        "the window and its box did not both come back")
                    self.assert_kept(session, [window, box], before, "the window and its box")
                    self.assert_centred(session, session.outer_rect(box), "the restored box")
                    self.assertEqual(program.stderr(), "")


if __name__ == "__main__":
    harness.main()
