#!/usr/bin/env python3
"""The benchmark's own logic: bench/results.py, with which the run under Wine and the Linux run
each replace only their own tables, and bench.py's options for the run under Wine. Run with
PYTHONPATH=tests (bench.py imports the outside tests' harness)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from results import merge_sections  # noqa: E402
import bench  # noqa: E402

HEAD = "# Benchmark results\n\nWritten by `bench/run.sh --update-results`.\n\n"
LINUX = ("## Under openbox, with a session bus\n\n| a | 1 |\n\n### Per box\n\n| b | 2 |\n\n"
         "## Without a window manager or a session bus\n\n| c | 3 |\n")
WINE = "## Under Wine, with openbox\n\n| w | 4 |\n"


class MergeSections(unittest.TestCase):
    def test_a_new_section_is_added_after_the_others(self):
        merged = merge_sections(HEAD + LINUX, HEAD + WINE)
        self.assertEqual(merged, HEAD + LINUX + "\n" + WINE)

    def test_a_section_is_replaced_in_its_place_and_the_others_stay(self):
        before = merge_sections(HEAD + LINUX, HEAD + WINE)
        linux_again = LINUX.replace("| a | 1 |", "| a | 9 |").replace("| c | 3 |", "| c | 8 |")
        merged = merge_sections(before, "# Other title\n\n" + linux_again)
        self.assertEqual(merged, HEAD + linux_again + "\n" + WINE)
        wine_again = WINE.replace("4", "5")
        self.assertEqual(merge_sections(merged, wine_again), HEAD + linux_again + "\n" + wine_again)

    def test_a_subheading_stays_within_its_section(self):
        merged = merge_sections(HEAD + LINUX, "## Under openbox, with a session bus\n\nnew\n")
        self.assertNotIn("### Per box", merged)
        self.assertIn("## Without a window manager or a session bus\n\n| c | 3 |", merged)

    def test_a_file_without_sections_keeps_its_text_and_gets_them(self):
        self.assertEqual(merge_sections(HEAD, WINE), HEAD + WINE)


class WineOptions(unittest.TestCase):
    def test_copies_at_once_are_started_under_linux_only_unless_asked_for(self):
        self.assertEqual(bench.parse_options([]).instances, 20)
        self.assertEqual(bench.parse_options(["--wine"]).instances, 0)
        self.assertEqual(bench.parse_options(["--wine", "--instances", "5"]).instances, 5)

    def test_wine_is_measured_under_openbox_only(self):
        with self.assertRaises(SystemExit), open(os.devnull, "w") as quiet:
            stderr, sys.stderr = sys.stderr, quiet
            try:
                bench.parse_options(["--wine", "--wm", "none"])
            finally:
                sys.stderr = stderr


if __name__ == "__main__":
    unittest.main()
