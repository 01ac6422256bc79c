"""Writes WindowFacts.h, the C++ tests' view of window.json.

    generate_facts.py window.json WindowFacts.h

The file is checked while it is read: a control's parent, a tab stop, an accelerator or a
demonstration naming a control that is not there, or an accelerator that its caption does not
mark with "&", stops the build with a message naming the entry."""

import json
import re
import sys

CLASSES = ["TPanel", "TGroupBox", "TLabel", "TButton", "TBitBtn"]
COLORS = ["WindowText", "Navy"]
PLACEHOLDERS = {"{author}": "author", "{contact}": "contact"}


class FactsError(Exception):
    pass


def literal(text):
    """A C++ string literal holding `text` as UTF-8."""
    return json.dumps(text, ensure_ascii=False)


def check(facts):
    window = facts["window"]["name"]
    names = {control["name"] for control in facts["controls"]}
    if facts["window"]["font"] not in facts["fonts"]:
        raise FactsError(f"window: no font {facts['window']['font']}")
    for control in facts["controls"]:
        if control["class"] not in CLASSES:
            raise FactsError(f"{control['name']}: no class {control['class']}")
        if control["parent"] != window and control["parent"] not in names:
            raise FactsError(f"{control['name']}: no parent {control['parent']}")
        if control["font"] not in facts["fonts"]:
            raise FactsError(f"{control['name']}: no font {control['font']}")
    for font in facts["fonts"].values():
        if font["color"] not in COLORS:
            raise FactsError(f"font {font['name']}: no colour {font['color']}")
    for name in facts["tabSequence"]:
        if name not in names:
            raise FactsError(f"tab sequence: no control {name}")
    controls = {control["name"]: control for control in facts["controls"]}
    for accelerator in facts["accelerators"]:
        caption = controls.get(accelerator["button"], {}).get("caption", "")
        marked = re.search("&(.)", caption)
        if not marked or marked.group(1).upper() != accelerator["letter"].upper():
            raise FactsError(f"accelerator {accelerator['letter']}: the caption of "
                             f"{accelerator['button']} does not mark it")
    for demonstration in facts["demonstrations"]:
        if demonstration["button"] not in names:
            raise FactsError(f"demonstration: no control {demonstration['button']}")
    for name in (facts["closeButton"], facts["information"]["button"]):
        if name not in names:
            raise FactsError(f"no control {name}")


def font(facts, key):
    value = facts["fonts"][key]
    return (f"{{ {literal(value['name'])}, {value['height']}, {str(value['bold']).lower()}, "
            f"{str(value['italic']).lower()}, Color::{value['color']} }}")


def line_expression(line):
    """The C++ expression for one information line, its placeholders filled from the arguments."""
    parts = [part for part in re.split("({author}|{contact})", line) if part]
    if not parts:
        return "std::string()"
    terms = [f"std::string({PLACEHOLDERS[part]})" if part in PLACEHOLDERS else literal(part)
             for part in parts]
    if terms[0].startswith('"'):
        terms[0] = f"std::string({terms[0]})"
    return " + ".join(terms)


def views(facts):
    return ", ".join(f"{{ {v['view'][0]}, {v['view'][1]}, {v['scale'][0]}.0 / {v['scale'][1]}, "
                     f"{v['left']}, {v['top']} }}" for v in facts["views"]["cases"])


