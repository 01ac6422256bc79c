"""What a version tag publishes, prepared by .ci/publish as the forge's release workflow runs it,
from the release in build/dist: the notes are CHANGELOG.md's entry of this version, the pages
are the web zip's folder, and a tag that is not this version is refused.

    test_publish.py --source SRC --version VERSION
"""

import os
import subprocess
import tempfile
import unittest
import zipfile

import harness

OPTIONS = harness.OPTIONS


def publish(tag, out):
    return subprocess.run([os.path.join(OPTIONS.source, ".ci", "publish"), tag, out],
                          capture_output=True, text=True, timeout=120)


class Publish(unittest.TestCase):

    def test_the_version_tag_gives_the_notes_and_the_pages_of_the_release(self):
        with tempfile.TemporaryDirectory() as out:
            result = publish("v" + OPTIONS.version, out)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            with open(os.path.join(out, "version.txt"), encoding="utf-8") as file:
                self.assertEqual(file.read(), OPTIONS.version + "\n")
            with open(os.path.join(out, "notes.md"), encoding="utf-8") as file:
                notes = file.read()
            with open(os.path.join(OPTIONS.source, "CHANGELOG.md"), encoding="utf-8") as file:
                changelog = file.read()
            entry = changelog.split(f"\n## {OPTIONS.version} (")[1].split("\n## ")[0]
            self.assertTrue(notes.startswith("- "), notes)
            body = entry.partition("\n")[2].strip()
            self.assertEqual(notes[:len(body)], body)
            # The policies a strict course site needs, the single file's with this build's hashes.
            single = os.path.join(OPTIONS.source, "build", "dist", "Demoprogramm.html")
            policy = subprocess.run(["python3", os.path.join(OPTIONS.source, "packaging", "release_docs.py"),
                                     "policy", single], capture_output=True, text=True, check=True).stdout
            self.assertIn(f"```\n{policy}```\n", notes)
            self.assertIn("```\ndefault-src 'self'; script-src 'self' 'wasm-unsafe-eval'\n```", notes)
            pages = os.path.join(out, "pages")
            archive = os.path.join(OPTIONS.source, "build", "dist",
                                   f"Demoprogramm-{OPTIONS.version}-web.zip")
            with zipfile.ZipFile(archive) as zipped:
                files = sorted(n[len("Demoprogramm/"):] for n in zipped.namelist())
            found = sorted(os.path.relpath(os.path.join(folder, name), pages)
                           for folder, _, names in os.walk(pages) for name in names)
            self.assertEqual(found, files)
            self.assertIn("index.html", found)

    def test_a_tag_of_another_version_is_refused(self):
        for tag in ("v9.9", OPTIONS.version, "v" + OPTIONS.version + ".1"):
            with self.subTest(tag=tag), tempfile.TemporaryDirectory() as out:
                result = publish(tag, out)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(f"is not v{OPTIONS.version}", result.stderr)


if __name__ == "__main__":
    harness.main("source", "version", program=False)
