#!/usr/bin/env python3
"""Draws the desktop icons from the application icon's XPM in app/MAINICON.cpp, so that the
picture has one source: PNG files at the given sizes, enlarged pixel by pixel (nearest
neighbour) so that menus and docks show it sharp, and an SVG of the same pixels.

Usage: make_icons.py MAINICON.cpp OUTDIR NAME SIZE...
writes OUTDIR/SIZExSIZE/NAME.png for each SIZE and OUTDIR/scalable/NAME.svg.
Standard library only.
"""

import os
import re
import struct
import sys
import zlib


def xpm_lines(source):
    """The string literals of the first array initialiser (`[] = { ... };`) in `source`."""
    body = re.search(r"\[\]\s*=\s*\{(.*?)\};", source, re.DOTALL).group(1)
    return [bytes(text, "ascii").decode("unicode_escape")
            for text in re.findall(r'"((?:[^"\\]|\\.)*)"', body)]


def parse_xpm(lines):
    """Returns width, height and rows of (r, g, b, a) tuples."""
    width, height, colours, per_pixel = (int(value) for value in lines[0].split()[:4])
    palette = {}
    for line in lines[1:1 + colours]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        # The colour is the value after the "c" (colour visual) key.
        value = rest[rest.index("c") + 1]
        if value.lower() == "none":
            palette[key] = (0, 0, 0, 0)
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            palette[key] = (int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
        else:
            raise ValueError(f"colour {value!r} is not #RRGGBB or None")
    pixels = lines[1 + colours:1 + colours + height]
    if len(pixels) != height or any(len(row) != width * per_pixel for row in pixels):
        raise ValueError("the XPM's rows do not match its declared size")
    return width, height, [[palette[row[x * per_pixel:(x + 1) * per_pixel]]
                            for x in range(width)] for row in pixels]


def scale_nearest(rows, size):
    """Each target pixel takes the source pixel under its centre."""
    height, width = len(rows), len(rows[0])
    return [[rows[(y * 2 + 1) * height // (size * 2)][(x * 2 + 1) * width // (size * 2)]
             for x in range(size)] for y in range(size)]


def png(rows):
    """An 8-bit RGBA PNG of `rows`."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg(rows):
    """One rectangle for each horizontal run of a colour; crisp edges keep the pixels square
    at any size."""
    height, width = len(rows), len(rows[0])
    rects = []
    for y, row in enumerate(rows):
        x = 0
        while x < width:
            end = x
            while end < width and row[end] == row[x]:
                end += 1
            r, g, b, a = row[x]
            if a:
                rects.append(f'<rect x="{x}" y="{y}" width="{end - x}" height="1" '
                             f'fill="#{r:02x}{g:02x}{b:02x}"/>')
            x = end
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}" shape-rendering="crispEdges">\n'
            + "\n".join(rects) + "\n</svg>\n")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as file:
        file.write(data)


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    source, outdir, name, sizes = argv[1], argv[2], argv[3], [int(size) for size in argv[4:]]
    with open(source, encoding="utf-8") as file:
        _, _, rows = parse_xpm(xpm_lines(file.read()))
    for size in sizes:
        write(os.path.join(outdir, f"{size}x{size}", name + ".png"), png(scale_nearest(rows, size)))
    write(os.path.join(outdir, "scalable", name + ".svg"), svg(rows))


if __name__ == "__main__":
    main(sys.argv)
