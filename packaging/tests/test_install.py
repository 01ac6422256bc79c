"""`cmake --install` of the build: which files land where, the menu entry and AppStream file
as the freedesktop tools judge them, and the icons pixel by pixel against the program's own
icon."""

import configparser
import os
import re
import shlex
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import harness

import package_support as support
from package_support import DRAWN_SIZES, ENLARGED_SIZES, ICON_SIZES, OPTIONS


def install(prefix, destdir=None):
    env = dict(os.environ)
    env.pop("DESTDIR", None)
    if destdir:
        env["DESTDIR"] = destdir
    support.run("cmake", "--install", OPTIONS.build_dir, "--prefix", prefix, env=env)


class InstallTree(unittest.TestCase):
    """One installation with DESTDIR, as a package build makes it, checked in detail."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="install-tree-")
        install("/usr", destdir=cls.tmp)
        cls.root = cls.tmp
        cls.prefix = os.path.join(cls.tmp, "usr")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def desktop_file(self):
        return self.path(f"share/applications/{OPTIONS.app_id}.desktop")

    def metainfo_file(self):
        return self.path(f"share/metainfo/{OPTIONS.app_id}.metainfo.xml")

    def desktop_entry(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str  # keys are case-sensitive
        with open(self.desktop_file(), encoding="utf-8") as file:
            parser.read_file(file)
        return parser["Desktop Entry"]

    def test_installs_the_program_its_menu_entry_icons_and_appstream_file(self):
        self.assertEqual(support.files_under(self.root),
                         {"usr/" + name for name in
                          support.expected_files(OPTIONS.app_id, OPTIONS.executable)})
        self.assertTrue(os.access(self.path(f"bin/{OPTIONS.executable}"), os.X_OK))

    def test_menu_entry_passes_desktop_file_validate(self):
        result = support.run("desktop-file-validate", self.desktop_file(), check=False)
        # Hints and warnings are printed with exit code 0; none is accepted.
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_menu_entry_starts_the_installed_program_with_the_installed_icon(self):
        entry = self.desktop_entry()
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Exec"], OPTIONS.executable)
        self.assertEqual(entry["Icon"], OPTIONS.app_id)
        self.assertEqual(entry["Terminal"], "false")
        # The program completes startup notification, so launchers may show it.
        self.assertEqual(entry["StartupNotify"], "true")
        # Docks match the program's window (its WM_CLASS) to this entry.
        self.assertEqual(entry["StartupWMClass"], OPTIONS.executable)
        self.assertIn("Education", entry["Categories"].split(";"))
        for key in ("Name", "Comment", "GenericName"):
            self.assertTrue(entry[key].strip(), key)

    def test_appstream_file_passes_appstreamcli_validate(self):
        result = support.run("appstreamcli", "validate", "--no-net", "--explain",
                             self.metainfo_file(), check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_installed_tree_passes_appstreamcli_validate_tree(self):
        # Also finds the menu entry the AppStream file launches.
        result = support.run("appstreamcli", "validate-tree", "--no-net", "--explain",
                             self.root, check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_appstream_file_describes_this_program(self):
        component = ElementTree.parse(self.metainfo_file()).getroot()
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id"), OPTIONS.app_id)
        self.assertEqual(component.findtext("launchable[@type='desktop-id']"),
                         OPTIONS.app_id + ".desktop")
        self.assertEqual(component.findtext("provides/binary"), OPTIONS.executable)
        self.assertEqual(component.find("content_rating").get("type"), "oars-1.1")
        self.assertEqual(component.findtext("metadata_license"), "CC0-1.0")
        self.assertTrue(component.findtext("project_license"))
        self.assertEqual(component.find("releases/release").get("version"), OPTIONS.version)
        image = component.findtext("screenshots/screenshot[@type='default']/image")
        self.assertTrue(image and image.startswith("https://") and image.endswith(".png"), image)
        for element in ("name", "summary", "description/p"):
            self.assertTrue((component.findtext(element) or "").strip(), element)


class Icons(unittest.TestCase):
    """The icons against the XPM pictures, each read by tools other than the one that drew them:
    ImageMagick reads the XPMs and the PNGs, librsvg renders the SVG."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="install-icons-")
        install(os.path.join(cls.tmp, "prefix"))
        cls.icons = os.path.join(cls.tmp, "prefix", "share", "icons", "hicolor")
        cls.original = support.rgba(os.path.join(OPTIONS.source_dir, "app", "MAINICON.xpm"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def png(self, size):
        return os.path.join(self.icons, f"{size}x{size}", "apps", OPTIONS.app_id + ".png")

    def enlarged(self, size):
        """The original enlarged by a whole number: each pixel becomes an equal square."""
        factor = size // len(self.original)
        self.assertEqual(factor * len(self.original), size, "no whole-number enlargement")
        return [[pixel for pixel in row for _ in range(factor)]
                for row in self.original for _ in range(factor)]

    def drawn(self, size):
        return support.rgba(os.path.join(OPTIONS.source_dir, "packaging", "icons",
                                         f"MAINICON_{size}.xpm"))

    def test_original_is_the_32_pixel_icon_with_a_transparent_margin(self):
        self.assertEqual((len(self.original), len(self.original[0])), (32, 32))
        self.assertEqual(self.original[0][0][3], 0, "the corner is transparent")
        self.assertGreater(len({pixel for row in self.original for pixel in row if pixel[3]}), 4)

    def test_each_png_of_a_whole_multiple_is_the_icon_enlarged_pixel_by_pixel(self):
        for size in ENLARGED_SIZES:
            with self.subTest(size=size):
                self.assertEqual(support.run("identify", "-format", "%w %h",
                                             self.png(size)).stdout, f"{size} {size}")
                differences = support.same_picture(support.rgba(self.png(size)),
                                                   self.enlarged(size))
                self.assertEqual(differences[:10], [], f"{len(differences)} pixels differ")

    def test_each_other_png_is_the_picture_drawn_for_its_size_in_the_icons_colours(self):
        colours = {pixel for row in self.original for pixel in row}
        for size in DRAWN_SIZES:
            with self.subTest(size=size):
                drawn = self.drawn(size)
                self.assertEqual((len(drawn), len(drawn[0])), (size, size))
                differences = support.same_picture(support.rgba(self.png(size)), drawn)
                self.assertEqual(differences[:10], [], f"{len(differences)} pixels differ")
                self.assertLessEqual({pixel for row in drawn for pixel in row}, colours)

    def test_svg_renders_as_the_pngs(self):
        svg = os.path.join(self.icons, "scalable", "apps", OPTIONS.app_id + ".svg")
        for size in ENLARGED_SIZES:
            with self.subTest(size=size):
                rendered = os.path.join(self.tmp, f"svg-{size}.png")
                support.run("rsvg-convert", "-w", str(size), "-h", str(size), svg, "-o", rendered)
                differences = support.same_picture(support.rgba(rendered), self.enlarged(size))
                self.assertEqual(differences[:10], [], f"{len(differences)} pixels differ")


class PrefixInstall(unittest.TestCase):
    """A plain --prefix installation, as a user installs into their home."""

    def test_holds_the_same_files_under_the_prefix(self):
        tmp = tempfile.mkdtemp(prefix="install-prefix-")
        self.addCleanup(shutil.rmtree, tmp, True)
        prefix = os.path.join(tmp, "opt", "demo")
        install(prefix)
        self.assertEqual(support.files_under(tmp),
                         {"opt/demo/" + name for name in
                          support.expected_files(OPTIONS.app_id, OPTIONS.executable)})

    def test_menu_entry_names_the_program_by_its_absolute_path_outside_usr(self):
        # The prefix's bin need not be on the session's PATH; a blank needs quoting.
        for folder in ("opt/demo", "home/erika/mein programm"):
            with self.subTest(prefix=folder):
                tmp = tempfile.mkdtemp(prefix="install-prefix-")
                self.addCleanup(shutil.rmtree, tmp, True)
                prefix = os.path.join(tmp, folder)
                install(prefix)
                desktop = os.path.join(prefix, "share", "applications",
                                       OPTIONS.app_id + ".desktop")
                program = os.path.join(prefix, "bin", OPTIONS.executable)
                result = support.run("desktop-file-validate", desktop, check=False)
                self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
                with open(desktop, encoding="utf-8") as file:
                    exec_line = re.search(r"^Exec=(.*)$", file.read(), re.MULTILINE).group(1)
                # The desktop entry's quoting is a shell's for these paths.
                self.assertEqual(shlex.split(exec_line), [program])


if __name__ == "__main__":
    harness.main(*support.PROGRAM_OPTIONS, program=False)
