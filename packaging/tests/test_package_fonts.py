"""The fonts a box is drawn in where the package is installed on a minimal system: the Debian
package installed with dpkg into a clean root, its program started from there with no fonts but
those of the font packages it depends on (a fontconfig set-up of just those files, with the
system's font rules), and the box it opens compared, pixel for pixel, with the same box drawn
when DejaVu Sans is the only font there is. On a minimal system with fonts-liberation alone,
fontconfig's sans-serif is Liberation Mono, and every box would be monospaced."""

import os
import shutil
import tempfile

import harness

import package_support as support
from package_support import OPTIONS
# The display and the program logs are the clean-root test's own.
from test_package import clean_root, setUpModule, tearDownModule  # noqa: F401

FONT_SUFFIXES = (".ttf", ".otf", ".pfb", ".pcf.gz")
# The box the first demonstration opens, and its text.
BUTTON = "BtnTextAusgeben1"


def package_fonts(package):
    listed = support.run("dpkg", "-L", package).stdout.split()
    return [path for path in listed if path.endswith(FONT_SUFFIXES) and os.path.isfile(path)]


def font_setup(folder, fonts):
    """A fontconfig configuration in `folder` that knows exactly `fonts` and the system's rules
    (aliases, substitutions, preferences) from /etc/fonts/conf.d."""
    os.makedirs(os.path.join(folder, "fonts"))
    for path in fonts:
        os.symlink(path, os.path.join(folder, "fonts", os.path.basename(path)))
    config = os.path.join(folder, "fonts.conf")
    with open(config, "w", encoding="utf-8") as file:
        file.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                   f'<fontconfig>\n  <dir>{folder}/fonts</dir>\n'
                   f'  <cachedir>{folder}/cache</cachedir>\n'
                   '  <include ignore_missing="yes">/etc/fonts/conf.d</include>\n</fontconfig>\n')
    return {"FONTCONFIG_FILE": config}


class BoxFontOnAMinimalSystem(harness.DisplayTestCase):

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="deb-fonts-")
        cls.root = clean_root()
        result = support.run("dpkg", f"--root={cls.root}", "--install", support.the_deb(),
                             check=False)
        if result.returncode:
            raise AssertionError(result.stdout + result.stderr)
        cls.program = os.path.join(cls.root, "usr", "bin", OPTIONS.executable)
        depends = support.depends_names(support.deb_field(support.the_deb(), "Depends"))
        cls.font_packages = sorted(name for name in depends if name.startswith("fonts-"))
        cls.fonts = [font for package in cls.font_packages for font in package_fonts(package)]
        cls.package_env = font_setup(os.path.join(cls.tmp, "package"), cls.fonts)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)
        shutil.rmtree(cls.root, ignore_errors=True)

    def fc_match(self, env, pattern):
        result = support.run("fc-match", "-f", "%{family[0]}|%{spacing}", pattern,
                             env=dict(os.environ, **env))
        return tuple(result.stdout.split("|"))

    def box_pixels(self, env, name):
        """The client area of the first box of BUTTON, drawn by the installed program in the
        font set-up `env`."""
        program = self.start_shown(self.program, f"fonts-{name}", env=env)
        program.click_control(BUTTON)
        boxes = harness.Boxes(self, program)
        box = boxes.wait()
        self.session.park_pointer()
        # Mapped is not yet drawn: the box's OK button is on the screen, and the box holds still.
        boxes.button_centre(box)
        rect, pixels, settled = self.session.settled_pixels(box)
        self.session.screenshot(os.path.join(self.options.out, f"box-{name}.png"))
        self.assertTrue(settled, f"the box in {name} did not hold still within 5 s")
        program.kill()
        return rect[2:], pixels

    def test_the_package_depends_on_a_proportional_sans_for_fontconfigs_sans_serif(self):
        self.assertIn("fonts-dejavu-core", self.font_packages)
        self.assertEqual(self.fc_match(self.package_env, "sans-serif"), ("DejaVu Sans", ""),
                         "proportional (no spacing value), not Liberation Mono")

    def test_a_box_is_drawn_in_dejavu_sans_with_only_the_packages_fonts(self):
        dejavu = [font for font in self.fonts
                  if os.path.basename(font) in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf")]
        self.assertEqual(len(dejavu), 2, self.fonts)
        only_dejavu = font_setup(os.path.join(self.tmp, "dejavu"), dejavu)
        only_mono = font_setup(os.path.join(self.tmp, "mono"), [
            font for font in self.fonts if "LiberationMono" in os.path.basename(font)])
        self.assertEqual(self.fc_match(only_mono, "sans-serif")[1], "100", "monospaced")

        size, drawn = self.box_pixels(self.package_env, "package")
        reference_size, reference = self.box_pixels(only_dejavu, "only-dejavu-sans")
        mono_size, mono = self.box_pixels(only_mono, "only-liberation-mono")
        # The comparison tells the faces apart: the same box in the monospaced face differs.
        self.assertNotEqual((mono_size, mono), (reference_size, reference))
        self.assertEqual(size, reference_size)
        differences = sum(a != b for row1, row2 in zip(drawn, reference)
                          for a, b in zip(row1, row2))
        self.assertEqual(differences, 0, "the box is not drawn as in DejaVu Sans")


if __name__ == "__main__":
    harness.main(*support.PROGRAM_OPTIONS, "deb-dir", program=False)
