"""Additions to the end-to-end harness (tests/e2e/e2e_support.py) for the tests and tools that
need more than its standard display: a screen of any size and resolution, a session D-Bus with
the accessibility bus on it, and programs started with extra environment variables (a scale
factor, accessibility switched on).

Every wait polls with a deadline, as in the harness."""

import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import e2e_support as e2e  # noqa: E402


class Session(e2e.XSession):
    """The harness's Xvfb and openbox, on a screen of `width` x `height` pixels at `dpi`, with
    a session D-Bus and the AT-SPI accessibility bus when `accessibility` is set."""

    def __init__(self, width=e2e.SCREEN_WIDTH, height=e2e.SCREEN_HEIGHT, dpi=96,
                 accessibility=False):
        self.width, self.height, self.dpi = width, height, dpi
        self.bus = self.bus_launcher = None
        self.bus_address = None
        super().__init__()
        try:
            if accessibility:
                self._start_accessibility_bus()
        except BaseException:
            self.close()
            raise

    def _launch_xvfb(self):
        # As the harness launches it (which it retries when a server proves unreachable), with
        # this session's size and resolution.
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.tmp, "xvfb.log"), "ab")
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{self.width}x{self.height}x24", "-dpi", str(self.dpi), "-nolisten", "tcp"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        finally:
            os.close(write_end)
            log.close()
        self.display = ":" + read_line(read_end, 15, "Xvfb did not report a display number")

    def _start_accessibility_bus(self):
        read_end, write_end = os.pipe()
        env = self.environment()
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
            pass_fds=(write_end,), env=env, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.bus_address = read_line(read_end, 15, "dbus-daemon did not report its address")
        env = self.environment()
        log = open(os.path.join(self.tmp, "at-spi.log"), "wb")
        with log:
            self.bus_launcher = subprocess.Popen(
                ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                stdin=subprocess.DEVNULL, stdout=log, stderr=log)

        def bus_up():
            if self.bus_launcher.poll() is not None:
                raise RuntimeError("at-spi-bus-launcher ended early: " + self._log("at-spi.log"))
            return subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env,
                capture_output=True, timeout=10).returncode == 0
        if not e2e.wait_until(bus_up, timeout=15, interval=0.05):
            raise RuntimeError("the accessibility bus did not come up: " + self._log("at-spi.log"))

    def environment(self):
        """What a client of this display (and of its D-Bus, if any) runs with."""
        env = super().environment()
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def close(self):
        for process in (self.bus_launcher, self.bus):
            self._stop(process)
        super().close()


def read_line(fd, timeout, failure):
    """Reads one line that a starting server writes to the pipe `fd`, within `timeout` s."""
    data = b""
    deadline = time.monotonic() + timeout
    with os.fdopen(fd, "rb", buffering=0) as pipe:
        while not data.endswith(b"\n"):
            ready, _, _ = select.select([pipe], [], [], max(deadline - time.monotonic(), 0))
            chunk = pipe.read(256) if ready else b""
            if not chunk:
                raise RuntimeError(failure)
            data += chunk
    return data.decode().strip()
