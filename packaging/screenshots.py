#!/usr/bin/env python3
"""Pictures for the course script: the main window and every box and dialog its buttons open,
each with its window frame, as PNG files named after what they show. The program runs on a
private virtual display under openbox and is used as a person would use it: each button is
clicked where the window shows it, each box answered with Enter.

Usage: screenshots.py --exe PROGRAM --out FOLDER [--scale FACTOR]
At a scale factor other than 1 the screen is that much larger and finer (QT_SCALE_FACTOR, Xvfb's
-dpi) and the files are named NAME@FACTORx.png.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "hidpi"))

import display  # noqa: E402

e2e = display.e2e

# The main window's outer width in device-independent pixels, as the description has it.
WINDOW_WIDTH = 682

# Picture, the button that opens it, and how many boxes that button opens in all.
PICTURES = [
    ("box-hallo-welt", "BtnTextAusgeben1", 3),
    ("box-die-antwort-ist-42", "BtnTextAusgeben2", 3),
    ("box-17", "BtnSummeAusDrei1", 1),
    ("box-5", "BtnAufRufenCbV", 1),
    ("box-15", "BtnAufRufenCbR", 1),
    ("dialog-informationen", "BitBtnInformation", 1),
]


def settled(session, window, timeout=5):
    """Waits until the window has stopped moving (the program centres it once framed)."""
    last = [None]

    def still():
        rect = session.outer_rect(window)
        stable, last[0] = rect == last[0] and rect is not None, rect
        return stable
    return e2e.wait_until(still, timeout, interval=0.1)


def capture(session, window, path):
    """The window with its frame, as the screen shows it."""
    frame = session.frame_window(window) or window
    session.x("import", "-window", str(frame), path)


def take(exe, out, scale):
    """Writes the pictures; returns for each its path and the size of the window's client area
    (without the frame) in screen pixels."""
    os.makedirs(out, exist_ok=True)
    suffix = "" if scale == 1 else f"@{scale:g}x"
    e2e.Options.out = out
    geometry = e2e.form_geometry()
    session = display.Session(width=int(e2e.SCREEN_WIDTH * scale),
                              height=int(e2e.SCREEN_HEIGHT * scale), dpi=int(96 * scale))
    written = {}

    def run(out_name, use):
        """Runs `use` on a fresh start of the program, so that each picture starts from the
        window as it opens."""
        program = e2e.Program(session, exe, out_name=out_name + suffix,
                                  env={"QT_SCALE_FACTOR": f"{scale:g}"})
        try:
            window = program.wait_main_window()
            # The buttons are clicked where the description puts them, times the scale.
            width = session.outer_rect(window)[2]
            wanted = round(WINDOW_WIDTH * scale)
            if abs(width - wanted) > 2:
                raise RuntimeError(f"the window is {width} pixels wide, not {wanted} as at "
                                   f"scale {scale:g}")
            use(program, window)
        finally:
            program.kill()
            if program.stderr():
                print(program.stderr(), file=sys.stderr)
            else:
                os.remove(program.stderr_path)

    def window_picture(program, window):
        session.park_pointer()
        settled(session, window)
        path = os.path.join(out, f"window{suffix}.png")
        capture(session, window, path)
        written["window"] = (path, tuple(session.client_rect(window)[2:]))

    def box_picture(name, button, boxes):
        def use(program, window):
            x, y = e2e.centre_of(geometry[button])
            program.click_client(round(x * scale), round(y * scale))
            seen = set()
            for index in range(boxes):
                box = e2e.wait_until(lambda: next(
                    (w for w in program.windows() if w != window and w not in seen), None), 5)
                if not box:
                    raise RuntimeError(f"{button} opened no box")
                seen.add(box)
                e2e.wait_until(lambda: session.focused_window() == box, 3)
                if index == 0:
                    session.park_pointer()
                    settled(session, box)
                    path = os.path.join(out, f"{name}{suffix}.png")
                    capture(session, box, path)
                    written[name] = (path, tuple(session.client_rect(box)[2:]))
                session.key("Return")
                if not e2e.wait_until(lambda: box not in session.client_windows(), 5):
                    raise RuntimeError(f"the box of {button} stayed open")
        return use

    try:
        run("window", window_picture)
        for name, button, boxes in PICTURES:
            run(name, box_picture(name, button, boxes))
    finally:
        session.close()
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--scale", type=float, default=1)
    arguments = parser.parse_args()
    for path, _ in take(os.path.abspath(arguments.exe), os.path.abspath(arguments.out),
                        arguments.scale).values():
        print(path)


if __name__ == "__main__":
    main()
