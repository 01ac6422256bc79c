"""The Windows program under Wine: how to tell it, and the frame Windows gives its windows."""

import os
import re


def is_windows_program(exe):
    """Whether `exe` is a Windows executable, run under Wine: its file starts with the "MZ" of
    the header that every Windows executable has."""
    with open(exe, "rb") as file:
        return file.read(2) == b"MZ"


def failed_to_start(program):
    """Whether a Windows program that has ended was never run by Wine: it ended with a status
    other than 0 and wrote nothing but Wine's own "wine client error" lines, as Wine has been seen
    to do on a loaded machine. The program itself writes a line whenever it ends with an error."""
    if not program.windows_program or program.process.returncode in (None, 0):
        return False
    return all(line.startswith("wine client error:") for line in program.stderr().splitlines())


def windows_frame(prefix=None):
    """Left, right, top and bottom of the frame Windows gives a resizable window, from the
    metrics in the Wine prefix's registry: the sizing border is 3 pixels wider than BorderWidth,
    and above the client area the caption adds CaptionHeight and a line. (A box's fixed frame
    is a pixel narrower all round, which leaves its centre where it is.)"""
    prefix = prefix or os.environ["WINEPREFIX"]
    with open(os.path.join(prefix, "user.reg"), errors="replace") as file:
        registry = file.read()
    section = re.search(r"^\[Control Panel\\\\Desktop\\\\WindowMetrics\][^\n]*\n(.*?)(?=^\[|\Z)",
                        registry, re.MULTILINE | re.DOTALL)
    metrics = dict(re.findall(r'^"(\w+)"="(-?\d+)"$', section.group(1), re.MULTILINE))
    border = int(metrics["BorderWidth"]) + 3
    return border, border, border + int(metrics["CaptionHeight"]) + 1, border
