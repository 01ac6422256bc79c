"""Writes the window's web fonts: Liberation Sans (metric-compatible with Arial) cut down to
the characters a Windows-1252 text can hold, as WOFF2.

    python3 make_fonts.py /usr/share/fonts/truetype/liberation2 out/fonts out/faces.css

Each face comes in two files: DemoSans-<face>.woff2 with the characters German texts are written
in, which every page loads, and DemoSans-<face>-Rest.woff2 with the rest of Windows-1252, which
the style sheet names with a unicode-range so that a browser fetches it only for a text that
needs one of them. The first file is what the window and its boxes cost; no character is lost.
The style sheet's @font-face rules, each file's with its unicode-range, are written beside them
(faces.css), for make_page.py to put into the page's style sheet.

The family is renamed to "Demo Sans": the font's licence (SIL OFL 1.1) reserves the name
"Liberation" for the unmodified font, and a subset is a modified one. The advance widths and
kerning stay as they are, so captions wrap where they do with the installed font. Of the
original's names only those that identify the font and its copyright and licence are kept.
Needs python3-fonttools and python3-brotli.
"""

import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Demo Sans"
# Each face: its style name, and its CSS font-weight and font-style.
FACES = {"Regular": ("Regular", "normal", "normal"), "Bold": ("Bold", "bold", "normal"),
         "Italic": ("Italic", "normal", "italic")}
# Every character Windows-1252 holds: ASCII, Latin-1 and the 27 of 0x80-0x9F.
CODE_POINTS = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))
               + [ord(bytes([b]).decode("cp1252")) for b in range(0x80, 0xA0)
                  if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)])
# What German texts are written with: ASCII, the no-break space, the umlauts and sharp s, and
# the signs of German typography (quotes, dashes, ellipsis, euro, section and degree).
GERMAN = sorted(set(range(0x20, 0x7F)) | {ord(c) for c in "\u00a0ÄÖÜäöüß„“”‚‘’–—…€§°"})
REST = sorted(set(CODE_POINTS) - set(GERMAN))
# Copyright, family, style, unique name, full name, version, PostScript name, licence and its
# address; the rest (trademark, vendor, designer, description and their addresses) describe
# the original.
NAME_IDS = [0, 1, 2, 3, 4, 5, 6, 13, 14]


def rename(font, style):
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 4, 6, 16, 17, 21, 22):
            names.removeNames(nameID=record.nameID)
    full = f"{FAMILY} {style}"
    for name_id, value in ((1, FAMILY), (2, style), (4, full), (6, full.replace(" ", "-"))):
        names.setName(value, name_id, 3, 1, 0x409)
        names.setName(value, name_id, 1, 0, 0)


def css_range(code_points):
    """The code points as a CSS unicode-range, runs of neighbours joined."""
    runs = []
    for cp in code_points:
        if runs and runs[-1][1] == cp - 1:
            runs[-1][1] = cp
        else:
            runs.append([cp, cp])
    return ", ".join(f"U+{a:X}" if a == b else f"U+{a:X}-{b:X}" for a, b in runs)


def face_rule(name, weight, style, code_points):
    """The @font-face rule of one file, as the page's style sheet (page/) names it."""
    return (f'@font-face {{ font-family: "{FAMILY}"; src: url("../fonts/{name}") format("woff2"); '
            f"font-weight: {weight}; font-style: {style}; font-display: block; "
            f"unicode-range: {css_range(code_points)}; }}\n")


def main(source_dir, out_dir, faces_css):
    os.makedirs(out_dir, exist_ok=True)
    options = subset.Options()
    options.flavor = "woff2"
    options.hinting = False
    options.layout_features = ["kern", "liga"]
    options.name_IDs = NAME_IDS
    options.name_languages = ["*"]
    rules = []
    for face, (style, weight, css_style) in FACES.items():
        for suffix, code_points in (("", GERMAN), ("-Rest", REST)):
            # The original's time stamps stay: the same fonts give the same files.
            font = TTFont(os.path.join(source_dir, f"LiberationSans-{face}.ttf"),
                          recalcTimestamp=False)
            subsetter = subset.Subsetter(options)
            subsetter.populate(unicodes=code_points)
            subsetter.subset(font)
            rename(font, style)
            font.flavor = "woff2"
            name = f"DemoSans-{face}{suffix}.woff2"
            font.save(os.path.join(out_dir, name))
            rules.append(face_rule(name, weight, css_style, code_points))
    with open(faces_css, "w", encoding="utf-8", newline="\n") as file:
        file.write("".join(rules))


if __name__ == "__main__":
    main(*sys.argv[1:])
