"""What an outside test module needs around the session: the options CTest passes, a module's
display set up and torn down once, and a test case that starts programs and ends them after
each test, keeps screens of failures and checks windows as the user sees them."""

import argparse
import dataclasses
import os
import re
import shlex
import shutil
import sys
import tempfile
import time
import unittest

from . import facts
from .program import Program, StartFailure
from .waiting import wait_until
from .xsession import XSession


@dataclasses.dataclass
class Options:
    """What CTest passes on the command line (or, when run by hand, in the environment), and
    the module's own options as attributes of their own (see main)."""
    exe: str = ""
    out: str = ""  # where pictures, the program's stderr and screens of failures go
    info_author: str | None = None  # the build's author and contact, which the
    info_contact: str | None = None  # information text shows
    launcher: list = dataclasses.field(default_factory=list)  # such as ["wine"]
    module: str = "test"  # names the folders of this test's logs and failures

    @property
    def logs(self):
        return os.path.join(self.out, "logs", self.module)

    @property
    def failures(self):
        return os.path.join(self.out, "failures", self.module)

    def information_text(self):
        return facts.information_text(self.info_author, self.info_contact)

    def boxes_of(self, button):
        return facts.boxes_of(button, self.info_author, self.info_contact)


# The options of this run, filled in by main(): one object, which DisplayTestCase.options is too.
OPTIONS = Options()


def parse_options(argv=None, names=(), program=True):
    """Takes the options off the command line: with `program`, the harness's options for running
    the program; and a required --NAME VALUE for each of `names`. Returns the harness's options,
    the module's own as {NAME with "_" for "-": value}, and the rest of the command line."""
    env = os.environ
    argv = sys.argv if argv is None else argv
    parser = argparse.ArgumentParser(add_help=False)
    for name in names:
        parser.add_argument("--" + name, required=True)
    own = [name.replace("-", "_") for name in names]
    if not program:
        known, rest = parser.parse_known_args(argv[1:])
        return Options(), {name: getattr(known, name) for name in own}, rest
    parser.add_argument("--exe", default=env.get("DEMOPROGRAMM_EXE", ""))
    parser.add_argument("--out", default=env.get("DEMOPROGRAMM_E2E_OUT", ""))
    parser.add_argument("--info-author", default=env.get("DEMOPROGRAMM_INFO_AUTHOR"))
    parser.add_argument("--info-contact", default=env.get("DEMOPROGRAMM_INFO_CONTACT"))
    parser.add_argument("--launcher", type=shlex.split,
                        default=shlex.split(env.get("DEMOPROGRAMM_LAUNCHER", "")))
    # Names the folders of logs and failures: the CTest test's name, where one module serves
    # two tests, or else the module's.
    parser.add_argument("--test-name", default=os.path.splitext(os.path.basename(argv[0]))[0])
    known, rest = parser.parse_known_args(argv[1:])
    if not known.exe or not os.access(known.exe, os.X_OK):
        sys.exit(f"no executable program given (--exe or DEMOPROGRAMM_EXE): {known.exe!r}")
    options = Options(exe=os.path.abspath(known.exe),
                      out=os.path.abspath(known.out or tempfile.mkdtemp(prefix="e2e-out-")),
                      info_author=known.info_author, info_contact=known.info_contact,
                      launcher=known.launcher,
                      module=known.test_name)
    return options, {name: getattr(known, name) for name in own}, rest


def main(*names, program=True):
    """The one way a test module takes its options: reads the command line into OPTIONS (with
    `program`, the harness's options for running the program; and a required --NAME VALUE for
    each of `names`, the module's own, as the attribute NAME with "_" for "-") and runs the
    calling module's tests with the rest:  harness.main("dist", "version", program=False)"""
    options, own, rest = parse_options(names=names, program=program)
    vars(OPTIONS).update(vars(options))
    vars(OPTIONS).update(own)
    if program:
        # The program's stderr and the screens of failures, in folders of this module's own
        # that start empty on each run.
        for folder in (OPTIONS.logs, OPTIONS.failures):
            shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(OPTIONS.logs)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


