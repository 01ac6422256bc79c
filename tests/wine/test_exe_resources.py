"""The Windows program's resources read back from the built .exe with pefile: the icon MAINICON
is the 32 x 32 picture of app/MAINICON.xpm in 16 colours (4 bits per pixel, a palette, and an AND
mask that is set exactly where the picture is transparent), and the version resource names the
product, its version and German as its language. The picture is decoded by ImageMagick, not by
the tool that wrote the icon.

    test_exe_resources.py --exe Demoprogramm.exe --xpm MAINICON.xpm --version 1.0
"""

import struct
import subprocess
import unittest

import pefile

import harness

OPTIONS = harness.OPTIONS
RT_ICON = pefile.RESOURCE_TYPE["RT_ICON"]
RT_GROUP_ICON = pefile.RESOURCE_TYPE["RT_GROUP_ICON"]
GERMAN = 0x0407


def picture(path):
    """The XPM as rows of (r, g, b, a), decoded by ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          text=True, check=True, timeout=60).stdout
    width, height = (int(value) for value in size.split())
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                          check=True, timeout=60).stdout
    return [[tuple(data[(y * width + x) * 4:(y * width + x) * 4 + 4]) for x in range(width)]
            for y in range(height)]


def resources(pe, kind):
    """{name or id: [(language, bytes)]} of one resource type."""
    found = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for item in entry.directory.entries:
            key = str(item.name) if item.name is not None else item.id
            for language in item.directory.entries:
                data = language.data.struct
                found.setdefault(key, []).append(
                    (language.id, pe.get_data(data.OffsetToData, data.Size)))
    return found


class ExeResources(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(OPTIONS.exe)
        cls.picture = picture(OPTIONS.xpm)

    def icon_images(self):
        """The group MAINICON's directory entries and, for each, the RT_ICON image it names."""
        groups = resources(self.pe, RT_GROUP_ICON)
        self.assertIn("MAINICON", groups, f"icon groups: {list(groups)}")
        [(_, group)] = groups["MAINICON"]
        reserved, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual((reserved, kind), (0, 1), "an icon group")
        icons = {key: data for key, [(_, data)] in resources(self.pe, RT_ICON).items()}
        images = []
        for index in range(count):
            width, height, colours, _, planes, bits, size, icon_id = struct.unpack_from(
                "<BBBBHHIH", group, 6 + 14 * index)
            self.assertIn(icon_id, icons)
            self.assertEqual(len(icons[icon_id]), size)
            images.append(((width, height, colours, planes, bits), icons[icon_id]))
        return images

    def test_mainicon_is_one_32_pixel_16_colour_image(self):
        images = self.icon_images()
        self.assertEqual([entry for entry, _ in images], [(32, 32, 16, 1, 4)])

    def test_the_16_colour_image_with_its_mask_is_the_picture(self):
        [(_, image)] = [(entry, data) for entry, data in self.icon_images() if entry[4] == 4]
        (header_size, width, height, planes, bits, compression, _, _, _, used, _) = \
            struct.unpack_from("<IiiHHIIiiII", image)
        self.assertEqual((header_size, width, height, planes, bits, compression),
                         (40, 32, 64, 1, 4, 0), "a 32 x 32 4-bit image, height doubled for the mask")
        self.assertIn(used, (0, 16))
        palette = [tuple(image[40 + 4 * i:40 + 4 * i + 3][::-1]) for i in range(16)]
        colours = image[40 + 64:40 + 64 + 16 * 32]
        mask = image[40 + 64 + 16 * 32:]
        self.assertEqual(len(mask), 4 * 32, "one bit a pixel, rows of four bytes")
        drawn = []
        for y in range(32):
            row = 31 - y  # bottom-up
            pixels = []
            for x in range(32):
                byte = colours[row * 16 + x // 2]
                index = byte >> 4 if x % 2 == 0 else byte & 0x0F
                transparent = mask[row * 4 + x // 8] & (0x80 >> (x % 8))
                # Windows shows a masked pixel's screen XOR its colour: black keeps it as it is.
                if transparent:
                    self.assertEqual(index, 0, f"masked pixel ({x}, {y}) is not black")
                    pixels.append(None)
                else:
                    pixels.append(palette[index])
            drawn.append(pixels)
        expected = [[None if a == 0 else (r, g, b) for r, g, b, a in row] for row in self.picture]
        differences = [(x, y) for y in range(32) for x in range(32)
                       if drawn[y][x] != expected[y][x]]
        self.assertEqual(differences[:10], [], f"{len(differences)} pixels differ")
        self.assertGreater(len({p for row in drawn for p in row if p}), 4)

    def test_version_resource_names_the_product_its_version_and_german(self):
        self.pe.parse_data_directories(
            directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
        major, minor = (int(part) for part in OPTIONS.version.split(".")[:2])
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        self.assertEqual((fixed.ProductVersionMS, fixed.FileVersionMS),
                         ((major << 16) | minor,) * 2)
        tables = {}
        translations = []
        for info in self.pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                for table in info.StringTable:
                    tables[table.LangID.decode()] = {key.decode(): value.decode()
                                                     for key, value in table.entries.items()}
            elif info.Key == b"VarFileInfo":
                for var in info.Var:
                    translations.append(var.entry.get(b"Translation"))
        self.assertEqual([language.lower() for language in tables], ["040704b0"])
        strings = next(iter(tables.values()))
        self.assertEqual(strings["ProductName"], "Demoprogramm")
        self.assertEqual(strings["ProductVersion"], OPTIONS.version)
        self.assertEqual(strings["FileVersion"], OPTIONS.version)
        self.assertEqual(strings["OriginalFilename"], "Demoprogramm.exe")
        self.assertEqual(translations, ["0x0407 0x04b0"])
        languages = {language for items in resources(self.pe, pefile.RESOURCE_TYPE["RT_VERSION"])
                     .values() for language, _ in items}
        self.assertEqual(languages, {GERMAN})

    def test_the_optimised_program_carries_no_symbol_table(self):
        self.assertEqual(self.pe.FILE_HEADER.PointerToSymbolTable, 0)
        self.assertEqual(self.pe.FILE_HEADER.NumberOfSymbols, 0)


if __name__ == "__main__":
    harness.main("exe", "xpm", "version", program=False)
