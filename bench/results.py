#!/usr/bin/env python3
"""Merges benchmark tables into a results file, section by section:

    results.py TARGET SOURCE

writes into TARGET each "## " section of SOURCE in place of TARGET's section of the same heading,
or at TARGET's end where it has none; TARGET's other sections and its text before the first
heading stay. So the Linux run (bench/run.sh) and the run under Wine (bench/run.sh --wine) each
replace only their own tables in bench/RESULTS.md."""

import re
import sys


def merge_sections(target, source):
    """`target`'s Markdown text with each "## " section of `source` in place of the one of the
    same heading, or added at its end; the sections `source` does not have, and the text before
    the first heading, stay as they are."""
    def split(text):
        parts = re.split(r"^(?=## )", text, flags=re.MULTILINE)
        head = parts[0] if not parts[0].startswith("## ") else ""
        sections = [part for part in parts if part.startswith("## ")]
        return head, {part.splitlines()[0]: part for part in sections}, sections
    head, _, sections = split(target)
    _, replacing, new_sections = split(source)
    merged = [replacing.pop(part.splitlines()[0], part) for part in sections]
    merged += [part for part in new_sections if part.splitlines()[0] in replacing]
    merged = [part.rstrip("\n") + "\n" for part in merged]
    return head + "\n".join(merged)


def main(target, source):
    with open(source, encoding="utf-8") as file:
        new = file.read()
    try:
        with open(target, encoding="utf-8") as file:
            old = file.read()
    except FileNotFoundError:
        old = new
    with open(target, "w", encoding="utf-8") as file:
        file.write(merge_sections(old, new))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
