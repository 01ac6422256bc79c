"""The release made a second time, from a copy of the same sources in another folder, gives
the same bytes as the one in DIST (and its debug symbols as those in DEBUG); and the release is
dated by the last commit.

    test_reproducible.py --source SRC --dist DIR --debug-dist DEBUG --version VERSION
                         --vendor NAME --jobs N

CMake puts the harness (tests/), the release's maker (packaging/dist/) and release_docs.py
(packaging/) on PYTHONPATH.
"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import harness
import make_dist

OPTIONS = harness.OPTIONS


def sums(path):
    with open(path, encoding="utf-8") as file:
        return dict(reversed(line.split("  ", 1)) for line in file.read().splitlines())


def digests(folder):
    """Every file of a folder that has no SHA256SUMS (the debug symbols' folder)."""
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as file:
            found[name] = hashlib.sha256(file.read()).hexdigest()
    return found


def git(*arguments):
    return subprocess.run(["git", "-C", OPTIONS.source, *arguments], capture_output=True,
                          text=True, check=True).stdout.strip()


class Reproducible(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.epoch = int(git("log", "-1", "--format=%ct"))
        cls.handed_out = sums(os.path.join(OPTIONS.dist, "SHA256SUMS"))
        cls.first = dict(cls.handed_out, **digests(OPTIONS.debug_dist))

    def test_every_download_is_dated_by_the_last_commit(self):
        undated = [name for name in [*self.handed_out, "SHA256SUMS"]
                   if int(os.path.getmtime(os.path.join(OPTIONS.dist, name))) != self.epoch]
        self.assertEqual(undated, [], f"not dated by the last commit ({self.epoch})")

    def test_a_second_release_from_another_folder_has_the_same_bytes(self):
        root = tempfile.mkdtemp(prefix="demoprogramm-again-")
        self.addCleanup(shutil.rmtree, root, ignore_errors=True)
        # Another folder, another depth: nothing of the path may reach the files.
        source = os.path.join(root, "anderswo", "quellen")
        make_dist.copy_tree(OPTIONS.source, source, self.epoch)
        env = dict(os.environ, SOURCE_DATE_EPOCH=str(self.epoch))
        subprocess.run([sys.executable, make_dist.__file__,
                        "--source", source, "--work", os.path.join(root, "w"),
                        "--out", os.path.join(root, "out"),
                        "--debug-out", os.path.join(root, "debug"), "--version", OPTIONS.version,
                        "--vendor", OPTIONS.vendor, "--jobs", OPTIONS.jobs,
                        "--commit", git("rev-parse", "HEAD")],
                       env=env, check=True, stdout=subprocess.DEVNULL)
        second = sums(os.path.join(root, "out", "SHA256SUMS"))
        second.update(digests(os.path.join(root, "debug")))
        self.assertEqual(sorted(second), sorted(self.first), "the second run made other files")
        differing = [name for name in sorted(self.first) if self.first[name] != second[name]]
        self.assertEqual(differing, [], "files that differ between the two runs")


if __name__ == "__main__":
    harness.main("source", "dist", "debug-dist", "version", "vendor", "jobs", program=False)
