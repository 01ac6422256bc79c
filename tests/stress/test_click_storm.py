"""A storm of clicks and key presses in random order over every control of the main window,
every box answered as it opens, in every way a person can; then the program is closed with its
"Schließen" button. It must never end early, every box must take the keyboard and go away when
answered, the program must end with exit code 0, and its resident memory after the storm must
be within 5 % of what it was after the first round over all buttons (a walk round the tab
order, then a click on every button).

The order is drawn from a seed that is printed; STRESS_SEED=<seed> repeats a run, and
STRESS_ACTIONS=<n> shortens one by hand."""

import collections
import itertools
import os
import sys
import time

import harness
from harness import storm
from harness.storm import inner_point
from harness.facts import BOXES_OF, CLOSE_BUTTON, GEOMETRY, INFORMATION_BUTTON, TAB_ORDER

ACTIONS = int(os.environ.get("STRESS_ACTIONS", "1000"))
MEMORY_TOLERANCE = 0.05

setUpModule, tearDownModule = harness.display_fixture()


def empty_point_of_group(rng, rect):
    """A point inside a chapter box below all its controls, on none of them."""
    left, top, width, height = rect
    return left + rng.randint(10, width - 10), top + height - rng.randint(6, 12)


# Places to click that are on no control: the window's own background.
BACKGROUND = [(8, 84, 640, 6), (16, 474, 400, 8), (16, 540, 620, 6)]

# Key presses and how often each is drawn; Alt+S and Alt+F4 would close the window and are
# never pressed, nor Space or Return while "Schließen" has the focus.
KEYS = {"Tab": 4, "shift+Tab": 3, "space": 4, "Return": 4, "alt+i": 1, "Escape": 1, "a": 1}


class ClickStormTest(harness.DisplayTestCase):

    def test_click_storm(self):
        seed, rng = storm.seeded("click storm", ACTIONS)
        answers = (rng.choice(harness.ANSWERS) for _ in itertools.count())
        controls = [name for name in GEOMETRY if name != CLOSE_BUTTON]
        keys, weights = zip(*KEYS.items())

        program = self.start_shown()
        boxes = harness.Boxes(self, program)
        focus = harness.Focus()
        answered = collections.Counter()
        done = collections.Counter()

        def click(name):
            rect = GEOMETRY[name]
            point = (empty_point_of_group(rng, rect) if name.startswith("GrpBox")
                     else inner_point(rng, rect))
            program.click_client(*point)
            focus.clicked(name)
            return BOXES_OF.get(name, [])

        def press(key):
            if key in ("space", "Return") and focus.button == CLOSE_BUTTON:
                key = "Tab"
            # When a box has just gone, the window manager hands the keyboard back to the main
            # window a moment later; a key sent before that reaches no window at all.
            harness.wait_until(lambda: self.session.focused_window() == program.main_window,
                               timeout=3)
            self.session.key(key)
            if key == "Tab":
                focus.tab(+1)
            elif key == "shift+Tab":
                focus.tab(-1)
            elif key == "alt+i":  # the mnemonic clicks the button and leaves the focus alone
                return BOXES_OF[INFORMATION_BUTTON]
            elif key in ("space", "Return"):
                return BOXES_OF[focus.button]
            return []

        recent = collections.deque(maxlen=6)

        def act(description, expected):
            recent.append(description)
            description = "; ".join(recent)
            answered.update(boxes.expect(expected, answers, what=f"{description} (seed {seed})"))
            if not program.running():
                self.fail(f"the program ended during {description} (exit code "
                          f"{program.process.returncode}, seed {seed}): {program.stderr()}")
            if not expected:
                self.assertIsNone(boxes.pending(),
                                  f"a box opened after {description} (seed {seed})")

        started = time.monotonic()
        # The first round: every button once, so that every kind of box has been shown. Qt draws
        # focus frames only once the keyboard has been used and keeps what it drew them with
        # (about 1.5 MiB that stays, however long the storm); a walk round the tab order first
        # lets the round show the window in both looks.
        for _ in TAB_ORDER:
            act("a Tab of the first round", press("Tab"))
        for name in BOXES_OF:
            act(f"the first click on {name}", click(name))
        time.sleep(0.5)
        memory_before = program.resident_kib()
        trace = []  # every hundred actions, for the report

        for number in range(1, ACTIONS + 1):
            if rng.random() < 0.6:
                name = rng.choice(controls)
                description = f"action {number}, a click on {name}"
                expected = click(name)
                done["click on " + name] += 1
            elif rng.random() < 0.1:
                x, y = inner_point(rng, rng.choice(BACKGROUND), margin=0)
                description = f"action {number}, a click on the background at {x},{y}"
                program.click_client(x, y)
                expected = []
                done["click on the background"] += 1
            else:
                key = rng.choices(keys, weights)[0]
                focused = focus.button
                expected = press(key)
                description = f"action {number}, the key {key} with {focused} focused"
                done["key " + key] += 1
            act(description, expected)
            if number % 100 == 0:
                trace.append(program.resident_kib())

        boxes.assert_none_opens()
        time.sleep(0.5)
        memory_after = program.resident_kib()
        print(f"click storm: {ACTIONS} actions in {time.monotonic() - started:.0f} s; "
              f"boxes answered: {dict(answered)}; resident memory {memory_before} KiB after the "
              f"first round, {memory_after} KiB after the storm", file=sys.stderr, flush=True)
        print(f"resident memory every 100 actions (KiB): {trace}", file=sys.stderr)
        print("actions: " + ", ".join(f"{what} {count}" for what, count in sorted(done.items())),
              file=sys.stderr, flush=True)

        change = (memory_after - memory_before) / memory_before
        # --check-memory no in the sanitizer build, whose AddressSanitizer keeps freed memory in
        # quarantine and reports leaks itself when the program ends.
        if {"yes": True, "no": False}[harness.OPTIONS.check_memory]:
            self.assertLessEqual(abs(change), MEMORY_TOLERANCE,
                                 f"resident memory went from {memory_before} KiB to "
                                 f"{memory_after} KiB ({change:+.1%}; seed {seed})")

        program.click_control(CLOSE_BUTTON)
        self.assert_exits_cleanly(program)
        self.assertEqual(program.stderr(), "", "messages on stderr")


if __name__ == "__main__":
    harness.main("check-memory")
