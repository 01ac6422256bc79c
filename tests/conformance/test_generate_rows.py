"""The generator of ConformanceRows.h: it writes every row of rows.json and refuses a row with
an answer, step, key or target the suite does not know, naming the row."""

import copy
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
GENERATOR = HERE / "generate_rows.py"
ROWS = json.loads((HERE / "rows.json").read_text(encoding="utf-8"))


def road(rows, name):
    return next(entry for entry in rows["closing"] if entry["name"] == name)


# What each broken file gets wrong, and the word the refusal names it by.
BROKEN = {
    "an answer the suite does not know": (lambda r: r["answers"].append("Wink"), "answers"),
    "a key the suite does not know":
        (lambda r: road(r, "AltS")["steps"].append(["key", "AltF4"]), "AltS"),
    "a step the suite does not know":
        (lambda r: road(r, "CloseBox")["steps"].append(["shake"]), "CloseBox"),
    "a target that is not a fact":
        (lambda r: road(r, "CloseButton")["steps"].append(["click", "okButton"]), "CloseButton"),
    "a keyboard row showing no known button":
        (lambda r: r["keyboard"].append({"name": "AltQ", "steps": [], "shows": "quit"}), "AltQ"),
}


class GenerateRows(unittest.TestCase):

    def generate(self, rows):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        source = pathlib.Path(folder.name, "rows.json")
        target = pathlib.Path(folder.name, "ConformanceRows.h")
        source.write_text(json.dumps(rows), encoding="utf-8")
        run = subprocess.run([sys.executable, GENERATOR, source, target], capture_output=True,
                             text=True, check=False)
        return run, target

    def test_every_row_is_written(self):
        run, target = self.generate(ROWS)
        self.assertEqual(run.returncode, 0, run.stderr)
        header = target.read_text(encoding="utf-8")
        for entry in ROWS["closing"] + ROWS["keyboard"]:
            self.assertIn(f'{{ "{entry["name"]}", ', header)
        self.assertIn(", ".join(f"Answer::{answer}" for answer in ROWS["answers"]), header)

    def test_a_row_the_suite_cannot_run_is_refused(self):
        for case, (breaking, named) in BROKEN.items():
            with self.subTest(case):
                rows = copy.deepcopy(ROWS)
                breaking(rows)
                run, target = self.generate(rows)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(named, run.stderr)
                self.assertFalse(target.exists(), "a header was written all the same")


if __name__ == "__main__":
    unittest.main()
