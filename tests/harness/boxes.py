"""The program's boxes: the text Ctrl+C copies from one, waiting for them one after the other,
answering them in every way a person can, and counting how many are on the screen at once."""

import re
import select
import threading
import time

from Xlib import X
from Xlib.display import Display

from .waiting import wait_until
from .xsession import GONE

ANSWERS = ("Enter", "Escape", "OK", "close box")


def parse_copied_box(text):
    """Splits what a box puts on the clipboard for Ctrl+C (caption, text and buttons between
    lines of dashes) into [caption, text, buttons]; None for any other text."""
    parts = re.split(r"(?m)^-{10,}$\n?", text)
    if len(parts) < 2 or parts[0].strip() or parts[-1].strip():
        return None
    parts = [part[:-1] if part.endswith("\n") else part for part in parts[1:-1]]
    # Windows' boxes end each button's caption with three blanks.
    return parts[:-1] + [parts[-1].rstrip(" ")] if parts else parts


class Boxes:
    """The boxes one program opens, one after the other. `test` is the unittest.TestCase that
    reports failures; every wait is stretched by `patience` for a program that runs slowly
    (under valgrind about twenty times slower)."""

    def __init__(self, test, program, patience=1.0):
        self.test = test
        self.program = program
        self.session = program.session
        self.patience = patience
        self.seen = set()

    def pending(self):
        """A box of the program that has not been waited for yet, if there is one."""
        for window in self.program.windows():
            if window != self.program.main_window and window not in self.seen:
                return window
        return None

    def open(self):
        """The program's windows on the screen other than its main window."""
        return [window for window in self.program.windows()
                if window != self.program.main_window and self.session.viewable(window)]

    def wait(self, timeout=5, what=""):
        """Waits for the next box (after `what`, for the report) and for it to have the
        keyboard by itself."""
        timeout *= self.patience
        box = wait_until(self.pending, timeout)
        self.test.assertIsNotNone(box, f"no box opened within {timeout} s"
                                  + (f" after {what}" if what else ""))
        self.seen.add(box)
        focused = wait_until(lambda: self.session.focused_window() == box,
                             timeout=3 * self.patience)
        if not focused:
            holder = self.session.focused_window()
            self.test.fail(f"the new box {box} does not have the keyboard focus, "
                           f"{self.describe(holder)} has it" + self.screen("box-focus"))
        return box

    def describe(self, window):
        """A window named for a report: its number, and its name and class where it has any."""
        if not window:
            return "no window"
        try:
            return (f"window {window} ({self.session.window_name(window)!r}, "
                    f"{self.session.window_class(window)!r})")
        except GONE:
            return f"window {window}"

    def screen(self, what):
        """'; screen: FILE' where the test keeps screens of failures."""
        keep = getattr(self.test, "failure_screenshot", None)
        return f"; screen: {keep(what)}" if keep else ""

    def assert_none_opens(self, quiet=0.5):
        time.sleep(quiet)  # the only fixed wait: a box that would come has had its chance
        self.test.assertIsNone(self.pending(), "a further box opened")

    def copy(self, box):
        """What Ctrl+C in the box puts on the clipboard, split into its parts; None where it
        put nothing or something else."""
        # Boxes in a row can show the same text; a marker tells a fresh copy from an old one.
        marker = f"e2e marker {box} {time.monotonic_ns()}"
        self.session.set_clipboard(marker)
        if not wait_until(lambda: self.session.clipboard() == marker, timeout=3):
            raise RuntimeError("could not put a marker on the clipboard")
        # A box that has just taken the focus may not take keys yet (Wine's, on a busy machine);
        # Ctrl+C only copies, so it is pressed again until something comes.
        def fresh():
            text = self.session.clipboard()
            return text if text is not None and text != marker else None

        for _ in range(3):
            self.session.key("ctrl+c")
            text = wait_until(fresh, timeout=self.patience)
            if text is not None:
                return parse_copied_box(text)
        return None

    def copied(self, box):
        """As copy(), failing the test where the box gave no such text."""
        parts = self.copy(box)
        self.test.assertIsNotNone(parts, "Ctrl+C in the box put no box text on the clipboard: "
                                  f"{self.session.clipboard()!r}")
        return parts

    def button_centre(self, box):
        """The centre of the box's single button as the screen shows it. A box that has just
        been mapped may still show what was underneath, so the button must be found in the
        same place in two looks in a row."""
        previous = None
        deadline = time.monotonic() + 5 * self.patience
        while time.monotonic() < deadline:
            rect = self.session.client_rect(box)
            found = self._find_button(rect, self.session.pixels(rect)) if rect else None
            if found and found == previous:
                left, top, right, bottom = found[1]
                return rect[0] + (left + right) // 2, rect[1] + (top + bottom) // 2
            previous = found
            time.sleep(0.05)
        self.test.fail("no button at the bottom right of the box; screen: "
                       + self.test.failure_screenshot("button"))

    @staticmethod
    def _find_button(rect, rows):
        """The lowest band of rows in the client area that differ from the background, if it
        is a button at the bottom right: (rect, (left, top, right, bottom))."""
        width, height = rect[2], rect[3]
        background = rows[-2][1]  # bottom-left corner: the button sits at the right
        def differs(pixel):
            return sum(abs(a - b) for a, b in zip(pixel, background)) > 30
        marked = [any(differs(pixel) for pixel in row) for row in rows]
        bottom = max((index for index, mark in enumerate(marked) if mark), default=None)
        if bottom is None:
            return None
        top = bottom
        while top > 0 and marked[top - 1]:
            top -= 1
        columns = [column for column in range(width)
                   if any(differs(rows[row][column]) for row in range(top, bottom + 1))]
        left, right = min(columns), max(columns)
        plausible = (40 <= right - left <= 250 and 15 <= bottom - top <= 60
                     and left > width // 4 and right >= width - 30 and bottom >= height - 30)
        return (rect, (left, top, right, bottom)) if plausible else None

    def gone(self, box, timeout=5):
        return wait_until(lambda: box not in self.session.client_windows(),
                          timeout=timeout * self.patience, interval=0.02)

    def answer(self, box, how):
        """Closes the box by Enter, Escape, a click on its OK button or on its close box."""
        if how in ("Enter", "Escape"):
            # A key is never sent twice: a second one could answer the next box.
            self.session.key("Return" if how == "Enter" else "Escape")
            if not self.gone(box):
                self.test.fail(f"the box stayed open after {how}; screen: "
                               + self.test.failure_screenshot(f"answer-{how}"))
            return
        if how not in ("OK", "close box"):
            raise ValueError(how)
        # A slow program may still be placing its box when the pointer gets there; like a
        # person, the test looks again and clicks once more where the box now is.
        tries = 1 if self.patience == 1.0 else 3
        for _ in range(tries):
            where = (self.button_centre(box) if how == "OK"
                     else self.session.close_button_centre(box))
            self.session.click(*where)
            if self.gone(box, 5 / tries):
                return
        picture = self.test.failure_screenshot(f"answer-{how}")
        self.test.fail(f"the box stayed open after {how} (clicked at {where}, box at "
                       f"{self.session.outer_rect(box)}); screen: {picture}")

    def expect(self, expected, answers, timeout=5, what=""):
        """Waits for these boxes (facts.Box) one after the other, checks each one's caption and
        answers it with the next of `answers` (an iterator); returns how each was answered."""
        used = []
        for number, box_fact in enumerate(expected, 1):
            box = self.wait(timeout, f"{what} (box {number} of {len(expected)})")
            self.test.assertEqual(self.session.window_name(box), box_fact.caption,
                                  f"caption of box {number} of {len(expected)} after {what}")
            how = next(answers)
            self.answer(box, how)
            used.append(how)
        return used


class BoxCounter:
    """Counts the program's windows on the screen as the X server maps and unmaps them, from
    the moment it is made until it is closed: on a connection of its own, a thread follows the
    root window's structure events (a window manager's frame is mapped as a child of the root,
    and the root hears of the client put into it), so a box that opens and closes between two
    looks of a poll is counted too. `most_boxes` is the most windows of the program besides
    its main window that were on the screen at one time; `mapped` lists the boxes in the order
    they appeared, each as (window, caption), the caption as it was when the box appeared."""

    def __init__(self, program):
        self.pid = program.pid
        self.main_window = program.main_window
        self.dpy = Display(program.session.display)
        self.root = self.dpy.screen().root
        self.pid_atom = self.dpy.intern_atom("_NET_WM_PID")
        self.name_atom = self.dpy.intern_atom("_NET_WM_NAME")
        self.client_of = {}  # frame -> the client window inside it
        self.pids = {}  # client window -> its process
        self.on_screen = set()  # this program's mapped children of the root, other than main
        self.most_boxes = 0
        self.mapped = []
        self.error = None
        self._stop = threading.Event()
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.dpy.sync()
        # What is already on the screen, before the first event.
        for child in self.root.query_tree().children:
            self._found_children(child.id)
            try:
                if child.get_attributes().map_state == X.IsViewable:
                    self._mapped(child.id)
            except GONE:
                pass
        self._thread = threading.Thread(target=self._follow, daemon=True)
        self._thread.start()

    def _found_children(self, frame):
        try:
            for child in self.dpy.create_resource_object("window", frame).query_tree().children:
                self.client_of[frame] = child.id
        except GONE:
            pass

    def _pid(self, window):
        if window not in self.pids:
            try:
                value = self.dpy.create_resource_object("window", window).get_full_property(
                    self.pid_atom, X.AnyPropertyType)
            except GONE:
                return None
            if value is None:
                return None
            self.pids[window] = value.value[0]
        return self.pids[window]

    def _caption(self, window):
        try:
            value = self.dpy.create_resource_object("window", window).get_full_property(
                self.name_atom, X.AnyPropertyType)
        except GONE:
            return None
        return bytes(value.value).decode("utf-8", errors="replace") if value else None

    def _owner(self, child):
        """The process of the root's child `child`: of the client in it, where it is a frame."""
        client = self.client_of.get(child)
        if client is None:
            self._found_children(child)
            client = self.client_of.get(child)
        for window in (client, child):
            if window is not None and (pid := self._pid(window)) is not None:
                return pid, window
        return None, None

    def _mapped(self, child):
        pid, client = self._owner(child)
        if pid != self.pid or client == self.main_window:
            return
        self.on_screen.add(child)
        self.mapped.append((client, self._caption(client)))
        self.most_boxes = max(self.most_boxes, len(self.on_screen))

    def _handle(self, event):
        if event.type == X.ReparentNotify:
            if event.parent.id == self.root.id:
                self.client_of = {frame: client for frame, client in self.client_of.items()
                                  if client != event.window.id}
            else:
                self.client_of[event.parent.id] = event.window.id
        elif event.type == X.MapNotify and event.event.id == self.root.id:
            if not event.override:
                self._mapped(event.window.id)
        elif event.type in (X.UnmapNotify, X.DestroyNotify) and event.event.id == self.root.id:
            self.on_screen.discard(event.window.id)

    def _follow(self):
        try:
            while not self._stop.is_set():
                while self.dpy.pending_events():
                    self._handle(self.dpy.next_event())
                select.select([self.dpy], [], [], 0.05)
        except Exception as error:  # reported by close()
            self.error = error

    def close(self):
        """Stops following; returns the most boxes seen at once."""
        if not self._stop.is_set():
            self._stop.set()
            self._thread.join(timeout=5)
            self.dpy.close()
        if self.error:
            raise RuntimeError(f"following the display failed: {self.error!r}")
        return self.most_boxes

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()
