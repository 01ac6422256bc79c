"""A key typed right after the key that answers the last box of a round is not lost: once the
box is gone it goes to the main window, as a quick typist expects."""

import harness
from harness import facts

setUpModule, tearDownModule = harness.display_fixture()

# How long after the answering key the next one is typed, in seconds: at once, and at the
# pace of xdotool's typing.
DELAYS = (0.0, harness.xsession.KEY_DELAY)


class TypedAheadTest(harness.DisplayTestCase):

    def open_information(self, program, boxes):
        self.session.key("alt+i")
        box = boxes.wait(what="Alt+I")
        self.assertEqual(self.session.window_name(box), facts.INFORMATION.caption)
        return box

    def test_a_mnemonic_typed_ahead_opens_its_box(self):
        for delay in DELAYS:
            with self.subTest(delay=delay):
                program = self.start_shown(name=f"mnemonic {delay}")
                boxes = harness.Boxes(self, program)
                box = self.open_information(program, boxes)
                self.session.key("Return", "alt+i", delay=delay)
                self.assertTrue(boxes.gone(box), "Enter did not answer the box")
                again = boxes.wait(what="Alt+I typed right after Enter")
                self.assertEqual(self.session.window_name(again), facts.INFORMATION.caption)
                boxes.answer(again, "Escape")
                boxes.assert_none_opens()
                program.kill()

    def last_box_of_the_first_round(self, boxes):
        """Presses the first button of the tab order, which has the focus at the start and keeps
        it while its boxes come and go, and answers its boxes up to the last, which it
        returns."""
        first_button = facts.TAB_ORDER[0]
        self.session.key("space")
        box = boxes.wait(what=f"Space on {first_button}")
        for _ in facts.BOXES_OF[first_button][1:]:
            boxes.answer(box, "Enter")
            box = boxes.wait(what="the round's next box")
        return box

    def test_a_return_typed_ahead_presses_the_focused_button_again(self):
        # Return on the first button, then Return for each of its boxes and one more: that one,
        # typed right after the key that answers the last box, presses the button again.
        first_button = facts.TAB_ORDER[0]
        for delay in DELAYS:
            with self.subTest(delay=delay):
                program = self.start_shown(name=f"return {delay}")
                boxes = harness.Boxes(self, program)
                last = self.last_box_of_the_first_round(boxes)
                self.session.key("Return", "Return", delay=delay)
                self.assertTrue(boxes.gone(last), "Enter did not answer the box")
                again = boxes.wait(what="Return typed right after Enter")
                self.assertEqual(boxes.copied(again)[1], facts.BOXES_OF[first_button][0].text)
                program.kill()

    def test_a_tab_typed_ahead_moves_the_focus(self):
        # A Tab typed right after the key that answers the last box of the first button's round
        # moves the focus on, and Space then presses the second button.
        second_button = facts.TAB_ORDER[1]
        for delay in DELAYS:
            with self.subTest(delay=delay):
                program = self.start_shown(name=f"tab {delay}")
                boxes = harness.Boxes(self, program)
                last = self.last_box_of_the_first_round(boxes)
                self.session.key("Return", "Tab", delay=delay)
                self.assertTrue(boxes.gone(last), "Enter did not answer the box")
                self.assertTrue(harness.wait_until(
                    lambda: self.session.focused_window() == program.main_window, timeout=3),
                    "the main window did not get the keyboard back")
                # Nothing of the program's stays on the screen beside the main window, not
                # even a window no window manager handles.
                self.assertEqual(self.session.windows_on_screen(program.pid),
                                 [program.main_window])
                self.session.key("space")
                box = boxes.wait(what="Space after the typed-ahead Tab")
                self.assertEqual(boxes.copied(box)[1], facts.BOXES_OF[second_button][0].text,
                                 "Space pressed another button than the second of the tab order")
                program.kill()

if __name__ == "__main__":
    harness.main()