def display_fixture(**session_options):
    """setUpModule and tearDownModule for a module whose tests share one display, an XSession
    made with these options:  setUpModule, tearDownModule = display_fixture()"""
    def set_up():
        DisplayTestCase.session = XSession(**session_options)

    def tear_down():
        if DisplayTestCase.session:
            DisplayTestCase.session.close()
            DisplayTestCase.session = None
    return set_up, tear_down


def safe_label(text):
    return re.sub(r"[^A-Za-z0-9_.+-]+", "_", text)


class DisplayTestCase(unittest.TestCase):
    """Tests on the module's display; every program a test starts is ended after it."""

    session = None  # set by display_fixture's setUpModule
    options = OPTIONS  # filled in by main()

    @classmethod
    def launch(cls, name, exe=None, env=None):
        """Starts the program (or `exe`) on the module's display with the options' launcher,
        its stderr in the module's logs under `name`; the caller ends it."""
        stderr = os.path.join(cls.options.logs, safe_label(name) + ".stderr.txt")
        return Program(cls.session, exe or cls.options.exe, stderr,
                       launcher=cls.options.launcher, env=env)

    def start(self, exe=None, name=None, env=None):
        """Starts the program for this test, which ends it afterwards."""
        program = self.launch(self.id().split(".", 1)[-1] + ("." + name if name else ""),
                              exe, env)
        self.addCleanup(program.kill)
        return program

    def start_shown(self, exe=None, name=None, env=None, timeout=10):
        program = self.start(exe, name, env)
        try:
            program.wait_main_window(timeout)
        except StartFailure:
            # Wine's failure, not the program's: tried once more, as tests/wine/wine-run.sh does.
            program = self.start(exe, name, env)
            program.wait_main_window(timeout)
        return program

    def assert_exits_cleanly(self, program, timeout=10):
        code = program.wait_exit(timeout)
        if code is None:
            self.fail(f"the program still runs {timeout} s later; screen: "
                      + self.failure_screenshot("still-running"))
        self.assertEqual(code, 0, "exit code; stderr: " + program.stderr())

    def failure_screenshot(self, what):
        """Keeps the screen as it was when something went wrong; returns the file."""
        os.makedirs(self.options.failures, exist_ok=True)
        label = safe_label(f"{self.id().split('.', 1)[-1]}.{what}")
        path = os.path.join(self.options.failures, f"{label}.{time.monotonic_ns()}.png")
        self.session.screenshot(path)
        return path

    def assert_outer_size(self, program, window, size):
        """The window's outer size, frame included. The window may be sized a second time
        once its frame is known."""
        wait_until(lambda: program.outer_rect(window)[2:] == size, timeout=5)
        outer = program.outer_rect(window)
        if outer[2:] != size:
            self.fail(f"outer rectangle {outer}, frame included, is not {size[0]} x {size[1]}; "
                      f"screen: {self.failure_screenshot('size')}")

    def assert_centred_on_screen(self, program, window):
        """The window's outer rectangle, frame included, is centred on the screen (to a pixel
        for rounding). The window may be placed a second time once its frame is known."""
        width, height = self.session.width, self.session.height

        def offset():
            x, y, w, h = program.outer_rect(window)
            return (x - (width - w) / 2, y - (height - h) / 2)
        wait_until(lambda: max(map(abs, offset())) <= 1, timeout=5)
        dx, dy = offset()
        if max(abs(dx), abs(dy)) > 1:
            self.fail(f"outer rectangle {program.outer_rect(window)} is {dx:+} px, "
                      f"{dy:+} px off the centre; screen: {self.failure_screenshot('centring')}")

    def assert_stays_running(self, program, quiet=0.5):
        """The program neither ends nor loses its main window within `quiet` seconds."""
        code = program.wait_exit(quiet)
        self.assertIsNone(code, f"the program ended with {code}")
        self.assertEqual(program.windows(facts.MAIN_CAPTION), [program.main_window])
