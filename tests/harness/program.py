"""One run of the program on a session's display: started, watched, stopped."""

import os
import subprocess

from . import facts, wine
from .waiting import wait_until


class StartFailure(AssertionError):
    """Wine ended the program before it ran (harness.wine.failed_to_start)."""


class Program:
    """The executable `exe` started on `session` through `launcher` (such as ["wine"]), its
    stderr written to `stderr_path`; `env` adds to the session's environment."""

    def __init__(self, session, exe, stderr_path, launcher=(), env=None):
        self.session = session
        self.exe = exe
        self.stderr_path = stderr_path
        self.windows_program = wine.is_windows_program(exe)
        environment = session.environment()
        # A home of its own keeps the settings of whoever runs the tests out of the program.
        environment["HOME"] = session.tmp
        environment.update(env or {})
        os.makedirs(os.path.dirname(stderr_path) or ".", exist_ok=True)
        with open(stderr_path, "wb") as stderr:
            self.process = subprocess.Popen([*launcher, exe], env=environment, cwd=session.tmp,
                                            stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=stderr)
        self.pid = self.process.pid
        self.main_window = None

    def stderr(self):
        with open(self.stderr_path, errors="replace") as file:
            return file.read()

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.running():
            self.process.kill()
            self.process.wait()

    def resident_kib(self):
        """The process's resident set as /proc/PID/status gives it."""
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise AssertionError(f"no VmRSS for process {self.pid}")

    def windows(self, caption=None):
        return self.session.managed_windows(caption, self.pid)

    def wait_main_window(self, timeout=10):
        """Waits for the main window, for its frame to hold still and for it to have the
        keyboard; returns the window."""
        def shown():
            if not self.running():
                if wine.failed_to_start(self):
                    raise StartFailure(f"Wine ended the program with {self.process.returncode} "
                                       "before it ran")
                raise AssertionError(f"program ended early with {self.process.returncode}: "
                                     + self.stderr())
            windows = self.windows(facts.MAIN_CAPTION)
            return windows[0] if len(windows) == 1 else None
        window = wait_until(shown, timeout)
        if not window:
            raise AssertionError(f"no main window within {timeout} s: " + self.stderr())
        self.main_window = window
        # The program places the window a second time once the frame is known.
        last = [None]

        def settled():
            rect = self.session.outer_rect(window)
            stable, last[0] = rect == last[0], rect
            return stable and self.session.focused_window() == window
        wait_until(settled, timeout=5, interval=0.1)
        return window

    def outer_rect(self, window):
        """The outer rectangle the program gave its window: x, y, width, height. That is the
        window manager's frame, except under Wine: there the window manager frames the client
        area in place of Windows' own frame, which the program sized and placed; so Windows'
        frame is put back around the client area."""
        if not self.windows_program:
            return self.session.outer_rect(window)
        x, y, width, height = self.session.client_rect(window)
        left, right, top, bottom = wine.windows_frame()
        return x - left, y - top, width + left + right, height + top + bottom

    def client_point(self, x, y, scale=1):
        """A point given in the main window's client coordinates at 96 dpi, on the screen
        (where the program is scaled by `scale`)."""
        left, top, _, _ = self.session.client_rect(self.main_window)
        return left + round(x * scale), top + round(y * scale)

    def click_client(self, x, y, scale=1):
        self.session.click(*self.client_point(x, y, scale))

    def control_point(self, name, scale=1):
        """The centre of a control of the main window, on the screen."""
        return self.client_point(*facts.centre(name), scale=scale)

    def click_control(self, name, scale=1):
        self.session.click(*self.control_point(name, scale))
