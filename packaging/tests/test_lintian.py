"""The Debian package as Debian's own checker judges it, and the documents it ships: lintian
finds no error and no warning; the copyright file is machine-readable and carries LICENSE; the
changelog names this version; the manual page renders without a complaint from man.

    test_lintian.py --deb-dir DIR --source-dir SRC --version VERSION
"""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness

import package_support as support

OPTIONS = harness.OPTIONS


def run(*command, env=None):
    return subprocess.run(command, capture_output=True, text=True, timeout=300, env=env)


class Lintian(unittest.TestCase):

    def test_lintian_reports_no_error_and_no_warning(self):
        result = run("lintian", "--pedantic", "--display-info", "--fail-on", "error,warning",
                     support.the_deb())
        tags = re.findall(r"^([EWIPXOC]): (\S+): (.+)$", result.stdout, re.MULTILINE)
        serious = [f"{kind}: {text}" for kind, _, text in tags if kind in "EW"]
        self.assertEqual(serious, [], result.stdout)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # Every tag lintian prints names this package: it read the file it was given.
        self.assertEqual({package for _, package, _ in tags} - {"demoprogramm"}, set())


class ShippedDocuments(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="deb-docs-")
        subprocess.run(["dpkg-deb", "-x", support.the_deb(), cls.tmp], check=True, timeout=60)
        cls.doc = os.path.join(cls.tmp, "usr", "share", "doc", "demoprogramm")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_copyright_is_machine_readable_and_holds_the_mit_licence_of_license(self):
        with open(os.path.join(self.doc, "copyright"), encoding="utf-8") as file:
            text = file.read()
        paragraphs = text.split("\n\n")
        self.assertTrue(paragraphs[0].startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("Files: *\nCopyright: 2026 Die Autoren des Demoprogramms\n"
                      "License: Expat", text)
        # The licence text, unfolded from its paragraph, is LICENSE's below its copyright line.
        licence = next(p for p in paragraphs if p.startswith("License: Expat\n "))
        unfolded = [line[1:] if line != " ." else "" for line in licence.splitlines()[1:]]
        with open(os.path.join(OPTIONS.source_dir, "LICENSE"), encoding="utf-8") as file:
            original = file.read().split("Die Autoren des Demoprogramms\n", 1)[1].strip("\n")
        self.assertEqual("\n".join(unfolded), original)

    def test_changelog_is_compressed_as_debian_wants_and_names_this_version_first(self):
        path = os.path.join(self.doc, "changelog.gz")
        with open(path, "rb") as file:
            header = file.read(10)
        self.assertEqual(header[4:8], b"\0\0\0\0", "no time stamp in the gzip header")
        self.assertFalse(header[3] & 0x08, "no file name in the gzip header")
        with gzip.open(path, "rt", encoding="utf-8") as file:
            first = file.readline()
        self.assertEqual(first, f"demoprogramm ({OPTIONS.version}) unstable; urgency=medium\n")

    def test_manual_page_renders_without_warnings_and_says_it_takes_no_arguments(self):
        page = os.path.join(self.tmp, "usr", "share", "man", "man1", "Demoprogramm.1.gz")
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
        result = run("man", "--warnings", "-E", "UTF-8", "-l", page, env=env)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        text = re.sub(r"\s+", " ", result.stdout)
        self.assertIn("Demoprogramm - Lernprogramm zu Prozeduren und Funktionen", text)
        self.assertIn("keine Argumente", text)


if __name__ == "__main__":
    harness.main("deb-dir", "source-dir", "version", program=False)
