"""Started where there is no display to draw on, the program says so in one line and ends."""

import os
import re
import subprocess
import tempfile

import harness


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


# Each case: the DISPLAY the program gets (a function that finds one, or None for none) and
# further environment variables (a value of None leaves the variable out).
CASES = {
    "display that does not exist": (unused_display, {}),
    "DISPLAY not set": (None, {}),
}


class NoDisplayTest(harness.DisplayTestCase):

    def test_one_line_on_stderr_and_exit_code_1(self):
        for case, (display, extra) in CASES.items():
            with self.subTest(case=case), tempfile.TemporaryDirectory() as folder:
                env = harness.program_environment(display() if display else None)
                env["XDG_RUNTIME_DIR"] = folder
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


if __name__ == "__main__":
    harness.main()
