"""The Windows installer of the next version, made as a release of it is made: a copy of the
sources with the two edits of docs/RELEASING.md (the version in CMakeLists.txt raised by one
minor step, an entry for it at the top of CHANGELOG.md), configured with the dist preset's
settings and built with the target that makes the Windows downloads alone.

    make_next_version.py --source SRC --work DIR

Writes DIR/dist/Demoprogramm-<next>-win64.msi and DIR/next-version.txt. make_dist.py is found
on PYTHONPATH, which CMake sets.
"""

import argparse
import datetime
import os
import re
import shutil
import subprocess

import make_dist


def raised(cmake_lists):
    """CMakeLists.txt with its project version one minor step up, and that version."""
    pattern = re.compile(r"(project\(Demoprogramm VERSION )(\d+)\.(\d+)\b")
    found = pattern.search(cmake_lists)
    if not found:
        raise SystemExit("make_next_version.py: CMakeLists.txt names no project version")
    version = f"{found.group(2)}.{int(found.group(3)) + 1}"
    return pattern.sub(lambda m: m.group(1) + version, cmake_lists, count=1), version


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()
    work = os.path.abspath(options.work)
    if os.path.exists(work):
        shutil.rmtree(work)
    source = os.path.join(work, "source")
    epoch = make_dist.source_date_epoch(options.source)
    make_dist.copy_tree(options.source, source, epoch)

    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as file:
        cmake_lists, version = raised(file.read())
    with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as file:
        file.write(cmake_lists)
    with open(os.path.join(source, "CHANGELOG.md"), encoding="utf-8") as file:
        changelog = file.read()
    today = datetime.date.today().isoformat()
    entry = f"## {version} ({today})\n\n- Die nächste Fassung, zur Probe der Aktualisierung.\n\n"
    head, _, rest = changelog.partition("## ")
    with open(os.path.join(source, "CHANGELOG.md"), "w", encoding="utf-8") as file:
        file.write(head + entry + "## " + rest)

    build = os.path.join(source, "build", "dist-work")
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch))
    subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DDEMO_DIST=ON",
                    f"-DDEMO_DIST_DIR={os.path.join(work, 'dist')}"], env=env, check=True)
    subprocess.run(["cmake", "--build", build, "--target", "dist_windows_downloads"], env=env,
                   check=True)
    with open(os.path.join(work, "next-version.txt"), "w", encoding="utf-8") as file:
        file.write(version + "\n")


if __name__ == "__main__":
    main()
