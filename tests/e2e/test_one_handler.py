"""One handler at a time: keys and clicks made quickly one after the other, ahead of the box the
first of them opens, never bring two boxes onto the screen at once, and none of them runs once
that box has closed as if it were new. Every box is a modal one; while it is open, the window
beneath takes no input, whichever road the input takes (a key on a focused button, a mnemonic,
a mouse click).

The program's windows are counted as the X server maps them (harness.BoxCounter), so a second
box that shows for a moment only is seen too."""

import harness
from harness import facts
from harness.facts import INFORMATION_BUTTON

setUpModule, tearDownModule = harness.display_fixture()

# How long the test waits for a further box once none is open.
QUIET = 1.5


def keys(*names):
    def act(session, program):
        session.key(*names)
    return act


def key_then_click(key, button):
    """A key, then at once a click on `button`: the pointer is there beforehand, so the press
    and release follow the key within a few milliseconds, well inside the 100 ms a button
    takes to show itself pressed."""
    def act(session, program):
        session.move_pointer(*program.control_point(button))
        session.key(key)
        session.press_button()
    return act


FIRST = facts.TAB_ORDER[0]  # "TextAusgeben1(3);", which has the focus after the start

# Each case: what is typed right after the start, and the outcomes allowed: the button whose
# boxes are seen in turn (None: no box at all), and whether the program ends. Keys typed after
# Enter reach the box that Enter's click opened, or the blocked window, which drops them;
# either way only the first handler's boxes come. More cases are more rows.
CASES = {
    "Return Tab Return": (keys("Return", "Tab", "Return"), [(FIRST, False)]),
    "Return Tab Return Tab Return": (keys("Return", "Tab", "Return", "Tab", "Return"),
                                     [(FIRST, False)]),
    # Alt+I opens the information dialog and Return reaches it. Where a mnemonic clicks its
    # button only after showing it pressed, Enter's click comes first; the mnemonic's click
    # then finds a box open and is dropped, and must not come once that box has closed.
    "Alt+I, then Return": (keys("alt+i", "Return"),
                           [(INFORMATION_BUTTON, False), (FIRST, False)]),
    "Return, then a click on another button": (key_then_click("Return", "BtnSummeAusDrei1"),
                                               [(FIRST, False)]),
    # Alt+S closes the window before the click can start anything; or, where the mnemonic's
    # click waits, the click's handler shows all its boxes and the window must not close from
    # inside one of them.
    "Alt+S, then a click on a demonstration button": (
        key_then_click("alt+s", "BtnTextAusgeben1"), [(None, True), ("BtnTextAusgeben1", False)]),
}


class OneHandlerTest(harness.DisplayTestCase):

    def drain(self, program, boxes):
        """Answers with Escape the newest box on the screen, as long as one comes within QUIET
        seconds and the program runs; returns what Ctrl+C copied from each box it got to read
        (a box that a typed key answered may be gone before that)."""
        copied = {}
        for _ in range(30):
            shown = harness.wait_until(lambda: boxes.open() or not program.running(), QUIET)
            if not shown or not program.running():
                break
            box = shown[-1]
            harness.wait_until(lambda: self.session.focused_window() == box, timeout=3)
            if box not in copied and (parts := boxes.copy(box)):
                copied[box] = tuple(parts[:2])
            self.session.key("Escape")
            boxes.gone(box)
        return copied

    @staticmethod
    def allowed(seen, expected):
        """Whether the boxes seen, (caption, text) in turn, are these boxes. A caption or text
        not read is None; an information text not known to the test is checked by its first
        line."""
        def same(value, wanted, prefix=False):
            return value is None or (value.startswith(wanted) if prefix else value == wanted)
        return len(seen) == len(expected) and all(
            same(caption, box.caption)
            and (same(text, box.text) if box.text is not None else same(text, facts.HEADING, True))
            for (caption, text), box in zip(seen, expected))

    def test_input_ahead_of_a_box_runs_one_handler_at_a_time(self):
        for case, (act, outcomes) in CASES.items():
            with self.subTest(case=case):
                program = self.start_shown(name=case)
                try:
                    self.check(program, act, outcomes)
                finally:
                    program.kill()

    def check(self, program, act, outcomes):
        boxes = harness.Boxes(self, program)
        with harness.BoxCounter(program) as counter:
            act(self.session, program)
            copied = self.drain(program, boxes)
            ended = program.wait_exit(0.2) is not None
        # The count is only as good as the counter's eye: it must have seen every box read.
        self.assertLessEqual(set(copied), {window for window, _ in counter.mapped},
                             "boxes that the counter did not see map")
        seen = [copied.get(window, (caption, None)) for window, caption in counter.mapped]
        self.assertLessEqual(counter.most_boxes, 1,
                             f"{counter.most_boxes} boxes on the screen at once; boxes seen in "
                             f"turn: {seen}")
        def expected(button):
            return self.options.boxes_of(button) if button else []
        self.assertTrue(
            any(end == ended and self.allowed(seen, expected(button)) for button, end in outcomes),
            f"boxes seen: {seen}, program ended: {ended}; allowed: " + "; ".join(
                f"the boxes of {button} and {'ends' if end else 'runs on'}"
                for button, end in outcomes))
        if ended:
            self.assertEqual(program.process.returncode, 0, "exit code; " + program.stderr())
        else:
            self.assert_stays_running(program, quiet=0.2)


if __name__ == "__main__":
    harness.main()
