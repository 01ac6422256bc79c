"""The Windows downloads as a person uses them, under Wine on a virtual display: the installer
installed silently, its Start-menu shortcut started, the program removed again without a trace;
the zip unpacked and its program started. Runs inside a Wine prefix of its own
(tests/wine/with-wine-prefix.sh).

    test_windows.py --dist DIR --version VERSION
"""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import harness
from harness import facts
from harness.waiting import wait_until
from harness.xsession import XSession

OPTIONS = harness.OPTIONS


def prefix():
    return os.environ["WINEPREFIX"]


def files_named(pattern):
    """Every file or folder of the Wine prefix's C: drive whose name matches `pattern`."""
    found = []
    for folder, dirs, files in os.walk(os.path.join(prefix(), "drive_c")):
        found += [os.path.join(folder, n) for n in dirs + files if re.search(pattern, n, re.I)]
    return sorted(found)


def registry_lines(pattern):
    """The lines of the prefix's registry files that match `pattern`."""
    lines = []
    for name in ("user.reg", "system.reg", "userdef.reg"):
        path = os.path.join(prefix(), name)
        if os.path.exists(path):
            with open(path, errors="replace") as file:
                lines += [f"{name}: {line.rstrip()}" for line in file if re.search(pattern, line, re.I)]
    return lines


class WindowsDownloads(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.session = XSession()
        # Wine would copy the shortcut into the desktop's menu of whoever runs the tests; the
        # menu builder stays off and the home is the session's own.
        overrides = os.environ.get("WINEDLLOVERRIDES", "")
        cls.env = dict(cls.session.environment(), WINEPREFIX=prefix(), WINEDEBUG="-all",
                       HOME=cls.session.tmp,
                       WINEDLLOVERRIDES=";".join(filter(None, [overrides, "winemenubuilder.exe=d"])))

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.env, check=False)
        cls.session.close()

    def wine(self, *arguments, timeout=120):
        return subprocess.run(["wine", *arguments], env=self.env, capture_output=True,
                              text=True, timeout=timeout)

    def start(self, *arguments):
        return subprocess.Popen(["wine", *arguments], env=self.env, cwd=self.session.tmp,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_for_window_and_close(self):
        window = wait_until(lambda: self.session.managed_windows(facts.MAIN_CAPTION), 60)
        self.assertTrue(window, "the program's window did not appear")
        # Closed as a user does: with the keyboard focus in the window, Alt+S presses
        # "Schließen".
        self.session.activate(window[0])
        self.assertTrue(wait_until(lambda: self.session.focused_window() == window[0], 10),
                        "the window did not take the keyboard focus")
        self.session.key("alt+s")
        self.assertTrue(wait_until(lambda: not self.session.managed_windows(facts.MAIN_CAPTION),
                                   20), "the window did not close")

    def test_installer_installs_a_shortcut_that_starts_the_program_and_uninstalls_cleanly(self):
        msi = os.path.join(OPTIONS.dist, f"Demoprogramm-{OPTIONS.version}-win64.msi")
        before_files = set(files_named("demoprogramm"))
        self.assertEqual(registry_lines("demoprogramm"), [])
        result = self.wine("msiexec", "/i", msi, "/qn")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # For this user only: below the user's own folder, no administrator needed.
        exe = [p for p in files_named(r"^Demoprogramm\.exe$") if "users" in p.split(os.sep)]
        self.assertEqual(len(exe), 1, files_named("demoprogramm"))
        self.assertIn(os.path.join("AppData", "Local", "Programs", "Demoprogramm"), exe[0])
        self.assertTrue(os.path.exists(os.path.join(os.path.dirname(exe[0]), "LIZENZ.txt")))
        shortcut = [p for p in files_named(r"^Demoprogramm\.lnk$") if "Start Menu" in p]
        self.assertEqual(len(shortcut), 1, files_named(r"\.lnk$"))
        # Listed among the installed programs, with a way to remove it.
        self.assertTrue(any('"DisplayName"="Demoprogramm"' in line
                            for line in registry_lines("DisplayName")), registry_lines("demoprogramm"))

        program = self.start("start", "/wait", "/unix", shortcut[0])
        self.wait_for_window_and_close()
        program.wait(timeout=30)

        result = self.wine("msiexec", "/x", msi, "/qn")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=60)
        self.assertEqual(sorted(set(files_named("demoprogramm")) - before_files), [])
        self.assertEqual(files_named(r"^LIZENZ\.txt$"), [])
        self.assertEqual(registry_lines("demoprogramm"), [])

    def test_zip_unpacked_starts_the_program(self):
        archive = os.path.join(OPTIONS.dist, f"Demoprogramm-{OPTIONS.version}-win64.zip")
        folder = tempfile.mkdtemp(prefix="demoprogramm-zip-")
        try:
            with zipfile.ZipFile(archive) as unpacked:
                unpacked.extractall(folder)
            exe = os.path.join(folder, "Demoprogramm", "Demoprogramm.exe")
            program = self.start(exe)
            self.wait_for_window_and_close()
            self.assertEqual(program.wait(timeout=30), 0)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    harness.main("dist", "version", program=False)
