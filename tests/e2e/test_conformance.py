"""The conformance rows, which every toolkit runs, against the built program from outside on a
virtual X display, with openbox or, with --no-window-manager, without a window manager: every
button's boxes answered in each way, each box a centred modal dialog of the main window, nothing
started while a box is open, the roads that close the window, the tab walk and the accelerators.
The rows' steps, answers and keys come from tests/conformance/rows.json; each row is a subtest
named as the C++ suite names it."""

import json
import os
from pathlib import Path

import harness
from harness import facts
from harness.waiting import wait_until
from Xlib import X, protocol

ROWS = None  # the conformance rows every toolkit runs, read from --rows

WINDOW_MANAGER = None  # whether openbox manages the display (--window-manager openbox|none)


def setUpModule():
    global ROWS, WINDOW_MANAGER
    ROWS = json.loads(Path(harness.OPTIONS.rows).read_text(encoding="utf-8"))
    WINDOW_MANAGER = {"openbox": True, "none": False}[harness.OPTIONS.window_manager]
    harness.DisplayTestCase.session = harness.XSession(window_manager=WINDOW_MANAGER)


def tearDownModule():
    if harness.DisplayTestCase.session:
        harness.DisplayTestCase.session.close()

KEYS = {"Tab": "Tab", "Space": "space", "AltI": "alt+i", "AltS": "alt+s"}
BUTTONS = [entry for entry in facts.BOXES_OF]


def named(target):
    return {"closeButton": facts.CLOSE_BUTTON, "information": facts.INFORMATION_BUTTON,
            "firstTabStop": facts.TAB_ORDER[0]}[target]


class ConformanceTest(harness.DisplayTestCase):

    def close_box(self, window):
        """The window's close box: openbox's title-bar button, or without a window manager
        what that button asks for, WM_DELETE_WINDOW."""
        if WINDOW_MANAGER:
            self.session.click(*self.session.close_button_centre(window))
            return
        session = self.session
        message = protocol.event.ClientMessage(
            window=session.dpy.create_resource_object("window", window),
            client_type=session.atom("WM_PROTOCOLS"),
            data=(32, [session.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        session.dpy.create_resource_object("window", window).send_event(message)
        session.dpy.sync()

    def answer(self, boxes, box, answer):
        if answer == "CloseBox" and not WINDOW_MANAGER:
            self.close_box(box)
            self.assertTrue(boxes.gone(box), "the box stayed open after WM_DELETE_WINDOW")
            return
        boxes.answer(box, {"Ok": "OK", "CloseBox": "close box"}.get(answer, answer))

    def inside(self, point, window):
        x, y, width, height = self.session.outer_rect(window)
        return x <= point[0] < x + width and y <= point[1] < y + height

    def perform(self, program, steps, box=None):
        """Runs the row's steps as a user would. Where a box is open, a click on a control that
        the box covers would land in the box; the user cannot reach that control, so it is left
        out."""
        for kind, *what in steps:
            if kind == "click":
                names = facts.TAB_ORDER if what[0] == "tabSequence" else [named(what[0])]
                for name in names:
                    point = program.control_point(name)
                    if box is None or not self.inside(point, box):
                        self.session.click(*point)
            elif kind == "closeBox":
                self.close_box(program.main_window)
            elif kind == "key":
                self.session.key(KEYS[what[0]])
            elif kind == "tabTo":
                for _ in range(facts.TAB_ORDER.index(named(what[0]))):
                    self.session.key("Tab")
            else:
                raise ValueError(kind)

    def assert_dialog_of_main_window(self, program, box):
        self.assertEqual(self.session.property(box, "WM_TRANSIENT_FOR"), [program.main_window])
        types = [self.session.dpy.get_atom_name(atom)
                 for atom in self.session.property(box, "_NET_WM_WINDOW_TYPE") or []]
        self.assertEqual(types[:1], ["_NET_WM_WINDOW_TYPE_DIALOG"])
        self.assert_centred_on_screen(program, box)

    def answer_boxes(self, program, button, answer, while_open=None):
        """Answers the boxes `button` shows in turn, checking each; `while_open` runs at the
        first."""
        boxes = harness.Boxes(self, program)
        for number, expected in enumerate(self.options.boxes_of(button), 1):
            box = boxes.wait(what=f"box {number} of {button}")
            self.assert_dialog_of_main_window(program, box)
            if number == 1 and while_open:
                while_open(box)
                self.assertIn(box, self.session.client_windows(), "the box went away")
                self.assertEqual(boxes.pending(), None, "a further box opened")
            caption, text, _ = boxes.copied(box)
            self.assertEqual(caption, expected.caption)
            if expected.text is not None:
                self.assertEqual(text, expected.text)
            self.answer(boxes, box, answer)
        boxes.assert_none_opens()
        self.assert_stays_running(program, quiet=0)

    def test_boxes(self):
        for button in BUTTONS:
            for answer in ROWS["answers"]:
                with self.subTest(row=f"Boxes/{button}_{answer}"):
                    program = self.start_shown(name=f"{button}_{answer}")
                    for _ in range(2):
                        # Answered, the box leaves the window working.
                        program.click_control(button)
                        self.answer_boxes(program, button, answer)
                    program.kill()

    def test_while_a_box_is_open(self):
        for button in BUTTONS:
            with self.subTest(row=f"WhileABoxIsOpen/{button}"):
                program = self.start_shown(name=button)
                program.click_control(button)
                self.answer_boxes(program, button, "Ok", lambda box, program=program:
                                  self.perform(program, ROWS["whileABoxIsOpen"], box))
                program.kill()

    def test_closing(self):
        for road in ROWS["closing"]:
            with self.subTest(row=f"Closing/{road['name']}"):
                program = self.start_shown(name=road["name"])
                boxes = harness.Boxes(self, program)
                self.perform(program, road["steps"])
                self.assert_exits_cleanly(program)
                self.assertIsNone(boxes.pending(), "a box opened")

    def test_keyboard(self):
        for row in ROWS["keyboard"]:
            with self.subTest(row=f"Keyboard/{row['name']}"):
                program = self.start_shown(name=row["name"])
                if row.get("walk"):
                    self.walk(program)
                self.perform(program, row.get("steps", []))
                if row.get("shows"):
                    self.answer_boxes(program, named(row["shows"]), row["answer"])
                program.kill()

    def walk(self, program):
        """From outside the focus shows in what Space does: after each Tab, Space on a button
        shows its boxes; the close button, which would end the program, is passed."""
        order = facts.TAB_ORDER
        for step in range(1, len(order) + 1):
            self.session.key("Tab")
            focused = order[step % len(order)]
            if focused == facts.CLOSE_BUTTON:
                continue
            with self.subTest(step=step, focused=focused):
                self.session.key("space")
                self.answer_boxes(program, focused, "Enter")


if __name__ == "__main__":
    harness.main("rows", "window-manager")
