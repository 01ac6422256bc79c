#!/usr/bin/env python3
"""What the forge publishes for a version tag, prepared from a finished release
(cmake --workflow --preset dist), so that the forge's own steps only upload:

    publish.py --tag vX --changelog CHANGELOG.md --build build/dist-work --dist build/dist
               --out build/publish

.ci/publish runs it as the forge's release workflow does; release_docs.py is found on PYTHONPATH.

Checks that the tag names the version the release was made of (the top CMakeLists.txt's, as
CMake read it into the build folder) and that CHANGELOG.md has its entry; writes into OUT
version.txt, notes.md (that entry, and the security policies a course site's server may send
with the folder and with the single file, whose hashes change with each build) and pages/, the web folder as the zip
holds it, which becomes the repository's pages.
"""

import argparse
import os
import re
import shutil
import sys
import zipfile

import release_docs


def project_version(build):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as file:
        found = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.+)$", file.read(), re.MULTILINE)
    if not found:
        sys.exit(f"publish.py: {build} is no configured build of the release")
    return found.group(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("--tag", "--changelog", "--build", "--dist", "--out"):
        parser.add_argument(name, required=True)
    options = parser.parse_args()
    version = project_version(options.build)
    if options.tag != "v" + version:
        sys.exit(f"publish.py: the tag {options.tag} is not v{version}, the version in "
                 "CMakeLists.txt; tag the commit that raised it")
    notes = release_docs.notes(release_docs.read(options.changelog), version)
    policy = release_docs.single_file_policy(
        release_docs.read(os.path.join(options.dist, "Demoprogramm.html")))
    notes += ("\n### Für Server mit strenger Sicherheitsrichtlinie\n\n"
              "Sendet der Webserver einer Kursseite eine Content-Security-Policy, so genügt für den "
              "Ordner aus `Demoprogramm-" + version + "-web.zip`:\n\n"
              f"```\n{release_docs.FOLDER_POLICY}\n```\n\n"
              "Für die einzelne Datei `Demoprogramm.html` dieser Fassung (ihre Skripte stehen in "
              "der Datei und sind mit ihren Prüfsummen erlaubt):\n\n"
              f"```\n{policy}\n```\n")

    if os.path.exists(options.out):
        shutil.rmtree(options.out)
    pages = os.path.join(options.out, "pages")
    os.makedirs(pages)
    with open(os.path.join(options.out, "version.txt"), "w", encoding="utf-8") as file:
        file.write(version + "\n")
    with open(os.path.join(options.out, "notes.md"), "w", encoding="utf-8") as file:
        file.write(notes)
    with zipfile.ZipFile(os.path.join(options.dist, f"Demoprogramm-{version}-web.zip")) as zipped:
        for entry in zipped.infolist():
            if not entry.filename.startswith("Demoprogramm/") or entry.is_dir():
                continue
            target = os.path.join(pages, entry.filename[len("Demoprogramm/"):])
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with zipped.open(entry) as data, open(target, "wb") as out:
                shutil.copyfileobj(data, out)
    listed = sorted(os.listdir(options.dist))
    if "SHA256SUMS" not in listed:
        sys.exit(f"publish.py: {options.dist} has no SHA256SUMS")
    print(f"Demoprogramm {version}: {len(listed)} files to attach, the pages from "
          f"Demoprogramm-{version}-web.zip")


if __name__ == "__main__":
    main()
