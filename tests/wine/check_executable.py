"""The Windows program as a file: a program of the Windows subsystem (no console window), that
needs no DLL beyond Windows' own, with the application icon MAINICON among its resources.

    python3 check_executable.py --objdump OBJDUMP --exe Demoprogramm.exe

OBJDUMP is the cross toolchain's objdump, whose private headers (-p) list the imported DLLs and
the resource directory.
"""

import re
import subprocess
import unittest

import harness

# DLLs that every Windows since XP has in its system folder.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "advapi32.dll",
               "shell32.dll", "comctl32.dll", "ole32.dll", "ws2_32.dll"}

RT_ICON = 3
RT_GROUP_ICON = 14

OPTIONS = harness.OPTIONS


def headers():
    return subprocess.run([OPTIONS.objdump, "-p", OPTIONS.exe], capture_output=True, text=True,
                          check=True, timeout=60).stdout


def resource_types(dump):
    """The resource directory as {type: [names or ids of its entries]}. objdump indents each
    level of the directory by two more blanks after the entry's offset: types, then names, then
    languages."""
    section = dump.partition("The .rsrc Resource Directory section:")[2]
    types = {}
    current = None
    for offset_blanks, number, name in re.findall(
            r"^[0-9a-f]+( +)Entry: (?:ID: 0x([0-9a-f]+)|name: .*?: (\S+)),", section,
            re.MULTILINE):
        key = int(number, 16) if number else name
        if len(offset_blanks) == 3:
            current = key
            types[current] = []
        elif len(offset_blanks) == 5 and current is not None:
            types[current].append(key)
    return types


class ExecutableTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.dump = headers()

    def test_a_program_of_the_windows_subsystem(self):
        subsystem = re.search(r"^Subsystem\s+([0-9a-f]+)", self.dump, re.MULTILINE)
        self.assertIsNotNone(subsystem, "no Subsystem in the headers")
        self.assertEqual(int(subsystem.group(1), 16), 2, "IMAGE_SUBSYSTEM_WINDOWS_GUI")

    def test_no_dll_beyond_windows_own(self):
        dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", self.dump)}
        self.assertIn("user32.dll", dlls, "the window functions come from user32.dll")
        self.assertEqual(dlls - SYSTEM_DLLS, set(), "DLLs a Windows system does not have")

    def test_the_application_icon_is_a_resource(self):
        types = resource_types(self.dump)
        self.assertIn("MAINICON", types.get(RT_GROUP_ICON, []), f"resources: {types}")
        self.assertTrue(types.get(RT_ICON), f"no icon image among the resources: {types}")


if __name__ == "__main__":
    harness.main("objdump", "exe", program=False)
