"""Writes the window's web fonts: Liberation Sans (metric-compatible with Arial) cut down to
the characters a Windows-1252 text can hold, as WOFF2.

    python3 make_fonts.py /usr/share/fonts/truetype/liberation2 out/fonts

The family is renamed to "Demo Sans": the font's licence (SIL OFL 1.1) reserves the name
"Liberation" for the unmodified font, and a subset is a modified one. The advance widths stay
as they are, so captions wrap where they do with the installed font. Needs python3-fonttools
and python3-brotli.
"""

import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Demo Sans"
FACES = {"Regular": "Regular", "Bold": "Bold", "Italic": "Italic"}
# Every character Windows-1252 holds: ASCII, Latin-1 and the 27 of 0x80-0x9F.
CODE_POINTS = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))
               + [ord(bytes([b]).decode("cp1252")) for b in range(0x80, 0xA0)
                  if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)])


def rename(font, style):
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 4, 6, 16, 17, 21, 22):
            names.removeNames(nameID=record.nameID)
    full = f"{FAMILY} {style}"
    for name_id, value in ((1, FAMILY), (2, style), (4, full), (6, full.replace(" ", "-"))):
        names.setName(value, name_id, 3, 1, 0x409)
        names.setName(value, name_id, 1, 0, 0)


def main(source_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    options = subset.Options()
    options.flavor = "woff2"
    options.hinting = False
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    for face, style in FACES.items():
        # The original's time stamps stay: the same fonts give the same files.
        font = TTFont(os.path.join(source_dir, f"LiberationSans-{face}.ttf"),
                      recalcTimestamp=False)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=CODE_POINTS)
        subsetter.subset(font)
        rename(font, style)
        font.flavor = "woff2"
        font.save(os.path.join(out_dir, f"DemoSans-{face}.woff2"))


if __name__ == "__main__":
    main(*sys.argv[1:])
