#!/usr/bin/env python3
"""Writes the documents a release ships from the project's own sources, so that each fact has
one home: the version is the top CMakeLists.txt's, CHANGELOG.md gives the AppStream release
descriptions, the Debian changelog, the manual page's date and the forge's release notes,
LICENSE gives the machine-readable Debian copyright file. Standard library only.

    release_docs.py appstream CHANGELOG.md VERSION             prints the <release>s up to VERSION
    release_docs.py changelog CHANGELOG.md PACKAGE MAINTAINER OUT[.gz]
    release_docs.py manpage PAGE.1 CHANGELOG.md VERSION OUT.gz the page dated by VERSION's entry
    release_docs.py notes CHANGELOG.md VERSION                 prints VERSION's entry as Markdown
    release_docs.py policy Demoprogramm.html                   prints the single file's policy
    release_docs.py copyright LICENSE NAME SOURCE OUT
    release_docs.py gzip IN OUT.gz                              as Debian wants it: -9, no name or time
"""

import base64
import datetime
import gzip
import hashlib
import re
import sys
import textwrap
from xml.sax.saxutils import escape


def releases(changelog):
    """[(version, date, [item, ...])] from headings "## VERSION (YYYY-MM-DD)" and "- " items,
    newest first as the file lists them."""
    found = []
    for line in changelog.splitlines():
        heading = re.fullmatch(r"## (\S+) \((\d{4}-\d{2}-\d{2})\)\s*", line)
        if heading:
            found.append((heading.group(1), heading.group(2), []))
        elif found and line.startswith("- "):
            found[-1][2].append(line[2:].strip())
        elif found and found[-1][2] and line.startswith("  ") and line.strip():
            found[-1][2][-1] += " " + line.strip()
    if not found:
        sys.exit("no release found in the changelog")
    return found


def newest(changelog, version):
    """The changelog's newest entry, which must be VERSION's: the version is raised in
    CMakeLists.txt and its entry written at the top of CHANGELOG.md, both by hand."""
    entry = releases(changelog)[0]
    if entry[0] != version or not entry[2]:
        sys.exit(f"CHANGELOG.md's newest entry is {entry[0]}, not version {version}: "
                 f"write a \"## {version} (YYYY-MM-DD)\" entry with its changes at its top")
    return entry


def appstream(changelog, version):
    """Every release up to VERSION, newest first, as AppStream wants them."""
    newest(changelog, version)
    blocks = []
    for number, date, items in releases(changelog):
        lines = [f'<release version="{number}" date="{date}">', "      <description>",
                 "        <ul>"]
        lines += [f"          <li>{escape(item)}</li>" for item in items]
        lines += ["        </ul>", "      </description>", "    </release>"]
        blocks.append("\n".join(lines))
    # The template indents the first line; each further release starts at the same depth.
    return "\n    ".join(blocks)


def manual_page(page, changelog, version):
    """The page's title line names the version and the date of its release."""
    date = newest(changelog, version)[1]
    title = re.compile(r'^\.TH (\S+) (\S+) "[^"]*" "[^"]*" (.*)$', re.MULTILINE)
    if len(title.findall(page)) != 1:
        sys.exit("the manual page has no single .TH line")
    return title.sub(lambda m: f'.TH {m.group(1)} {m.group(2)} "{date}" '
                     f'"Demoprogramm {version}" {m.group(3)}', page)


def notes(changelog, version):
    """VERSION's entry as it stands in CHANGELOG.md, without its heading."""
    newest(changelog, version)
    text = changelog.split("\n## ")[1]
    return text.partition("\n")[2].strip() + "\n"


def debian_changelog(changelog, package, maintainer):
    entries = []
    for version, date, items in releases(changelog):
        when = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
        body = "\n".join(textwrap.fill(item, width=78, initial_indent="  * ",
                                       subsequent_indent="    ") for item in items)
        entries.append(f"{package} ({version}) unstable; urgency=medium\n\n{body}\n\n"
                       f" -- {maintainer}  {when.strftime('%a, %d %b %Y %H:%M:%S +0000')}\n")
    return "\n".join(entries)


# What the folder's page needs of a site's security policy: its scripts and style sheet are files.
FOLDER_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"


def single_file_policy(page):
    """The strictest security policy under which the single file runs: its inline scripts and
    style sheet allowed by their SHA-256 (a data block such as the embedded .wasm is no script;
    #program-js is the program's script, gzipped, which the start-up script runs inline),
    its .wasm compiled, its fonts and icon from the data: addresses inside it, nothing else."""
    def digest(text):
        return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"
    scripts = [digest(m.group(2)) for m in re.finditer(r"<script(\s[^>]*)?>(.*?)</script>", page, re.S)
               if not re.search(r'\btype="(?!text/javascript|module)', m.group(1) or "")]
    program = re.search(r'<script [^>]*\bid="program-js"[^>]*>(.*?)</script>', page, re.S)
    if program:
        scripts.append(digest(gzip.decompress(base64.b64decode(program.group(1))).decode()))
    styles = [digest(text) for text in re.findall(r"<style>(.*?)</style>", page, re.S)]
    if not scripts or not styles:
        sys.exit("the page has no inline script or style sheet: is it the single file?")
    return (f"default-src 'none'; script-src {' '.join(scripts)} 'wasm-unsafe-eval'; "
            f"style-src {' '.join(styles)}; font-src data:; img-src data:")


def copyright_file(licence, name, source):
    """The DEP-5 copyright file: the whole tree under the licence of LICENSE. Debian calls the
    MIT licence "Expat"."""
    first, _, rest = licence.partition("\n")
    if first.strip() != "MIT License":
        sys.exit("LICENSE is not the MIT licence")
    holder = re.search(r"^Copyright \(c\) (.+)$", rest, re.MULTILINE)
    text = rest[holder.end():].strip("\n")
    body = "\n".join(" " + line if line.strip() else " ." for line in text.splitlines())
    return ("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            f"Upstream-Name: {name}\n"
            f"Source: {source}\n\n"
            "Files: *\n"
            f"Copyright: {holder.group(1)}\n"
            "License: Expat\n\n"
            "License: Expat\n"
            f"{body}\n")


def write_gzip(data, path):
    with open(path, "wb") as raw:
        # mtime 0 and no file name: the same input gives the same bytes.
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as out:
            out.write(data)


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def main(argv):
    command, arguments = (argv[1], argv[2:]) if len(argv) > 1 else ("", [])
    if command == "appstream" and len(arguments) == 2:
        print(appstream(read(arguments[0]), arguments[1]))
    elif command == "changelog" and len(arguments) == 4:
        text = debian_changelog(read(arguments[0]), arguments[1], arguments[2])
        if arguments[3].endswith(".gz"):
            write_gzip(text.encode(), arguments[3])
        else:
            with open(arguments[3], "w", encoding="utf-8") as out:
                out.write(text)
    elif command == "manpage" and len(arguments) == 4:
        page = manual_page(read(arguments[0]), read(arguments[1]), arguments[2])
        write_gzip(page.encode(), arguments[3])
    elif command == "policy" and len(arguments) == 1:
        print(single_file_policy(read(arguments[0])))
    elif command == "notes" and len(arguments) == 2:
        print(notes(read(arguments[0]), arguments[1]), end="")
    elif command == "copyright" and len(arguments) == 4:
        with open(arguments[3], "w", encoding="utf-8") as out:
            out.write(copyright_file(read(arguments[0]), arguments[1], arguments[2]))
    elif command == "gzip" and len(arguments) == 2:
        with open(arguments[0], "rb") as file:
            write_gzip(file.read(), arguments[1])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
