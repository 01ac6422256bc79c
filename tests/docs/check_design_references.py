#!/usr/bin/env python3
"""Checks that every section of docs/DESIGN.md that the tree cites exists.

A citation is `docs/DESIGN.md, "Section"` (in a comment, also wrapped over two comment lines)
or `docs/DESIGN.md` ("Section") in prose; inside docs/DESIGN.md, (see "Section") as well. A
section is a heading of the file, compared without its backticks. Prints each citation of a
missing section as file:line and exits 1; exits 0 when every one is found."""

import argparse
import os
import pathlib
import re
import sys

DESIGN = pathlib.Path("docs/DESIGN.md")

# Folders that hold no sources of the project: builds, the VCS, installed npm packages; and
# this check's own, whose texts are about citations, not citations.
SKIPPED_DIRS = {".git", "node_modules", "__pycache__"}
SKIPPED_PATHS = {pathlib.Path("tests/docs")}
SKIPPED_PREFIXES = ("build",)
LARGEST_FILE = 2 * 1024 * 1024

CITATION = re.compile(r'docs/DESIGN\.md`?(?:,[ \t]*|[ \t]*\()"([^"\n]+)"')
INTERNAL = re.compile(r'\(see "([^"\n]+)"')
# A line break and the comment marks that begin the next line, which a wrapped citation spans.
CONTINUATION = re.compile(r"[ \t]*\n[ \t]*(?://+|#+|\*|--)?[ \t]*")


def sections(design_text):
    """The headings of the design notes, without their backticks."""
    return {
        match.group(1).replace("`", "").strip()
        for match in re.finditer(r"^#{1,6}[ \t]+(.+?)[ \t]*$", design_text, re.MULTILINE)
    }


def citations(text, pattern=CITATION):
    """Each cited section with the line its citation starts on."""
    # Joined lines, and for each character of the joined text the line it came from.
    joined, lines = [], []
    line, position = 1, 0
    for match in CONTINUATION.finditer(text):
        joined.append(text[position:match.start()])
        lines.extend([line] * (match.start() - position))
        joined.append(" ")
        lines.append(line)
        line += 1
        position = match.end()
    joined.append(text[position:])
    lines.extend([line] * (len(text) - position))
    flat = "".join(joined)
    for match in pattern.finditer(flat):
        yield lines[match.start()], re.sub(r"\s+", " ", match.group(1)).replace("`", "").strip()


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(
            d
            for d in dirs
            if d not in SKIPPED_DIRS
            and not d.startswith(SKIPPED_PREFIXES)
            and pathlib.Path(folder, d).relative_to(root) not in SKIPPED_PATHS
        )
        for name in sorted(files):
            path = pathlib.Path(folder, name)
            if path.is_file() and not path.is_symlink() and path.stat().st_size <= LARGEST_FILE:
                yield path


def missing(root):
    """(path, line, section) for each citation of a section docs/DESIGN.md does not have."""
    root = pathlib.Path(root)
    design_path = root / DESIGN
    known = sections(design_path.read_text(encoding="utf-8"))
    found = []
    for path in source_files(root):
        try:
            text = path.read_text(encoding="utf-8")
        except (UnicodeDecodeError, OSError):
            continue
        patterns = [CITATION, INTERNAL] if path == design_path else [CITATION]
        for pattern in patterns:
            for line, section in citations(text, pattern):
                if section not in known:
                    found.append((path.relative_to(root), line, section))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    args = parser.parse_args()
    bad = missing(args.root)
    for path, line, section in bad:
        print(f'{path}:{line}: section "{section}" is not in {DESIGN}')
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
