"""The harness of the outside tests: a private X session (harness.xsession), the program run
on it (harness.program), its boxes (harness.boxes), Wine (harness.wine), its accessibility tree
(harness.atspi, imported by a module once its buses are known), the test case and
options of a test module (harness.testing), and the facts of the window that every outside
test checks (harness.facts)."""

from . import facts, wine
from .focus import Focus
from .boxes import ANSWERS, BoxCounter, Boxes, parse_copied_box
from .program import Program
from .testing import OPTIONS, DisplayTestCase, Options, display_fixture, main, parse_options
from .waiting import wait_until
from .xsession import SCREEN_HEIGHT, SCREEN_WIDTH, XSession, program_environment

__all__ = ["ANSWERS", "OPTIONS", "BoxCounter", "Boxes", "DisplayTestCase", "Focus", "Options",
           "Program", "SCREEN_HEIGHT", "SCREEN_WIDTH", "XSession", "display_fixture", "facts", "main",
           "parse_copied_box", "parse_options", "program_environment", "wait_until", "wine"]
