"""The release made a second time, from a copy of the same sources in another folder, gives
the same bytes as the one in DIST; and the release is dated by the last commit.

    test_reproducible.py --source SRC --dist DIR --debug-dist DIR --version VERSION
                         --vendor NAME [--jobs N]

make_dist.py and release_docs.py are found on PYTHONPATH, which CMake sets.
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

import make_dist


def sums(path):
    with open(path, encoding="utf-8") as file:
        return dict(reversed(line.split("  ", 1)) for line in file.read().splitlines())


def digests(folder):
    """Every file of a folder that has no SHA256SUMS (the debug symbols' folder)."""
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as file:
            found[name] = hashlib.sha256(file.read()).hexdigest()
    return found


def main():
    parser = argparse.ArgumentParser()
    for name in ("--source", "--dist", "--debug-dist", "--version", "--vendor"):
        parser.add_argument(name, required=True)
    parser.add_argument("--jobs", default="6")
    options = parser.parse_args()
    epoch = int(subprocess.run(["git", "-C", options.source, "log", "-1", "--format=%ct"],
                               capture_output=True, text=True, check=True).stdout)
    commit = subprocess.run(["git", "-C", options.source, "rev-parse", "HEAD"],
                            capture_output=True, text=True, check=True).stdout.strip()
    handed_out = sums(os.path.join(options.dist, "SHA256SUMS"))
    failures = []
    # Each download carries the commit's time, as its own date on disk.
    for name in [*handed_out, "SHA256SUMS"]:
        if int(os.path.getmtime(os.path.join(options.dist, name))) != epoch:
            failures.append(f"{name} is not dated by the last commit ({epoch})")
    first = dict(handed_out, **digests(options.debug_dist))

    root = tempfile.mkdtemp(prefix="demoprogramm-again-")
    try:
        # Another folder, another depth: nothing of the path may reach the files.
        source = os.path.join(root, "anderswo", "quellen")
        make_dist.copy_tree(options.source, source, epoch)
        env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch))
        subprocess.run([sys.executable, make_dist.__file__,
                        "--source", source, "--work", os.path.join(root, "w"),
                        "--out", os.path.join(root, "out"),
                        "--debug-out", os.path.join(root, "debug"), "--version", options.version,
                        "--vendor", options.vendor, "--jobs", options.jobs,
                        "--commit", commit],
                       env=env, check=True, stdout=subprocess.DEVNULL)
        second = sums(os.path.join(root, "out", "SHA256SUMS"))
        second.update(digests(os.path.join(root, "debug")))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    if sorted(first) != sorted(second):
        failures.append(f"the second run made other files: {sorted(first)} and {sorted(second)}")
    failures += [f"{name} differs between the two runs" for name in sorted(first)
                 if name in second and first[name] != second[name]]
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print(f"{len(first)} files the same in both runs")


if __name__ == "__main__":
    main()
