#!/usr/bin/env python3
"""Draws every file of the application icon from its XPM pictures, so that the picture has one
source (app/MAINICON.xpm, 32 x 32 in the 16 VGA colours) and one reader. Standard library only.

    icon_tool.py ico MAINICON.xpm OUT.ico
        The Windows icon: one 32 x 32 image with 4 bits per pixel (the VGA palette) and its
        AND mask, which marks the transparent pixels.
    icon_tool.py desktop MAINICON.xpm OUTDIR NAME SIZE[=DRAWN.xpm]...
        The desktop icons OUTDIR/SIZExSIZE/NAME.png and OUTDIR/scalable/NAME.svg. A SIZE alone
        is the picture enlarged by a whole number (each pixel becomes an equal square); a size
        that is no whole multiple of the picture needs a picture drawn for it (SIZE=DRAWN.xpm).
    icon_tool.py ico-set MAINICON.xpm OUT.ico SIZE[=DRAWN.xpm]...
        One icon file with a PNG image of each size, chosen as for the desktop icons: the
        installer's and the shortcut's icon. MAINICON itself stays the single 32 x 32 image.
    icon_tool.py png MAINICON.xpm OUTDIR NAME SIZE[=DRAWN.xpm]...
        OUTDIR/NAME-SIZE.png for each size, chosen as for the desktop icons: the web app's icons
        (192 and 512 pixels, six and sixteen times the picture), which its manifest names.
    icon_tool.py page OUT.js PICTURE...
        The pictures the program's page shows (the bit buttons' glyphs, the boxes' icons) as
        the script PagePictures: each picture's SVG by its file's name without the extension,
        an XPM drawn as for the desktop icon, an SVG taken as it is. The page inserts them as
        elements of its own, so that it asks for no file and no data: address.
"""

import json
import os
import re
import struct
import sys
import zlib

# The 16 colours of the VGA palette in the order of the Windows palette of 4-bit images.
VGA_PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
TRANSPARENT = (0, 0, 0, 0)


def read_xpm(path):
    """The picture of an XPM file (a C array of strings) as rows of (r, g, b, a)."""
    with open(path, encoding="ascii") as file:
        source = re.sub(r"/\*.*?\*/", "", file.read(), flags=re.DOTALL)
    array = re.search(r"\[\]\s*=\s*\{(.*?)\};", source, re.DOTALL)
    if not array:
        sys.exit(f"{path}: no XPM array")
    lines = re.findall(r'"([^"\\]*)"', array.group(1))
    width, height, colours, per_pixel = (int(value) for value in lines[0].split()[:4])
    palette = {}
    for line in lines[1:1 + colours]:
        key, definition = line[:per_pixel], line[per_pixel:].split()
        value = definition[definition.index("c") + 1]
        if value.lower() == "none":
            palette[key] = TRANSPARENT
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            palette[key] = (int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
        else:
            sys.exit(f"{path}: colour {value!r} is not #RRGGBB or None")
    rows = lines[1 + colours:1 + colours + height]
    if len(rows) != height or any(len(row) != width * per_pixel for row in rows):
        sys.exit(f"{path}: the rows do not match the declared size {width} x {height}")
    return [[palette[row[x:x + per_pixel]] for x in range(0, len(row), per_pixel)]
            for row in rows]


def ico_4bit(rows):
    """An .ico file with one image of 4 bits per pixel: BITMAPINFOHEADER (height doubled for the
    mask), the 16-colour palette, the colour indices bottom-up, then the AND mask bottom-up. A
    transparent pixel has index 0 (black) and its mask bit set, as Windows draws it."""
    height, width = len(rows), len(rows[0])
    index_of = {colour: index for index, colour in enumerate(VGA_PALETTE)}
    colour_stride = (width * 4 + 31) // 32 * 4
    mask_stride = (width + 31) // 32 * 4
    colours, mask = bytearray(), bytearray()
    for row in reversed(rows):
        indices, bits = bytearray(colour_stride), bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
                continue
            if (r, g, b) not in index_of:
                sys.exit(f"colour #{r:02X}{g:02X}{b:02X} is not one of the 16 VGA colours")
            indices[x // 2] |= index_of[(r, g, b)] << (4 if x % 2 == 0 else 0)
        colours += indices
        mask += bits
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in VGA_PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0,
                         len(colours) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(colours) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(image),
                        len(directory) + 16)
    return directory + entry + image


def enlarged(rows, factor):
    return [[pixel for pixel in row for _ in range(factor)] for row in rows for _ in range(factor)]


def png(rows):
    """An 8-bit RGBA PNG."""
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
    with open(path, "wb" if isinstance(data, bytes) else "w") as file:
        file.write(data)


def desktop(master_path, outdir, name, sizes):
    for size, rows in pictures(master_path, sizes):
        write(os.path.join(outdir, f"{size}x{size}", name + ".png"), png(rows))
    write(os.path.join(outdir, "scalable", name + ".svg"), svg(read_xpm(master_path)))


def pictures(master_path, sizes):
    """[(size, rows)] for each "SIZE" (a whole-number enlargement of the master) or
    "SIZE=drawn.xpm" (a picture drawn for that size)."""
    master = read_xpm(master_path)
    found = []
    for argument in sizes:
        size_text, _, drawn = argument.partition("=")
        size = int(size_text)
        if drawn:
            rows = read_xpm(drawn)
            if (len(rows), len(rows[0])) != (size, size):
                sys.exit(f"{drawn} is not {size} x {size} pixels")
        elif size % len(master) == 0:
            rows = enlarged(master, size // len(master))
        else:
            sys.exit(f"{size} px is no whole multiple of the picture: give a picture drawn for it")
        found.append((size, rows))
    return found


def ico_set(images):
    """An .ico file with one PNG image for each size, smallest first; Windows picks the size
    it draws (the installer, the Start menu, the list of installed programs)."""
    entries, data = b"", b""
    offset = 6 + 16 * len(images)
    for size, rows in images:
        image = png(rows)
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image),
                               offset + len(data))
        data += image
    return struct.pack("<HHH", 0, 1, len(images)) + entries + data


def page_pictures(paths):
    pictures = {}
    for path in paths:
        name, kind = os.path.splitext(os.path.basename(path))
        if kind == ".xpm":
            picture = svg(read_xpm(path))
        else:
            with open(path, encoding="utf-8") as file:
                picture = re.sub(r"<!--.*?-->", "", file.read(), flags=re.DOTALL)
        # No text between the elements, so that the picture adds nothing to a caption's text.
        pictures[name] = re.sub(r">\s+<", "><", picture).strip()
    return ("// Drawn by the build (cmake/icon_tool.py) from the pictures' data files.\n"
            "var PagePictures = " + json.dumps(pictures, indent=4, sort_keys=True) + ";\n")


def main(argv):
    if len(argv) >= 5 and argv[1] == "ico-set":
        write(argv[3], ico_set(pictures(argv[2], argv[4:])))
    elif len(argv) == 4 and argv[1] == "ico":
        write(argv[3], ico_4bit(read_xpm(argv[2])))
    elif len(argv) >= 4 and argv[1] == "page":
        write(argv[2], page_pictures(argv[3:]))
    elif len(argv) >= 6 and argv[1] == "png":
        for size, rows in pictures(argv[2], argv[5:]):
            write(os.path.join(argv[3], f"{argv[4]}-{size}.png"), png(rows))
    elif len(argv) >= 6 and argv[1] == "desktop":
        desktop(argv[2], argv[3], argv[4], argv[5:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
