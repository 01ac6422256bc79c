"""The Debian package that dpkg-buildpackage built: its control data, its files, and a real
`dpkg -i` into a clean root whose installed program is then started on a virtual display.

The clean root is a fresh folder with its own dpkg database that lists the packages installed on
this machine (their files stay where they are). So dpkg checks the package's dependencies
against real Debian packages and unpacks it into an otherwise empty tree, without the weight of
a chroot built by debootstrap; the program started from that tree loads this machine's
libraries, which the dependency checks below tie to the package's Depends."""

import os
import re
import shutil
import tempfile
import unittest

import harness
from harness import facts

import package_support as support
from package_support import OPTIONS

session = None


def setUpModule():
    global session
    # The program's stderr goes next to the package.
    OPTIONS.out, OPTIONS.module = OPTIONS.deb_dir, "package"
    session = harness.DisplayTestCase.session = harness.XSession()


def tearDownModule():
    if session:
        session.close()


def clean_root(without=()):
    """A new root folder whose dpkg database holds this machine's installed packages, less
    those in `without`."""
    root = tempfile.mkdtemp(prefix="deb-root-")
    admin = os.path.join(root, "var", "lib", "dpkg")
    for folder in ("info", "updates", "triggers"):
        os.makedirs(os.path.join(admin, folder))
    with open("/var/lib/dpkg/status", encoding="utf-8") as file:
        stanzas = [stanza for stanza in file.read().split("\n\n") if stanza.strip()]
    kept = [stanza for stanza in stanzas
            if re.search(r"^Package: (\S+)", stanza, re.MULTILINE).group(1) not in without]
    with open(os.path.join(admin, "status"), "w", encoding="utf-8") as file:
        file.write("\n\n".join(kept) + "\n")
    open(os.path.join(admin, "available"), "w").close()
    # Empty file lists: the packages' files are not in this root, and dpkg need not warn so.
    for stanza in kept:
        name = re.search(r"^Package: (\S+)", stanza, re.MULTILINE).group(1)
        architecture = re.search(r"^Architecture: (\S+)", stanza, re.MULTILINE)
        suffix = f":{architecture.group(1)}" if architecture and re.search(
            r"^Multi-Arch: same", stanza, re.MULTILINE) else ""
        open(os.path.join(admin, "info", f"{name}{suffix}.list"), "w").close()
    return root


class PackageContents(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.deb = support.the_deb()
        cls.tmp = tempfile.mkdtemp(prefix="deb-contents-")
        support.run("dpkg-deb", "-x", cls.deb, cls.tmp)
        cls.binary = os.path.join(cls.tmp, "usr", "bin", OPTIONS.executable)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_control_names_the_program_its_version_and_this_architecture(self):
        architecture = support.run("dpkg", "--print-architecture").stdout.strip()
        self.assertEqual(support.deb_field(self.deb, "Package"), "demoprogramm")
        self.assertEqual(support.deb_field(self.deb, "Version"), OPTIONS.version)
        self.assertEqual(support.deb_field(self.deb, "Architecture"), architecture)
        self.assertEqual(os.path.basename(self.deb),
                         f"demoprogramm_{OPTIONS.version}_{architecture}.deb")
        self.assertTrue(support.deb_field(self.deb, "Maintainer"))
        self.assertTrue(support.deb_field(self.deb, "Description"))

    def test_holds_exactly_the_installed_files_under_usr(self):
        self.assertEqual(support.files_under(self.tmp),
                         {"usr/" + name for name in
                          support.expected_files(OPTIONS.app_id, OPTIONS.executable)})

    def test_depends_on_the_package_of_every_linked_library(self):
        depends = support.deb_field(self.deb, "Depends")
        names = support.depends_names(depends)
        libraries = support.needed_libraries(self.binary)
        self.assertIn("libQt6Widgets.so.6", libraries)
        for library in libraries:
            with self.subTest(library=library):
                self.assertIn(support.owning_package(library, self.binary), names,
                              f"Depends: {depends}")
        # dpkg-shlibdeps writes the lowest version that has the symbols used.
        self.assertRegex(depends, r"libqt6widgets6 \(>= 6[^)]*\)")

    def test_depends_on_the_liberation_fonts_that_stand_in_for_arial(self):
        self.assertIn("fonts-liberation",
                      support.depends_names(support.deb_field(self.deb, "Depends")))

    def test_recommends_qts_wayland_platform(self):
        self.assertIn("qt6-wayland",
                      support.depends_names(support.deb_field(self.deb, "Recommends")))

    def test_program_is_stripped_and_refers_to_no_build_folder(self):
        self.assertNotIn("not stripped", support.run("file", self.binary).stdout)
        dynamic = support.run("readelf", "-d", self.binary).stdout
        self.assertNotRegex(dynamic, r"R(UN)?PATH", "the program finds its libraries itself")
        with open(self.binary, "rb") as file:
            self.assertNotIn(os.path.abspath(OPTIONS.build_dir).encode(), file.read())


class CleanRootInstall(harness.DisplayTestCase):

    def install(self, root):
        return support.run("dpkg", f"--root={root}", "--install", support.the_deb(), check=False)

    def test_dpkg_installs_it_and_the_installed_program_opens_its_window_and_ends_cleanly(self):
        root = clean_root()
        self.addCleanup(shutil.rmtree, root, True)
        result = self.install(root)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        status = support.run("dpkg", f"--root={root}", "--status", "demoprogramm").stdout
        self.assertIn("Status: install ok installed", status)
        self.assertEqual({name for name in support.files_under(root)
                          if not name.startswith("var/lib/dpkg/")},
                         {"usr/" + name for name in
                          support.expected_files(OPTIONS.app_id, OPTIONS.executable)})

        program = self.start_shown(os.path.join(root, "usr", "bin", OPTIONS.executable))
        window = program.main_window
        self.assertEqual(session.window_name(window), facts.MAIN_CAPTION)
        # The menu entry's StartupWMClass matches this.
        self.assertIn(OPTIONS.executable, session.window_class(window))
        session.activate(window)
        session.key("alt+F4")
        self.assert_exits_cleanly(program)
        self.assertEqual(program.stderr(), "")

    def test_dpkg_refuses_to_configure_it_without_fonts_liberation(self):
        root = clean_root(without={"fonts-liberation"})
        self.addCleanup(shutil.rmtree, root, True)
        result = self.install(root)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("depends on fonts-liberation", result.stdout + result.stderr)
        status = support.run("dpkg", f"--root={root}", "--status", "demoprogramm").stdout
        self.assertNotIn("Status: install ok installed", status)


if __name__ == "__main__":
    harness.main(*support.PROGRAM_OPTIONS, "deb-dir", program=False)
