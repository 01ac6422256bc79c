"""Started with few descriptors allowed, the program either works, its window shown and closed
again with exit code 0, or says in its one line that it cannot start and exits with 1; it
neither crashes nor hangs. Where the hard limit leaves room, it raises its own soft limit and
works."""

import os
import resource
import subprocess
import tempfile

import harness
from harness import facts

setUpModule, tearDownModule = harness.display_fixture()

# Soft and hard limit on open descriptors, and whether the window must come up.
LIMITS = [
    (5, 5, False),
    (6, 6, False),
    (7, 7, False),
    (8, 8, False),
    (9, 9, False),
    (10, 10, False),
    (12, 12, False),
    (16, 16, False),
    (24, 24, False),
    (32, 32, False),
    (48, 48, False),
    (64, 64, True),
    (6, 64, True),
    (7, 1024, True),
    (9, 4096, True),
]
# Long enough for a start on a loaded machine, short enough to tell a hang.
TIMEOUT = 20


class DescriptorLimitTest(harness.DisplayTestCase):

    def run_limited(self, soft, hard, env):
        def limit():
            resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))
        folder = tempfile.mkdtemp(dir=self.session.tmp)
        stderr = os.path.join(self.options.logs, f"descriptors_{soft}_{hard}.stderr.txt")
        os.makedirs(self.options.logs, exist_ok=True)
        with open(stderr, "wb") as file:
            process = subprocess.Popen([*self.options.launcher, self.options.exe], env=env,
                                       cwd=folder, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=file, preexec_fn=limit)
        self.addCleanup(lambda: process.poll() is None and (process.kill(), process.wait()))
        return process, stderr, folder

    def test_works_or_says_so_in_one_line(self):
        env = self.session.environment()
        env["HOME"] = self.session.tmp
        # The line the program gives where it has no display at all.
        without_display = {key: value for key, value in env.items() if key != "DISPLAY"}
        refused = subprocess.run([*self.options.launcher, self.options.exe],
                                 env=without_display, cwd=self.session.tmp,
                                 stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        self.assertEqual(refused.returncode, 1)
        line = refused.stderr.decode(errors="replace")

        for soft, hard, must_show in LIMITS:
            with self.subTest(soft=soft, hard=hard):
                process, stderr_path, folder = self.run_limited(soft, hard, env)

                def outcome():
                    if process.poll() is not None:
                        return "ended"
                    windows = self.session.managed_windows(facts.MAIN_CAPTION, process.pid)
                    return windows[0] if windows else None
                result = harness.wait_until(outcome, TIMEOUT, interval=0.05)
                with open(stderr_path, errors="replace") as file:
                    said = file.read()
                if result is None:
                    self.fail(f"neither a window nor an end within {TIMEOUT} s; screen: "
                              + self.failure_screenshot(f"descriptors-{soft}-{hard}"))
                if result == "ended":
                    self.assertFalse(must_show, f"ended with {process.returncode}: {said!r}")
                    # A negative code is a signal: SIGTRAP from GLib, SIGABRT from Qt.
                    self.assertEqual(process.returncode, 1, f"exit code; stderr: {said!r}")
                    self.assertEqual(said, line)
                else:
                    self.session.activate(result)
                    self.session.key("alt+F4")
                    try:
                        code = process.wait(TIMEOUT)
                    except subprocess.TimeoutExpired:
                        self.fail(f"the window does not answer Alt+F4 within {TIMEOUT} s; "
                                  "screen: " + self.failure_screenshot(
                                      f"descriptors-{soft}-{hard}-hangs"))
                    self.assertEqual(code, 0, f"exit code; stderr: {said!r}")
                self.assertEqual(os.listdir(folder), [], "files left behind (a core dump?)")


if __name__ == "__main__":
    harness.main()
