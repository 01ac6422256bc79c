"""Started where there is no display to draw on, the program says so in one line and ends."""

import os
import re
import select
import subprocess
import tempfile
import time
import unittest

import e2e_support as e2e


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
    """An X server that lets in only clients with its cookie, which the program is not given."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="e2e-cookie-")
        authority = os.path.join(self.folder, "server.auth")
        subprocess.run(["xauth", "-f", authority, "add", ":0", "MIT-MAGIC-COOKIE-1",
                        os.urandom(16).hex()], check=True, capture_output=True, timeout=10)
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-auth", authority, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        with os.fdopen(read_end, "rb", buffering=0) as pipe:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                if select.select([pipe], [], [], max(deadline - time.monotonic(), 0))[0]:
                    chunk = pipe.read(16)
                    if not chunk:
                        break
                    number += chunk
        if not number.endswith(b"\n"):
            self.close()
            raise RuntimeError("Xvfb did not report a display number")
        self.display = ":" + number.decode().strip()

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        subprocess.run(["rm", "-rf", self.folder], check=False)


class NoDisplayTest(unittest.TestCase):

    def test_one_line_on_stderr_and_exit_code_1(self):
        server = ServerWithCookie()
        self.addCleanup(server.close)
        # Each case: the display, and what else the environment holds. Qt tries Wayland first
        # where the session says it is one, and both Xlib and libwayland report a failed try on
        # stderr themselves; none of that may come out.
        missing_socket = {"WAYLAND_DISPLAY": "wayland-that-does-not-exist"}
        cases = {
            "display that does not exist": (unused_display(), {}),
            "DISPLAY not set": (None, {}),
            "X server that wants a cookie": (server.display, {}),
            "WAYLAND_DISPLAY names a missing socket": (None, missing_socket),
            "missing Wayland socket and X display": (unused_display(), missing_socket),
            "Wayland session without DISPLAY": (None, {"XDG_SESSION_TYPE": "wayland"}),
        }
        if e2e.windows_program():
            # Under Wine it is Wine's own X driver, not the program, that meets the server and
            # has Xlib report the refusal.
            del cases["X server that wants a cookie"]
        for case, (display, extra) in cases.items():
            with self.subTest(case=case), tempfile.TemporaryDirectory() as folder:
                env = e2e.program_environment(display)
                # No cookie from whoever runs the tests.
                env.update(extra, XDG_RUNTIME_DIR=folder,
                           XAUTHORITY=os.path.join(folder, "no-such-file"))
                os.chmod(folder, 0o700)
                result = subprocess.run(e2e.command(e2e.Options.exe), env=env, cwd=folder,
                                        stdin=subprocess.DEVNULL, capture_output=True,
                                        timeout=30)
                stderr = result.stderr.decode(errors="replace")
                # A negative code would be a signal, an abort with a core dump for instance.
                self.assertEqual(result.returncode, 1, "exit code; stderr: " + stderr)
                lines = stderr.splitlines()
                self.assertEqual(len(lines), 1, f"stderr: {stderr!r}")
                self.assertTrue(stderr.endswith("\n") and lines[0].strip(), repr(stderr))
                self.assertEqual(os.listdir(folder), [], "files left behind (a core dump?)")


if __name__ == "__main__":
    e2e.main()
