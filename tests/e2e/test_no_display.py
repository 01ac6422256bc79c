"""Started where there is no display to draw on, the program says so in one line and ends."""

import os
import re
import shutil
import subprocess
import tempfile

import harness
from harness.xsession import read_line, stop_process


def unused_display():
    """A display number no X server on this machine serves, neither through a socket file nor
    in the abstract namespace."""
    with open("/proc/net/unix") as file:
        sockets = file.read()
    for number in range(64999, 64900, -1):
        taken = (os.path.exists(f"/tmp/.X11-unix/X{number}")
                 or os.path.exists(f"/tmp/.X{number}-lock")
                 or re.search(rf"/tmp/\.X11-unix/X{number}\b", sockets))
        if not taken:
            return f":{number}"
    raise RuntimeError("no unused display number found")


class ServerWithCookie:
    """An X server that lets in only clients with its cookie, which the program is not given:
    Xlib then reports the refusal on stderr by itself."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="e2e-cookie-")
        authority = os.path.join(self.folder, "server.auth")
        subprocess.run(["xauth", "-f", authority, "add", ":0", "MIT-MAGIC-COOKIE-1",
                        os.urandom(16).hex()], check=True, capture_output=True, timeout=10)
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-auth", authority, "-nolisten", "tcp"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
        finally:
            os.close(write_end)
        try:
            self.display = ":" + read_line(read_end, 15, "Xvfb did not report a display number")
        except BaseException:
            self.close()
            raise

    def close(self):
        stop_process(self.process)
        shutil.rmtree(self.folder, ignore_errors=True)


server_with_cookie = None


def setUpModule():
    global server_with_cookie
    server_with_cookie = ServerWithCookie()


def tearDownModule():
    if server_with_cookie:
        server_with_cookie.close()


# Qt tries Wayland first where the session says it is one, and libwayland, like Xlib, reports
# a failed try on stderr by itself; none of that may come out.
MISSING_SOCKET = {"WAYLAND_DISPLAY": "wayland-that-does-not-exist"}

# Each case: the DISPLAY the program gets (a function that finds one, or None for none) and
# further environment variables (a value of None leaves the variable out).
CASES = {
    "display that does not exist": (unused_display, {}),
    "DISPLAY not set": (None, {}),
    "X server that wants a cookie": (lambda: server_with_cookie.display, {}),
    "WAYLAND_DISPLAY names a missing socket": (None, MISSING_SOCKET),
    "missing Wayland socket and X display": (unused_display, MISSING_SOCKET),
    "Wayland session without DISPLAY": (None, {"XDG_SESSION_TYPE": "wayland"}),
}
# Under Wine it is Wine's own X driver, not the program, that meets the server and has Xlib
# report the refusal.
LINUX_ONLY = {"X server that wants a cookie"}


class NoDisplayTest(harness.DisplayTestCase):

    def test_one_line_on_stderr_and_exit_code_1(self):
        windows = harness.wine.is_windows_program(self.options.exe)
        for case, (display, extra) in CASES.items():
            if windows and case in LINUX_ONLY:
                continue
            with self.subTest(case=case), tempfile.TemporaryDirectory() as folder:
                env = harness.program_environment(display() if display else None)
                env["XDG_RUNTIME_DIR"] = folder
                # No cookie from whoever runs the tests.
                env["XAUTHORITY"] = os.path.join(folder, "no-such-file")
                os.chmod(folder, 0o700)
                for name, value in extra.items():
                    if value is None:
                        env.pop(name, None)
                    else:
                        env[name] = value
                result = subprocess.run([*self.options.launcher, self.options.exe], env=env,
                                        cwd=folder, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=30)
                stderr = result.stderr.decode(errors="replace")
                # A negative code would be a signal, an abort with a core dump for instance.
                self.assertEqual(result.returncode, 1, "exit code; stderr: " + stderr)
                lines = stderr.splitlines()
                self.assertEqual(len(lines), 1, f"stderr: {stderr!r}")
                self.assertTrue(stderr.endswith("\n") and lines[0].strip(), repr(stderr))
                self.assertEqual(os.listdir(folder), [], "files left behind (a core dump?)")

    def test_the_line_names_the_program_and_says_why(self):
        """The same words on Linux and on Windows, after the program's file name."""
        with tempfile.TemporaryDirectory() as folder:
            env = harness.program_environment(None)
            env["XDG_RUNTIME_DIR"] = folder
            os.chmod(folder, 0o700)
            result = subprocess.run([*self.options.launcher, self.options.exe], env=env,
                                    cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
                                    timeout=30)
        stderr = result.stderr.decode(errors="replace")
        self.assertEqual(result.returncode, 1, "exit code; stderr: " + stderr)
        name = os.path.basename(self.options.exe)
        self.assertEqual(stderr.replace("\r\n", "\n"), f"{name}: {harness.facts.NO_DISPLAY}\n")


if __name__ == "__main__":
    harness.main()
