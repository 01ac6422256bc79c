"""Writes ConformanceRows.h, the C++ conformance suite's view of rows.json.

    generate_rows.py rows.json ConformanceRows.h

An answer, key, step or target that the suite does not know stops the build with a message
naming the row."""

import json
import sys

# The facts' generator writes a header as this one does; CMake puts tests/facts on PYTHONPATH.
from generate_facts import write_if_changed

ANSWERS = ["Enter", "Escape", "Ok", "CloseBox"]
KEYS = ["Tab", "Space", "AltI", "AltS"]
TARGETS = {"closeButton": "CloseButton", "information": "Information",
           "firstTabStop": "FirstTabStop", "tabSequence": "TabSequence"}


class RowsError(Exception):
    pass


def step(row, entry):
    kind, *rest = entry
    if kind in ("click", "tabTo"):
        if len(rest) != 1 or rest[0] not in TARGETS:
            raise RowsError(f"{row}: no target {rest}")
        kind_name = "Click" if kind == "click" else "TabTo"
        return f"{{ Step::{kind_name}, Target::{TARGETS[rest[0]]}, Key::Tab }}"
    if kind == "closeBox" and not rest:
        return "{ Step::CloseBox, Target::None, Key::Tab }"
    if kind == "key" and len(rest) == 1 and rest[0] in KEYS:
        return f"{{ Step::Press, Target::None, Key::{rest[0]} }}"
    raise RowsError(f"{row}: no step {entry}")


def steps(row, entries):
    return "{ " + ", ".join(step(row, entry) for entry in entries) + " }"


def answer(row, name):
    if name not in ANSWERS:
        raise RowsError(f"{row}: no answer {name}")
    return f"Answer::{name}"


def header(rows):
    out = [
        "// Generated from tests/conformance/rows.json by tests/conformance/generate_rows.py; edit",
        "// those. The rows every toolkit's conformance suite runs.",
        "#pragma once",
        "",
        '#include "Probe.h"',
        "",
        "#include <ostream>",
        "#include <vector>",
        "",
        "namespace conformance::rows {",
        "",
        "enum class Step { Click, CloseBox, Press, TabTo };",
        "// Whom a step is for: the controls it names are the window's facts.",
        "enum class Target { None, CloseButton, Information, FirstTabStop, TabSequence };",
        "",
        "struct Action {",
        "    Step step;",
        "    Target target;",
        "    Key key;",
        "};",
        "",
        "struct Road {",
        "    const char* name;",
        "    std::vector<Action> steps;",
        "};",
        "",
        "struct KeyRow {",
        "    const char* name;",
        "    bool walk; // Tab walks the tab sequence from the focus at the start and wraps",
        "    std::vector<Action> steps;",
        "    Answer answer;",
        "    Target shows; // the button whose boxes the steps show",
        "};",
        "",
        "// The ways a box is answered; every button's boxes are answered in each.",
        "inline const std::vector<Answer> kAnswers = { "
        + ", ".join(answer("answers", name) for name in rows["answers"]) + " };",
        "",
        "// What is tried while a box is open; none of it may start anything.",
        f"inline const std::vector<Action> kWhileABoxIsOpen = "
        f"{steps('whileABoxIsOpen', rows['whileABoxIsOpen'])};",
        "",
        "// The roads that close the window and end the application.",
        "inline const std::vector<Road> kClosing = {",
    ]
    for road in rows["closing"]:
        out.append(f"    {{ {json.dumps(road['name'])}, {steps(road['name'], road['steps'])} }},")
    out += ["};", "", "inline const std::vector<KeyRow> kKeyboard = {"]
    for row in rows["keyboard"]:
        name = row["name"]
        shows = row.get("shows")
        if shows is not None and shows not in TARGETS:
            raise RowsError(f"{name}: no target {shows}")
        out.append(f"    {{ {json.dumps(name)}, {str(row.get('walk', False)).lower()}, "
                   f"{steps(name, row.get('steps', []))}, "
                   f"{answer(name, row.get('answer', 'Enter'))}, "
                   f"Target::{TARGETS[shows] if shows else 'None'} }},")
    out += ["};", "", "// Test names for the tables.",
            "inline void PrintTo(const Road& row, std::ostream* out) { *out << row.name; }",
            "inline void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }",
            "", "} // namespace conformance::rows", ""]
    return "\n".join(out)


def main(source, target):
    with open(source, encoding="utf-8") as file:
        rows = json.load(file)
    try:
        text = header(rows)
    except (RowsError, KeyError, ValueError) as error:
        sys.exit(f"{source}: {error}")
    write_if_changed(target, text)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