def header(facts):
    window = facts["window"]
    out = []
    emit = out.append
    emit("// Generated from tests/facts/window.json by tests/facts/generate_facts.py; edit those.")
    emit("// The main window's facts as the C++ tests check them: its properties, its controls with")
    emit("// class, parent, geometry, caption and font, the tab sequence, the boxes each button shows")
    emit("// and the lines of the information text.")
    emit("#pragma once")
    emit("")
    emit("#include <ostream>\n#include <string>\n#include <string_view>\n#include <vector>")
    emit("")
    emit("namespace facts {")
    emit("")
    emit(f"enum class Class {{ {', '.join(CLASSES)} }};")
    emit(f"enum class Color {{ {', '.join(COLORS)} }};")
    emit("""
struct Font {
    const char* name;
    int height; // negative: the em in pixels at 96 dpi
    bool bold;
    bool italic;
    Color color;
};

struct Window {
    const char* name;
    const char* caption;
    int left, top, width, height; // the outer size, frame included
    Font font;
};
""")
    for key in facts["fonts"]:
        emit(f"inline constexpr Font k{key} {font(facts, key)};")
    emit("")
    emit(f"inline constexpr Window kWindow {{ {literal(window['name'])}, "
         f"{literal(window['caption'])}, {window['left']}, {window['top']}, {window['width']}, "
         f"{window['height']}, k{window['font']} }};")
    emit("""
struct Control {
    const char* name;
    Class type;
    const char* parent;
    int left, top, width, height; // as stored
    const char* caption; // UTF-8
    Font font; // the font it shows
    bool parentFont; // it shows its parent's font
    int tabOrder; // -1: takes no part in the tab order
    const char* handler; // nullptr: none
    bool wordWrap;
};

// Every control of the main window, in the order of its description (their order of creation).
inline constexpr Control kControls[] = {""")
    for c in facts["controls"]:
        handler = literal(c["handler"]) if c.get("handler") else "nullptr"
        emit(f"    {{ {literal(c['name'])}, Class::{c['class']}, {literal(c['parent'])}, "
             f"{c['left']}, {c['top']}, {c['width']}, {c['height']}, {literal(c['caption'])}, "
             f"k{c['font']}, {str(c.get('parentFont', False)).lower()}, {c.get('tabOrder', -1)}, "
             f"{handler}, {str(c.get('wordWrap', False)).lower()} }},")
    emit("};")
    emit("""
inline constexpr const char* ClassName(Class type)
{
    constexpr const char* names[] = { %s };
    return names[static_cast<int>(type)];
}

// Where Tab moves the focus, from the first control on; after the last it starts again.
inline constexpr const char* kTabSequence[] = { %s };

// The captions with an accelerator: Alt with the letter clicks the button.
struct Accelerator {
    char letter;
    const char* button;
};
inline constexpr Accelerator kAccelerators[] = { %s };

// The information dialog's caption; its text is InformationLines() joined by carriage returns.
inline constexpr const char* kInformationCaption = %s;
// The name assistive technology reads for the information dialog's icon.
inline constexpr const char* kInformationIcon = %s;

// A message box's caption: the application's title.
inline constexpr const char* kBoxCaption = %s;
// What the program writes on stderr after its name and ": " where it finds no display.
inline constexpr const char* kNoDisplay = %s;

// What a click on a button shows: boxes of ShowMessage captioned with the application's title,
// one after another, or the information dialog.
struct Demonstration {
    const char* button;
    std::vector<const char*> messages;
    bool information = false;
};

inline const std::vector<Demonstration> kDemonstrations = {""" % (
        ", ".join(literal(name) for name in CLASSES),
        ", ".join(literal(name) for name in facts["tabSequence"]),
        ", ".join(f"{{ '{a['letter']}', {literal(a['button'])} }}" for a in facts["accelerators"]),
        literal(facts["information"]["caption"]), literal(facts["information"]["icon"]),
        literal(facts["boxCaption"]),
        literal(facts["noDisplay"])))
    for d in facts["demonstrations"]:
        messages = ", ".join(literal(text) for text in d.get("messages", []))
        information = ", true" if d.get("information") else ""
        emit(f"    {{ {literal(d['button'])}, {{ {messages} }}{information} }},")
    emit("};")
    lines = ",\n        ".join(line_expression(line) for line in facts["information"]["lines"])
    emit("""
// The texts of the message boxes a click on `button` shows, in order; none for any other.
inline const std::vector<const char*>& MessagesOf(std::string_view button)
{
    static const std::vector<const char*> none;
    for (const Demonstration& demonstration : kDemonstrations)
        if (button == demonstration.button)
            return demonstration.messages;
    return none;
}

// The button that closes the window, and shows nothing.
inline constexpr const char* kCloseButton = %s;

// The information text's lines; the author's line and the contact address are the build's.
inline std::vector<std::string> InformationLines(
    [[maybe_unused]] std::string_view author, [[maybe_unused]] std::string_view contact)
{
    return { %s };
}

// Where the page shows the window in a view of `width` × `height`: the desktop's scale, and the
// window's place on the desktop, in the desktop's pixels.
struct View {
    int width;
    int height;
    double scale;
    int left;
    int top;
};
inline constexpr View kViews[] = { %s };

// Test names for the tables.
inline void PrintTo(const Control& control, std::ostream* out)
{
    *out << control.name;
}
inline void PrintTo(const Demonstration& demonstration, std::ostream* out)
{
    *out << demonstration.button;
}
inline void PrintTo(const View& view, std::ostream* out)
{
    *out << view.width << " x " << view.height;
}

} // namespace facts""" % (literal(facts["closeButton"]), lines, views(facts)))
    return "\n".join(out) + "\n"


def main(source, target):
    with open(source, encoding="utf-8") as file:
        facts = json.load(file)
    try:
        check(facts)
    except (FactsError, KeyError) as error:
        sys.exit(f"{source}: {error}")
    write_if_changed(target, header(facts))


def write_if_changed(target, text):
    """Writes a generated header only where its text changed, so that nothing that includes an
    unchanged one is rebuilt."""
    try:
        with open(target, encoding="utf-8") as file:
            if file.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(target, "w", encoding="utf-8") as file:
        file.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
