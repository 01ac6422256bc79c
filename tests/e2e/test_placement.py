"""Where the window and its boxes appear, seen from outside as the X server shows them: each is
mapped once, at its final outer size and centred place, and never shown anywhere else; on a
small screen the window's title bar stays inside the work area; and once the window stands,
it is the user's: a move or resize right after the start stays, with a window manager, without
one, and with one that frames late. A window manager that starts, ends or crashes while the
program runs changes where its boxes go, not whether they are shown once and centred."""

import os
import time

from Xlib import X, Xatom

import harness
from harness import facts
from harness.facts import MAIN_CAPTION, OUTER_SIZE


class FrameLog(harness.BoxCounter):
    """Follows, from outside, every top-level window of the program as the screen shows it:
    `shown[window]` lists the rectangles (x, y, width, height) at which the child of the root
    (the frame, or the client where no window manager frames it) was mapped, and every
    rectangle it took while mapped; `owner[window]` the client inside it. `asked` lists the
    windows the window manager was asked the frame of (`_NET_REQUEST_FRAME_EXTENTS`, sent to
    the root for its structure listeners), in order."""

    def __init__(self, program):
        self.rects = {}  # child of the root -> its latest rectangle
        self.mapped_now = set()
        self.shown = {}
        self.owner = {}
        self.asked = []
        self.request_frame_extents = program.session.atom("_NET_REQUEST_FRAME_EXTENTS")
        super().__init__(program)

    def _handle(self, event):
        root = self.root.id
        if event.type == X.ClientMessage and event.client_type == self.request_frame_extents:
            self.asked.append(event.window.id)
        elif event.type == X.CreateNotify and event.parent.id == root:
            self.rects[event.window.id] = (event.x, event.y, event.width, event.height)
        elif event.type == X.ConfigureNotify and event.event.id == root:
            rect = (event.x, event.y, event.width, event.height)
            self.rects[event.window.id] = rect
            if event.window.id in self.mapped_now:
                self.shown[event.window.id].append(rect)
        elif event.type == X.MapNotify and event.event.id == root and not event.override:
            window = event.window.id
            self.mapped_now.add(window)
            self.shown.setdefault(window, []).append(self.rects.get(window))
            pid, client = self._owner(window)
            if pid == self.pid:
                self.owner[window] = client
        elif event.type in (X.UnmapNotify, X.DestroyNotify) and event.event.id == root:
            self.mapped_now.discard(event.window.id)
        super()._handle(event)

    def places(self):
        """For each of the program's windows that was shown, in the order they appeared: its
        client and the distinct rectangles it was shown at."""
        result = []
        for window, client in self.owner.items():
            distinct = []
            for rect in self.shown[window]:
                if rect not in distinct:
                    distinct.append(rect)
            result.append((client, distinct))
        return result


def program_windows(session, pid):
    """The program's top-level windows on the screen, whether or not a window manager runs:
    the clients with its process id among the root's children and their children."""
    found = []
    for child in session.children(session.root.id):
        for window in [child, *session.children(child)]:
            if session.window_pid(window) == pid and session.viewable(window):
                found.append(window)
    return found


def main_window(session, program, timeout=10):
    window = harness.wait_until(lambda: [
        window for window in program_windows(session, program.pid)
        if session.window_name(window) == MAIN_CAPTION], timeout)
    if not window:
        raise AssertionError(f"no main window within {timeout} s: " + program.stderr())
    program.main_window = window[0]
    return window[0]


def add_panel(session, height):
    """A panel along the top of the screen, `height` pixels high, that keeps windows off its
    strip: the window manager takes it out of the work area."""
    screen = session.dpy.screen()
    panel = session.root.create_window(0, 0, screen.width_in_pixels, height, 0,
                                       screen.root_depth, X.InputOutput, X.CopyFromParent,
                                       background_pixel=screen.white_pixel)
    panel.change_property(session.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                          [session.atom("_NET_WM_WINDOW_TYPE_DOCK")])
    panel.change_property(session.atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                          [0, 0, height, 0, 0, 0, 0, 0, 0, screen.width_in_pixels - 1, 0, 0])
    panel.map()
    session.dpy.sync()
    if not harness.wait_until(lambda: (session.property(session.root.id, "_NET_WORKAREA")
                                       or [0, 0])[1] == height, timeout=5):
        raise RuntimeError("the window manager did not take the panel out of the work area")


def work_area(session):
    value = session.property(session.root.id, "_NET_WORKAREA")
    return tuple(value[:4]) if value else (0, 0, session.width, session.height)


