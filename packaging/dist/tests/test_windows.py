"""The Windows downloads as a person uses them, under Wine on a virtual display: the installer
installed silently for the user and for every user, its Start-menu shortcut started, the next
version installed over it and the older refused over that, the program removed again without a
trace;
the zip unpacked and its program started. Runs inside a Wine prefix of its own
(tests/wine/with-wine-prefix.sh).

    test_windows.py --dist DIR --version VERSION --next DIR

--next is the folder make_next_version.py wrote: the installer of the version after this one,
built from the same sources, for the upgrade.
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

    def msi(self, version=None):
        version = version or OPTIONS.version
        folder = OPTIONS.dist if version == OPTIONS.version else os.path.join(OPTIONS.next, "dist")
        return os.path.join(folder, f"Demoprogramm-{version}-win64.msi")

    def install(self, msi, *properties):
        result = self.wine("msiexec", "/i", msi, *properties, "/qn")
        # Registry and files as Wine writes them once its server has ended.
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=60)
        return result

    def uninstall_leaves_nothing(self, msi, before_files, *properties):
        result = self.wine("msiexec", "/x", msi, *properties, "/qn")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=60)
        self.assertEqual(sorted(set(files_named("demoprogramm")) - before_files), [])
        self.assertEqual(files_named(r"^LIZENZ\.txt$"), [])
        self.assertEqual(registry_lines("demoprogramm"), [])

    def uninstall_entries(self):
        """(key, DisplayVersion) of every entry among the installed programs named Demoprogramm."""
        entries = []
        for name in ("system.reg", "user.reg"):
            with open(os.path.join(prefix(), name), errors="replace") as file:
                for key, body in re.findall(r"^\[([^\]]*Uninstall[^\]]*)\][^\n]*\n(.*?)(?=^\[|\Z)",
                                            file.read(), re.M | re.S):
                    if '"DisplayName"="Demoprogramm"' in body:
                        version = re.search(r'^"DisplayVersion"="([^"]*)"', body, re.M)
                        entries.append((name, version.group(1) if version else None))
        return entries

    def test_for_the_user_alone_a_shortcut_that_starts_the_program_and_a_clean_uninstall(self):
        # Opened by a user, the package installs for that user alone (ALLUSERS=2 with
        # MSIINSTALLPERUSER=1). Wine follows the rule of Windows before 7 for such a package and
        # installs it for every user when the user is an administrator, as every Wine user is;
        # ALLUSERS="" is the context Windows chooses, said outright. (Windows then puts the
        # program into the user's own programs folder; Wine, which does not redirect Program
        # Files, leaves it there: test_files.py checks the tables that ask for it.)
        before_files = set(files_named("demoprogramm"))
        self.assertEqual(registry_lines("demoprogramm"), [])
        result = self.install(self.msi(), 'ALLUSERS=""')
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        exe = files_named(r"^Demoprogramm\.exe$")
        self.assertEqual(len(exe), 1, files_named("demoprogramm"))
        self.assertTrue(os.path.exists(os.path.join(os.path.dirname(exe[0]), "LIZENZ.txt")))
        # The program's own key is the user's (HKMU follows the context), none the computer's.
        keys = registry_lines(r"^\[Software\\\\(Wow6432Node\\\\)?Demoprogramm\]")
        self.assertEqual([line.split(":")[0] for line in keys], ["user.reg"], keys)
        shortcut = [p for p in files_named(r"^Demoprogramm\.lnk$") if "Start Menu" in p]
        self.assertEqual(len(shortcut), 1, files_named(r"\.lnk$"))
        self.assertIn(os.sep + "users" + os.sep, shortcut[0])
        # Listed among the installed programs, with a way to remove it.
        self.assertEqual(len(self.uninstall_entries()), 1, registry_lines("DisplayName"))

        program = self.start("start", "/wait", "/unix", shortcut[0])
        self.wait_for_window_and_close()
        program.wait(timeout=30)
        # Wine takes the context of the removal from ALLUSERS too, not from the installed
        # product as Windows does: it is told the same.
        self.uninstall_leaves_nothing(self.msi(), before_files, 'ALLUSERS=""')

    def test_for_every_user_with_allusers_1_into_program_files_and_a_clean_uninstall(self):
        before_files = set(files_named("demoprogramm"))
        result = self.install(self.msi(), "ALLUSERS=1")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        folder = os.path.join(prefix(), "drive_c", "Program Files", "Demoprogramm")
        self.assertEqual(sorted(os.listdir(folder)), ["Demoprogramm.exe", "LIZENZ.txt"])
        self.assertEqual(files_named(r"^Demoprogramm\.exe$"), [os.path.join(folder, "Demoprogramm.exe")])
        # The program's key is the computer's, in its 64-bit view; none is the user's.
        keys = registry_lines(r"^\[Software\\\\(Wow6432Node\\\\)?Demoprogramm\]")
        self.assertEqual(keys and [line.split("]")[0] for line in keys],
                         ["system.reg: [Software\\\\Demoprogramm"], keys)
        self.assertEqual([entry[0] for entry in self.uninstall_entries()], ["system.reg"])
        # Wine files the shortcut in the installing user's menu even so (test_files.py checks
        # that the package asks for the menu of all users); it starts the program.
        shortcut = [p for p in files_named(r"^Demoprogramm\.lnk$") if "Start Menu" in p]
        self.assertEqual(len(shortcut), 1, files_named(r"\.lnk$"))
        program = self.start("start", "/wait", "/unix", shortcut[0])
        self.wait_for_window_and_close()
        program.wait(timeout=30)
        self.uninstall_leaves_nothing(self.msi(), before_files)

    def test_a_newer_version_replaces_the_older_and_the_older_is_refused_over_it(self):
        import pefile

        with open(os.path.join(OPTIONS.next, "next-version.txt"), encoding="utf-8") as file:
            newer = file.read().strip()
        self.assertNotEqual(newer, OPTIONS.version)
        before_files = set(files_named("demoprogramm"))
        for version in (OPTIONS.version, newer):
            result = self.install(self.msi(version))
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # One program among the installed ones, the newer, with the newer's files.
        self.assertEqual(self.uninstall_entries(), [("system.reg", newer + ".0")])
        exe = files_named(r"^Demoprogramm\.exe$")
        self.assertEqual(len(exe), 1, exe)
        strings = {}
        for info in pefile.PE(exe[0]).FileInfo[0]:
            for table in getattr(info, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
        self.assertEqual(strings["ProductVersion"], newer)

        # The older over the newer: refused (ERROR_INSTALL_FAILURE, 1603, of which a Unix exit
        # status keeps the low byte), and the newer stays as it was.
        result = self.install(self.msi(OPTIONS.version))
        self.assertEqual(result.returncode, 1603 & 0xFF, result.stdout + result.stderr)
        self.assertEqual(self.uninstall_entries(), [("system.reg", newer + ".0")])
        self.uninstall_leaves_nothing(self.msi(newer), before_files)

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
    harness.main("dist", "version", "next", program=False)
