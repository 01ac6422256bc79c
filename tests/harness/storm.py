"""What the random storms share: a seed that is printed so that a run can be repeated, and
points drawn inside a control."""

import os
import random
import sys


def seeded(what, actions):
    """The seed from STRESS_SEED, or a fresh one, said on stderr; returns it and a random
    source drawn from it."""
    seed = int(os.environ.get("STRESS_SEED") or random.SystemRandom().randrange(2 ** 32))
    print(f"\n{what}: seed {seed} (STRESS_SEED={seed} repeats it), {actions} actions",
          file=sys.stderr, flush=True)
    return seed, random.Random(seed)


def inner_point(rng, rect, margin=0.2):
    """A point inside `rect` (left, top, width, height), away from its edges by `margin` of
    its size."""
    left, top, width, height = rect
    return (left + int(width * rng.uniform(margin, 1 - margin)),
            top + int(height * rng.uniform(margin, 1 - margin)))