class PlacementTest(harness.DisplayTestCase):

    def launch_on(self, session, name):
        stderr = os.path.join(self.options.logs,
                              harness.testing.safe_label(f"{self.id().split('.', 1)[-1]}.{name}")
                              + ".stderr.txt")
        program = harness.Program(session, self.options.exe, stderr,
                                  launcher=self.options.launcher)
        self.addCleanup(program.kill)
        return program

    def session(self, **options):
        session = harness.XSession(**options)
        self.addCleanup(session.close)
        return session

    def assert_keyboard_in(self, session, window, what):
        self.assertTrue(harness.wait_until(lambda: session.focused_window() == window,
                                           timeout=5), f"{what} does not have the keyboard")

    def assert_shown_once_at_final_place(self, log, session, expected_windows):
        """Each window of the program was shown at one rectangle only, centred on the screen,
        the main window at its stored outer size."""
        places = log.places()
        self.assertEqual(len(places), expected_windows, f"windows shown: {places}")
        for client, rects in places:
            self.assertEqual(len(rects), 1, f"window {client:#x} was shown at {rects}")
            x, y, width, height = rects[0]
            if client == log.main_window:
                self.assertEqual((width, height), OUTER_SIZE)
            self.assert_centred(session, rects[0])

    def assert_centred(self, session, rect):
        x, y, width, height = rect
        self.assertLessEqual(abs(x - (session.width - width) / 2), 1, rect)
        self.assertLessEqual(abs(y - (session.height - height) / 2), 1, rect)

    def test_window_and_boxes_are_shown_once_at_their_final_place(self):
        # The window, three boxes one after the other and, with openbox, the information
        # dialog, all answered from the keyboard. Without a window manager the program gives
        # the keyboard to its window at the start, to each box and back to the window when a
        # box is answered, as nobody else does there.
        for manager in (True, False):
            with self.subTest(window_manager=manager):
                session = self.session(window_manager=manager)
                program = self.launch_on(session, f"wm={manager}")
                with FrameLog(program) as log:
                    window = main_window(session, program)
                    log.main_window = window
                    boxes = harness.Boxes(self, program)
                    if manager:
                        program.wait_main_window()
                        for button in ("BtnTextAusgeben1", facts.INFORMATION_BUTTON):
                            program.click_control(button)
                            boxes.expect(facts.boxes_of(button), iter(["Escape"] * 3))
                        expected = 5
                    else:
                        self.assert_keyboard_in(session, window, "the main window")
                        session.key("space")  # the first button of the tab order
                        for number, _ in enumerate(facts.boxes_of("BtnTextAusgeben1")):
                            box = harness.wait_until(lambda: [
                                other for other in program_windows(session, program.pid)
                                if other != window], timeout=5)
                            self.assertTrue(box, f"box {number + 1} did not open")
                            self.assert_keyboard_in(session, box[0], f"box {number + 1}")
                            session.key("Escape")
                            self.assertTrue(harness.wait_until(
                                lambda: box[0] not in program_windows(session, program.pid),
                                timeout=5), f"box {number + 1} stayed open")
                        self.assert_keyboard_in(session, window, "the window after the boxes")
                        expected = 4
                    # A correction would come within moments of the last box.
                    time.sleep(0.5)
                self.assert_shown_once_at_final_place(log, session, expected)
                if manager:
                    # The boxes are all of one kind: the first asks the window manager for its
                    # frame, and the later ones take the answer kept from it.
                    first_box = next(client for client, _ in log.places() if client != window)
                    self.assertEqual([asked for asked in log.asked if asked != window],
                                     [first_box], "boxes the window manager was asked about")
                self.assertEqual(program.stderr(), "")

    def test_boxes_follow_a_window_manager_that_starts_or_ends_while_the_program_runs(self):
        # The program keeps what it learnt of the window manager; one that starts later frames
        # the boxes, and one that ends leaves them unframed, and each box is still shown once,
        # centred as the screen then has it.
        session = self.session(window_manager=False)
        program = self.launch_on(session, "manager comes and goes")
        window = main_window(session, program)
        self.assert_keyboard_in(session, window, "the main window")
        phases = ("no window manager yet", "openbox started", "openbox ended", "openbox again",
                  "openbox crashed")
        for phase in phases:
            if phase in ("openbox started", "openbox again"):
                session.start_window_manager()
            elif phase in ("openbox ended", "openbox crashed"):
                session.stop_window_manager(crash=phase == "openbox crashed")
            with self.subTest(phase=phase), FrameLog(program) as log:
                log.main_window = window
                program.click_control("BtnSummeAusDrei1")
                box = harness.wait_until(lambda: [
                    other for other in program_windows(session, program.pid)
                    if other != window], timeout=5)
                self.assertTrue(box, "no box opened")
                if phase == "openbox crashed":
                    # Qt still takes openbox's properties, which a crash leaves on the root,
                    # for a manager it asks for the keyboard; here the test hands it over.
                    session.dpy.set_input_focus(box[0], X.RevertToParent, X.CurrentTime)
                    session.dpy.sync()
                self.assert_keyboard_in(session, box[0], "the box")
                framed = session.parent(box[0]) != session.root.id
                self.assertEqual(framed, phase in ("openbox started", "openbox again"),
                                 "framed by openbox")
                session.key("Escape")
                self.assertTrue(harness.wait_until(
                    lambda: box[0] not in program_windows(session, program.pid), timeout=5),
                    "the box stayed open")
                time.sleep(0.3)
                boxes = [rects for client, rects in log.places() if client != window]
                self.assertEqual(len(boxes), 1, f"windows shown: {log.places()}")
                self.assertEqual(len(boxes[0]), 1, f"the box was shown at {boxes[0]}")
                self.assert_centred(session, boxes[0][0])

    # Small screens: the size, whether a panel takes a strip off the top, and the outer
    # top-left corner the window gets. Centred, its title bar would stand above the work
    # area; it stays inside, and centred across where it fits.
    SCREENS = {
        "640 x 480": ((640, 480), 0, True, (0, 0)),
        "800 x 600 with a panel": ((800, 600), 30, True, (59, 30)),
        "640 x 480 without a window manager": ((640, 480), 0, False, (0, 0)),
    }

    def test_on_a_small_screen_the_title_bar_stays_in_the_work_area(self):
        for case, ((width, height), panel, manager, corner) in self.SCREENS.items():
            with self.subTest(screen=case):
                session = self.session(width=width, height=height, window_manager=manager)
                if panel:
                    add_panel(session, panel)
                program = self.launch_on(session, case)
                window = main_window(session, program)
                harness.wait_until(lambda: session.outer_rect(window)[:2] == corner, timeout=5)
                outer = session.outer_rect(window)
                self.assertEqual(outer, (*corner, *OUTER_SIZE))
                left, top, _, _ = work_area(session)
                self.assertGreaterEqual(outer[0], left)
                self.assertGreaterEqual(outer[1], top)

    # How the window manager behaves, and what the user does to the window right after it
    # appeared: (openbox runs, openbox is held still at the start, the act).
    EARLY_ACTS = {
        "move with openbox": (True, False, "move"),
        "resize with openbox": (True, False, "resize"),
        "move with openbox framing late": (True, True, "move"),
        "resize with openbox framing late": (True, True, "resize"),
        "move without a window manager": (False, False, "move"),
        "resize without a window manager": (False, False, "resize"),
    }

    def test_a_move_or_resize_right_after_the_start_stays(self):
        for case, (manager, late, act) in self.EARLY_ACTS.items():
            with self.subTest(case=case):
                session = self.session(window_manager=manager)
                if late:
                    with session.window_manager_paused():
                        program = self.launch_on(session, case)
                        # The program has shown its window; openbox has not framed it yet.
                        harness.wait_until(lambda: [
                            window for window in session.search_by_caption(MAIN_CAPTION, False)
                            if session.window_pid(window) == program.pid], timeout=10)
                        time.sleep(0.5)
                else:
                    program = self.launch_on(session, case)
                window = main_window(session, program)
                mapped = time.monotonic()
                # The act comes once the window first stands where the program puts it, and
                # at the earliest 0.3 s after it appeared.
                width, height = OUTER_SIZE
                centred = ((session.width - width) // 2, (session.height - height) // 2,
                           width, height)
                harness.wait_until(lambda: session.outer_rect(window) == centred, timeout=10)
                time.sleep(max(0.0, mapped + 0.3 - time.monotonic()))
                before = session.client_rect(window)
                # As xdotool's windowmove and windowsize do: a request of the client's own,
                # which a window manager carries out for it.
                native = session.dpy.create_resource_object("window", window)
                if act == "move":
                    native.configure(x=10, y=10)
                else:
                    native.configure(width=880, height=740)
                session.dpy.sync()
                # The window manager may get there in steps: the act is done when the window
                # has changed and holds still for two looks.
                looks = [before]

                def done():
                    looks.append(session.client_rect(window))
                    return looks[-1] != before and looks[-1] == looks[-2]
                self.assertTrue(harness.wait_until(done, timeout=5, interval=0.1),
                                f"the {act} did not happen")
                after = looks[-1]
                if act == "resize":
                    self.assertEqual(after[2:], (880, 740))
                # The program's own placement would come back within this time.
                deadline = time.monotonic() + 2
                while time.monotonic() < deadline:
                    self.assertEqual(session.client_rect(window), after,
                                     f"the {act} was undone")
                    time.sleep(0.05)


if __name__ == "__main__":
    harness.main()
