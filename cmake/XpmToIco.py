"""Writes a Windows icon file from the XPM picture in a C++ source: the string literals of the
source's first array ("[] = {" up to "};"), read in order, are the picture's lines.

    python3 XpmToIco.py MAINICON.cpp MAINICON.ico

The icon holds one image of the picture's size, 32 bits per pixel with an alpha channel; the
colour None is transparent. Only the Python standard library is used.
"""

import re
import struct
import sys


def read_xpm(source):
    """The picture's width, height and rows of (r, g, b, a)."""
    array = re.search(r"\[\]\s*=\s*\{(.*?)\};", source, re.DOTALL)
    if not array:
        sys.exit("no array found")
    strings = [re.sub(r"\\(.)", r"\1", literal)
               for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', array.group(1))]
    width, height, colours, per_pixel = (int(value) for value in strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + colours]:
        key, definition = line[:per_pixel], line[per_pixel:].split()
        value = definition[definition.index("c") + 1]
        if value.lower() == "none":
            palette[key] = (0, 0, 0, 0)
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            palette[key] = (int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
        else:
            sys.exit(f"unsupported XPM colour {value!r}")
    rows = strings[1 + colours:1 + colours + height]
    if len(rows) != height or any(len(row) != width * per_pixel for row in rows):
        sys.exit("the XPM picture's rows do not match its size")
    return width, height, [[palette[row[i:i + per_pixel]] for i in range(0, len(row), per_pixel)]
                           for row in rows]


def ico(width, height, pixels):
    """An .ico file with one 32-bit image: BITMAPINFOHEADER, colours bottom-up, then the mask."""
    colours = b"".join(struct.pack("<BBBB", b, g, r, a)
                       for row in reversed(pixels) for (r, g, b, a) in row)
    mask_stride = (width + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                         len(colours) + len(mask), 0, 0, 0, 0)
    image = header + colours + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image),
                        len(directory) + 16)
    return directory + entry + image


def main():
    source_path, icon_path = sys.argv[1:3]
    with open(source_path, encoding="utf-8") as source:
        width, height, pixels = read_xpm(source.read())
    with open(icon_path, "wb") as icon:
        icon.write(ico(width, height, pixels))


if __name__ == "__main__":
    main()
