#!/usr/bin/env python3
"""Pictures for the course script: the main window and every box and dialog its buttons open,
each with its window frame, as PNG files named after what they show. The program runs on a
private virtual display under openbox and is used as a person would use it: each button is
clicked where the window shows it, each box answered with Enter.

Usage: PYTHONPATH=tests screenshots.py --exe PROGRAM --out FOLDER [--scale FACTOR] [--report FILE]
At a scale factor other than 1 the screen is that much larger and finer (QT_SCALE_FACTOR, Xvfb's
-dpi) and the files are named NAME@FACTORx.png. --report writes, as JSON, each picture's file and
the size of the window's client area (without the frame) in screen pixels.
"""

import argparse
import json
import os
import sys

import harness
from harness import facts

# Picture and the button that opens it; the picture shows the first of the button's boxes.
PICTURES = [
    ("box-hallo-welt", "BtnTextAusgeben1"),
    ("box-die-antwort-ist-42", "BtnTextAusgeben2"),
    ("box-17", "BtnSummeAusDrei1"),
    ("box-5", "BtnAufRufenCbV"),
    ("box-15", "BtnAufRufenCbR"),
    ("dialog-informationen", facts.INFORMATION_BUTTON),
]
NAMES = ["window"] + [name for name, _ in PICTURES]


def settled(session, window):
    """Waits until the window stands still and shows what it draws: the program centres it once
    framed, and a box just mapped may still show what lay beneath it."""
    if not session.settled_pixels(window)[2]:
        raise RuntimeError(f"window {window:#x} did not settle within 5 seconds")


def capture(session, window, path):
    """The window with its frame, as the screen shows it."""
    session.screenshot(path, window=session.frame_window(window) or window)


def take(exe, out, scale):
    """Writes the pictures; returns for each its path and the size of the window's client area
    (without the frame) in screen pixels."""
    os.makedirs(out, exist_ok=True)
    suffix = "" if scale == 1 else f"@{scale:g}x"
    session = harness.XSession(width=int(harness.SCREEN_WIDTH * scale),
                               height=int(harness.SCREEN_HEIGHT * scale), dpi=int(96 * scale))
    written = {}

    def run(out_name, use):
        """Runs `use` on a fresh start of the program, so that each picture starts from the
        window as it opens."""
        program = harness.Program(session, exe, os.path.join(out, out_name + suffix + ".stderr"),
                                  env={"QT_SCALE_FACTOR": f"{scale:g}"})
        try:
            window = program.wait_main_window()
            # The buttons are clicked where the description puts them, times the scale.
            width = session.outer_rect(window)[2]
            wanted = round(facts.OUTER_SIZE[0] * scale)
            if abs(width - wanted) > 2:
                raise RuntimeError(f"the window is {width} pixels wide, not {wanted} as at "
                                   f"scale {scale:g}")
            use(program, window)
        finally:
            program.kill()
            if program.stderr():
                print(program.stderr(), file=sys.stderr)
            os.remove(program.stderr_path)

    def window_picture(program, window):
        session.park_pointer()
        settled(session, window)
        path = os.path.join(out, f"window{suffix}.png")
        capture(session, window, path)
        written["window"] = (path, tuple(session.client_rect(window)[2:]))

    def box_picture(name, button):
        def use(program, window):
            program.click_control(button, scale)
            seen = set()
            for index in range(len(facts.BOXES_OF[button])):
                box = harness.wait_until(lambda: next(
                    (w for w in program.windows() if w != window and w not in seen), None), 5)
                if not box:
                    raise RuntimeError(f"{button} opened no box")
                seen.add(box)
                harness.wait_until(lambda: session.focused_window() == box, 3)
                if index == 0:
                    session.park_pointer()
                    settled(session, box)
                    path = os.path.join(out, f"{name}{suffix}.png")
                    capture(session, box, path)
                    written[name] = (path, tuple(session.client_rect(box)[2:]))
                session.key("Return")
                if not harness.wait_until(lambda: box not in session.client_windows(), 5):
                    raise RuntimeError(f"the box of {button} stayed open")
        return use

    try:
        run("window", window_picture)
        for name, button in PICTURES:
            run(name, box_picture(name, button))
    finally:
        session.close()
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--scale", type=float, default=1)
    parser.add_argument("--report")
    arguments = parser.parse_args()
    written = take(os.path.abspath(arguments.exe), os.path.abspath(arguments.out),
                   arguments.scale)
    for path, _ in written.values():
        print(path)
    if arguments.report:
        with open(arguments.report, "w") as report:
            json.dump(written, report)


if __name__ == "__main__":
    main()
