"""A storm that does not wait for the boxes: clicks on the main window's controls and key
presses in random order, a few milliseconds apart, whether a box is open or not, while the X
server's mapping of the program's windows is followed. However the input falls, there must
never be more than one box on the screen at once; afterwards the program still runs, every box
can be answered and the program ends with exit code 0 through its "Schließen" button.

The storm that answers each box before its next action (test_click_storm) cannot see this: it
never gives the program a second handler to start while a box is open.

The order is drawn from a seed that is printed; STRESS_SEED=<seed> repeats a run, and
STRESS_ACTIONS=<n> changes the count by hand. The run is bounded: it stops drawing actions
after STORM_SECONDS whatever the count."""

import collections
import os
import sys
import time

import harness
from harness import storm
from harness.storm import inner_point
from harness.facts import CLOSE_BUTTON, GEOMETRY, INFORMATION_BUTTON

ACTIONS = int(os.environ.get("STRESS_ACTIONS", "2500"))
STORM_SECONDS = 120

setUpModule, tearDownModule = harness.display_fixture()

# Every control but "Schließen", which would end the storm.
CONTROLS = [name for name in GEOMETRY if name != CLOSE_BUTTON]

# Keys and how often each is drawn. None of them can reach "Schließen": Tab is never pressed, so
# the focus stays on a demonstration button (the first one, or the last one clicked); Return and
# Space click that button or answer a box, Escape answers a box, Alt+I opens the information.
KEYS = {"Return": 4, "space": 3, "Escape": 3, "alt+i": 1}


class BoxStormTest(harness.DisplayTestCase):

    def test_never_two_boxes_at_once(self):
        seed, rng = storm.seeded("box storm", ACTIONS)
        keys, weights = zip(*KEYS.items())
        program = self.start_shown()
        main_frame = self.session.frame_window(program.main_window)
        boxes = harness.Boxes(self, program)
        done = collections.Counter()

        started = time.monotonic()
        with harness.BoxCounter(program) as counter:
            for number in range(1, ACTIONS + 1):
                if time.monotonic() - started > STORM_SECONDS:
                    break
                if rng.random() < 0.5:
                    name = rng.choice(CONTROLS)
                    x, y = program.client_point(*inner_point(rng, GEOMETRY[name]))
                    # While openbox minimises the window (which a click on a box's title bar
                    # can do), it draws it sliding off the screen for a moment.
                    if not (0 <= x < self.session.width and 0 <= y < self.session.height):
                        done["click left out: the window slides off the screen"] += 1
                        continue
                    self.session.move_pointer(x, y)
                    # A box may lie over the control; a click there could reach the box's
                    # title bar and minimise or roll it up, which is the window manager's
                    # doing, not the program's. A box that appears between this look and the
                    # click is restored below.
                    if self.session.window_at_pointer() != main_frame:
                        done["click left out: a box lies there"] += 1
                        continue
                    self.session.press_button()
                    done["click on " + ("a button" if name.startswith(("Btn", INFORMATION_BUTTON))
                                        else "another control")] += 1
                else:
                    key = rng.choices(keys, weights)[0]
                    self.session.key(key)
                    done["key " + key] += 1
                time.sleep(rng.uniform(0, 0.02))
                if counter.most_boxes > 1 or not program.running():
                    break
            took = time.monotonic() - started
            # Every box that is still to come is answered, one at a time; one that a click
            # minimised or rolled up is brought back first, as a person would.
            def waiting():
                return [window for window in program.windows() if window != program.main_window]
            for _ in range(200):
                shown = harness.wait_until(lambda: waiting() or not program.running(), 1.5)
                if not shown or not program.running():
                    break
                box = shown[-1]
                if not self.session.viewable(box) or self.session.focused_window() != box:
                    done["box brought back"] += 1
                    self.session.activate(box)
                    harness.wait_until(lambda: self.session.focused_window() == box, 3)
                self.session.key("Escape")
                boxes.gone(box)
        print(f"box storm: {number} actions in {took:.0f} s, {len(counter.mapped)} boxes; "
              + ", ".join(f"{what} {count}" for what, count in sorted(done.items())),
              file=sys.stderr, flush=True)

        self.assertLessEqual(counter.most_boxes, 1,
                             f"{counter.most_boxes} boxes on the screen at once by action "
                             f"{number} (seed {seed})")
        self.assertTrue(counter.mapped, "the storm opened no box: the counter saw nothing")
        self.assertTrue(program.running(), f"the program ended during the storm (exit code "
                        f"{program.process.returncode}, seed {seed}): {program.stderr()}")
        self.assertEqual(boxes.open(), [], "a box stays open")
        program.click_control(CLOSE_BUTTON)
        self.assert_exits_cleanly(program)
        self.assertEqual(program.stderr(), "", "messages on stderr")


if __name__ == "__main__":
    harness.main()
