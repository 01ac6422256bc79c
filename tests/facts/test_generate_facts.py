"""The generator of WindowFacts.h: it writes every control of window.json and refuses a file
whose entries do not fit together, naming the entry."""

import copy
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
GENERATOR = HERE / "generate_facts.py"
FACTS = json.loads((HERE / "window.json").read_text(encoding="utf-8"))


def control(facts, name):
    return next(entry for entry in facts["controls"] if entry["name"] == name)


def set_caption(facts, name, caption):
    control(facts, name)["caption"] = caption


# What each broken file gets wrong, and the word the refusal names it by.
BROKEN = {
    "an accelerator its caption does not mark":
        (lambda f: set_caption(f, "BitBtnInformation", "Information"), "BitBtnInformation"),
    "an accelerator marked with another letter":
        (lambda f: set_caption(f, "BitBtnSchliessen", "Sc&hließen"), "BitBtnSchliessen"),
    "a parent that is not there":
        (lambda f: control(f, "LblKapitel1").update(parent="GrpBoxKapitel9"), "GrpBoxKapitel9"),
    "a font that is not there": (lambda f: control(f, "LblKapitel2").update(font="Courier"),
                                 "Courier"),
    "a class that is not there": (lambda f: control(f, "LblKapitel2").update({"class": "TEdit"}),
                                  "TEdit"),
    "a tab stop that is not there": (lambda f: f["tabSequence"].append("BtnNichtDa"),
                                     "BtnNichtDa"),
    "a demonstration of a button that is not there":
        (lambda f: f["demonstrations"].append({"button": "BtnNichtDa", "messages": []}),
         "BtnNichtDa"),
}


class GenerateFacts(unittest.TestCase):

    def generate(self, facts):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        source = pathlib.Path(folder.name, "window.json")
        target = pathlib.Path(folder.name, "WindowFacts.h")
        source.write_text(json.dumps(facts, ensure_ascii=False), encoding="utf-8")
        run = subprocess.run([sys.executable, GENERATOR, source, target], capture_output=True,
                             text=True, check=False)
        return run, target

    def test_every_control_and_box_text_is_written(self):
        run, target = self.generate(FACTS)
        self.assertEqual(run.returncode, 0, run.stderr)
        header = target.read_text(encoding="utf-8")
        for entry in FACTS["controls"]:
            self.assertIn(json.dumps(entry["caption"], ensure_ascii=False), header)
            self.assertIn(f'{{ "{entry["name"]}", Class::{entry["class"]}, "{entry["parent"]}", '
                          f'{entry["left"]}, {entry["top"]}, {entry["width"]}, '
                          f'{entry["height"]},', header)
        for entry in FACTS["demonstrations"]:
            for text in entry.get("messages", []):
                self.assertIn(json.dumps(text, ensure_ascii=False), header)

    def test_a_file_whose_entries_do_not_fit_is_refused(self):
        for case, (breaking, named) in BROKEN.items():
            with self.subTest(case):
                facts = copy.deepcopy(FACTS)
                breaking(facts)
                run, target = self.generate(facts)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(named, run.stderr)
                self.assertFalse(target.exists(), "a header was written all the same")


if __name__ == "__main__":
    unittest.main()
