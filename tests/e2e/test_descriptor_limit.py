"""Started with few descriptors allowed, the program either works, its window shown and closed
again with exit code 0, or says in its one line that too few open files are allowed, with the
limit it found, and exits with 1; it neither crashes nor hangs. Where the hard limit leaves room,
it raises its own soft limit and works."""

import os
import re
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
# The descriptors the program is started with: stdin, stdout and stderr.
INHERITED = 3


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

    def refusal(self, limit):
        """The line the program must write where too few of `limit` descriptors are free, as a
        pattern whose one group is the number it found free."""
        text = f"{os.path.basename(self.options.exe)}: " + facts.TOO_FEW_DESCRIPTORS.replace(
            "{limit}", str(limit))
        return re.escape(text).replace(re.escape("{free}"), r"(\d+)") + "\n"

    def test_works_or_says_so_in_one_line(self):
        env = self.session.environment()
        env["HOME"] = self.session.tmp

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
                    # The soft limit was raised to the hard one, which is below 1024 here.
                    found = re.fullmatch(self.refusal(hard), said)
                    self.assertIsNotNone(found, f"stderr: {said!r}")
                    self.assertEqual(int(found.group(1)), hard - INHERITED, f"stderr: {said!r}")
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
