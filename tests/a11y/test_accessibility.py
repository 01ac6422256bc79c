"""The program as assistive technology meets it: the accessibility tree read over AT-SPI from
outside the process, on a virtual display with a session D-Bus and the accessibility bus. Every
control is there with its role, its name and its place; each button is pressed through its
accessible action, and the boxes that open are read and answered the same way.

Needs Debian's python3 with python3-pyatspi (gir1.2-atspi-2.0) and at-spi2-core."""

import os
import threading
import time

import harness
from harness import facts
from harness.facts import MAIN_CAPTION

session = None
atspi = None  # harness.atspi, once the session's buses are known


def setUpModule():
    global session, atspi
    session = harness.DisplayTestCase.session = harness.XSession(accessibility=True)
    # This process is the screen reader: its AT-SPI client must find the session's buses,
    # which it looks up when pyatspi is first imported.
    os.environ.update(DISPLAY=session.display, DBUS_SESSION_BUS_ADDRESS=session.bus_address)
    from harness import atspi as module
    atspi = module


def tearDownModule():
    if session:
        session.close()


# Each control of the main window with the role and name a screen reader gets, and the group box
# it sits in, comes from the facts. Captions are read without the "&" that marks an accelerator;
# "Schließen" is the caption the close kind gives its button.
NAMES = {control.name: control.caption for control in facts.CONTROLS}
BUTTONS = [control.name for control in facts.CONTROLS if control.is_button]

BOX_ROLES = ("alert", "dialog")


