#!/usr/bin/env python3
"""The check of cited design sections, on small trees of its own: a citation of a section that
exists passes, also wrapped over two comment lines and in each language's comments; one of a
section that does not exist fails, naming the file, the line and the section."""

import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE / "check_design_references.py"

DESIGN = textwrap.dedent(
    """\
    # Design

    ## Why 8-bit `Text`

    **Decision.** Bytes (see "Placement").

    ### Placement

    **Decision.** Centred.
    """
)


def run_check(files):
    """The check's exit code and output on a tree of DESIGN and `files` (path -> text)."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "docs").mkdir()
        (root / "docs" / "DESIGN.md").write_text(files.pop("docs/DESIGN.md", DESIGN))
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        done = subprocess.run(
            [sys.executable, str(CHECK), "--root", str(root)],
            capture_output=True,
            text=True,
            check=False,
        )
        return done.returncode, done.stdout


class DesignReferences(unittest.TestCase):
    def test_found_sections_pass(self):
        cases = {
            "one line": ("a/A.h", '// Centred (docs/DESIGN.md, "Placement").\n'),
            "wrapped in C++": (
                "a/B.cpp",
                '// Centred, kept in reach (docs/DESIGN.md,\n//   "Placement").\n',
            ),
            "wrapped words": ("a/C.h", '// Bytes (docs/DESIGN.md, "Why\n// 8-bit Text").\n'),
            "backticks": ("a/D.h", '// Bytes (docs/DESIGN.md, "Why 8-bit `Text`").\n'),
            "CMake": ("CMakeLists.txt", '# Centred (docs/DESIGN.md,\n# "Placement").\n'),
            "prose": ("README.md", '`docs/DESIGN.md` ("Placement") says why.\n'),
            "a file name only": ("b.py", 'DESIGN = "docs/DESIGN.md"\nOTHER = "x"\n'),
        }
        for case, (name, text) in cases.items():
            with self.subTest(case):
                code, output = run_check({name: text})
                self.assertEqual(code, 0, output)

    def test_missing_sections_fail_by_file_and_line(self):
        # The tree's one file, its text, where the check must say the citation is, and the section.
        cases = {
            "misspelt": (
                "a/A.h",
                '\n// Centred (docs/DESIGN.md, "Placment").\n',
                "a/A.h:2",
                "Placment",
            ),
            "wrapped": (
                "a/B.cpp",
                '// x\n// y (docs/DESIGN.md,\n// "Few descriptors").\n',
                "a/B.cpp:2",
                "Few descriptors",
            ),
            "CMake": (
                "x/CMakeLists.txt",
                '# (docs/DESIGN.md, "The release")\n',
                "x/CMakeLists.txt:1",
                "The release",
            ),
            "prose": (
                "README.md",
                'See `docs/DESIGN.md` ("Adding a toolkit").\n',
                "README.md:1",
                "Adding a toolkit",
            ),
            "inside the notes": (
                "docs/DESIGN.md",
                DESIGN + '\nMore (see "Fonts").\n',
                "docs/DESIGN.md:11",
                "Fonts",
            ),
        }
        for case, (name, text, where, section) in cases.items():
            with self.subTest(case):
                code, output = run_check({name: text})
                self.assertEqual(code, 1, output)
                self.assertIn(f'{where}: section "{section}" is not in docs/DESIGN.md', output)

    def test_one_bad_citation_among_good_ones_fails(self):
        code, output = run_check(
            {
                "a/A.h": '// (docs/DESIGN.md, "Placement")\n',
                "a/B.h": '// (docs/DESIGN.md, "Placement")\n// (docs/DESIGN.md, "Nowhere")\n',
            }
        )
        self.assertEqual(code, 1, output)
        self.assertEqual(
            output.strip().splitlines(),
            ['a/B.h:2: section "Nowhere" is not in docs/DESIGN.md'],
        )


if __name__ == "__main__":
    unittest.main()