def start_accessible(test_name, add_cleanup):
    """Starts the program with accessibility on; returns it and its AT-SPI application."""
    program = harness.DisplayTestCase.launch(test_name,
                                             env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    add_cleanup(program.kill)
    program.wait_main_window()
    application = harness.wait_until(lambda: atspi.application_of(program.pid), timeout=10)
    if application is None:
        raise AssertionError("the program did not register with AT-SPI")
    return program, application


def main_frame(application):
    frames = [child for child in atspi.children(application)
              if child.getRoleName() == "frame" and atspi.showing(child)]
    if [frame.name for frame in frames] != [MAIN_CAPTION]:
        raise AssertionError(f"frames: {[frame.name for frame in frames]}")
    return frames[0]


def open_boxes(application):
    return atspi.windows(application, BOX_ROLES)


class AccessibilityTest(harness.DisplayTestCase):

    def control(self, frame, name):
        found = [accessible for accessible in atspi.descendants(frame)
                 if accessible.name == NAMES[name]]
        self.assertEqual(len(found), 1, f"controls named {NAMES[name]!r}")
        return found[0]

    def wait_box(self, application, seen):
        def new_box():
            boxes = [box for box in open_boxes(application) if box not in seen]
            return boxes[0] if boxes else None
        box = harness.wait_until(new_box, timeout=5)
        self.assertIsNotNone(box, "no box opened within 5 s")
        return box

    def check_box(self, box, caption, text, icon):
        ok = next(item for item in atspi.descendants(box) if item.getRoleName() == "push button")
        # The box is shown before it is activated and its OK gets the focus.
        wanted = {"focused", "is default"}
        self.assertLessEqual(wanted, atspi.wait_states(ok, wanted),
                             "the box's OK within 5 s of the box showing")
        self.assertEqual(box.name, caption, "the box's caption")
        shown = [(item.getRoleName(), item.name) for item in atspi.descendants(box)
                 if atspi.showing(item)]
        expected = [("label", text), ("push button", "OK")] + ([("image", icon)] if icon else [])
        # Every picture, text and button the box shows is named; containers need no name.
        self.assertEqual(sorted(item for item in shown if item[1] or item[0] != "panel"),
                         sorted(expected))
        return ok


class WindowTreeTest(AccessibilityTest):

    @classmethod
    def setUpClass(cls):
        # One run of the program serves the tests that only read.
        cls.program, cls.application = start_accessible(cls.__name__, cls.addClassCleanup)
        cls.frame = main_frame(cls.application)

    def test_program_is_an_application_with_one_frame_named_by_the_caption(self):
        self.assertEqual(self.application.getRoleName(), "application")
        self.assertEqual(self.frame.name, MAIN_CAPTION)
        # The window has the X focus (the harness waits for it); the program learns it from
        # the X server a moment later.
        self.assertIn("active", atspi.wait_states(self.frame, {"active"}))
        self.assertEqual(open_boxes(self.application), [])

    def test_every_control_is_there_with_its_role_name_and_group_box(self):
        found = []

        def walk(accessible, box):
            for child in atspi.children(accessible):
                found.append((child.getRoleName(), child.name, box))
                walk(child, child.name)
        walk(self.frame, None)
        expected = [(control.role, control.caption, NAMES.get(control.parent))
                    for control in facts.CONTROLS]
        # Exactly these: no control is missing, unnamed or there twice.
        self.assertEqual(sorted(found, key=repr), sorted(expected, key=repr))
        for role, name, _ in found:
            self.assertNotIn("&", name.replace("&&", ""), f"{role} {name!r} shows its accelerator")

    def test_every_control_is_showing_where_the_window_draws_it(self):
        left, top, width, height = session.client_rect(self.program.main_window)
        self.assertEqual(atspi.extents(self.frame), (left, top, width, height))
        for control in NAMES:
            with self.subTest(control=control):
                accessible = self.control(self.frame, control)
                self.assertTrue(atspi.showing(accessible), atspi.states(accessible))
                x, y, w, h = facts.rect(control)
                expected = (left + x, top + y, w, h)
                actual = atspi.extents(accessible)
                if facts.CONTROL[control].kind == "Label":
                    # A label sizes itself to its caption.
                    self.assertEqual(actual[:2], expected[:2])
                    self.assertGreater(actual[2] * actual[3], 0)
                else:
                    self.assertEqual(actual, expected)

    def test_every_button_can_be_pressed_and_focused_through_its_actions(self):
        for control in BUTTONS:
            with self.subTest(control=control):
                accessible = self.control(self.frame, control)
                names = atspi.action_names(accessible)
                self.assertTrue({"Press", "Click"} & set(names), names)
                self.assertIn("SetFocus", names)
                self.assertIn("focusable", atspi.states(accessible))
                self.assertIn("enabled", atspi.states(accessible))


class PressingTest(AccessibilityTest):

    def test_each_button_pressed_through_its_action_opens_its_boxes(self):
        for control in facts.BOXES_OF:
            with self.subTest(control=control):
                program, application = start_accessible(control, self.addCleanup)
                atspi.press(self.control(main_frame(application), control))
                seen = []
                for caption, text, icon in self.options.boxes_of(control):
                    box = self.wait_box(application, seen)
                    seen.append(box)
                    if text is None:  # the information text of an unknown build
                        text = next(item.name for item in atspi.descendants(box)
                                    if item.getRoleName() == "label" and atspi.showing(item))
                    ok = self.check_box(box, caption, text, icon)
                    atspi.press(ok)
                    gone = harness.wait_until(lambda: box not in open_boxes(application), 5)
                    self.assertTrue(gone, "the box stayed open after its OK was pressed")
                time.sleep(0.5)  # the only fixed wait: a further box has had its chance
                self.assertEqual(open_boxes(application), [], "a further box opened")
                self.assertTrue(program.running())
                program.kill()

    def test_a_box_the_window_manager_activates_late_gets_the_focus_on_its_ok(self):
        # As on a busy machine: the box is in the tree, showing, before the window manager has
        # mapped and activated it, and is read meanwhile; its OK has the focus once it is.
        program, application = start_accessible(self.id(), self.addCleanup)
        with session.window_manager_paused():
            atspi.press(self.control(main_frame(application), "BtnAufRufenCbV"))
            box = self.wait_box(application, [])
            late = threading.Timer(0.5, session.resume_window_manager)
            late.start()
            self.addCleanup(late.cancel)
            ok = self.check_box(box, facts.BOX_CAPTION, "5", None)
        atspi.press(ok)
        self.assertTrue(harness.wait_until(lambda: box not in open_boxes(application), 5),
                        "the box stayed open after its OK was pressed")
        self.assertTrue(program.running())

    def test_schliessen_pressed_through_its_action_ends_the_program(self):
        program, application = start_accessible("Schliessen", self.addCleanup)
        atspi.press(self.control(main_frame(application), "BitBtnSchliessen"))
        self.assert_exits_cleanly(program)


def try_press(accessible):
    """Asks for the accessible action that presses a button; a refusal is an answer too."""
    action, index, _ = atspi.press_action(accessible)
    action.doAction(index)


class BlockedWhileBoxOpenTest(AccessibilityTest):
    """A screen reader's Press reaches a button without any input event, so the modality that
    blocks input to the window does not stop it: the program itself must. While a box is open,
    pressing any button of the main window starts nothing, "Schließen" included, neither then
    nor once the box has closed."""

    def test_pressing_the_main_windows_buttons_while_a_box_is_open_does_nothing(self):
        program, application = start_accessible(self.id(), self.addCleanup)
        frame = main_frame(application)
        opener = "BtnAufRufenCbV"  # one box, "5"
        try_press(self.control(frame, opener))
        box = self.wait_box(application, [])
        with harness.BoxCounter(program) as counter:
            # The button that opened the box first, then every other one, "Schließen" last.
            others = [name for name in facts.TAB_ORDER if name not in (opener, facts.CLOSE_BUTTON)]
            for control in [opener, *others, facts.CLOSE_BUTTON]:
                try_press(self.control(frame, control))
                time.sleep(0.3)  # a box or the end the press would bring has had its chance
                self.assertTrue(program.running(), f"pressing {control} ended the program while "
                                "a box was open")
                shown = open_boxes(application)
                self.assertEqual(shown, [box], f"pressing {control} while a box was open: "
                                 f"{len(shown)} boxes open, {[item.name for item in shown]}")
            atspi.press(self.check_box(box, facts.BOX_CAPTION, "5", None))
            self.assertTrue(harness.wait_until(lambda: box not in open_boxes(application), 5),
                            "the box stayed open after its OK was pressed")
            time.sleep(0.5)  # the only fixed wait: a late handler has had its chance
            self.assertEqual(open_boxes(application), [], "a box opened after the box closed")
            self.assertTrue(program.running(), "the program ended after the box closed")
        self.assertLessEqual(counter.most_boxes, 1, "boxes on the screen at once")
        # The window works again.
        atspi.press(self.control(frame, facts.CLOSE_BUTTON))
        self.assert_exits_cleanly(program)


if __name__ == "__main__":
    harness.main()
