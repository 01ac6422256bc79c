"""Shared pieces of the packaging tests: the options CTest passes, what an installation must
hold, and the means to read icons and Debian packages."""

import os
import re
import subprocess

import harness

# The options CTest passes, which each module names to harness.main().
OPTIONS = harness.OPTIONS
# Those of a built program and of its installation; the package's tests add "deb-dir".
PROGRAM_OPTIONS = ("build-dir", "source-dir", "app-id", "executable", "version")

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The sizes that are whole multiples of the 32-pixel picture are enlargements of it; the others
# are pictures drawn for their size.
ENLARGED_SIZES = tuple(size for size in ICON_SIZES if size % 32 == 0)
DRAWN_SIZES = tuple(size for size in ICON_SIZES if size % 32)


def the_deb():
    """The Debian package in --deb-dir, beside its debug symbols."""
    debs = [name for name in os.listdir(OPTIONS.deb_dir) if name.endswith(".deb")
            and "-dbgsym_" not in name]
    if len(debs) != 1:
        raise AssertionError(f"expected one .deb in {OPTIONS.deb_dir}, found {debs}")
    return os.path.join(OPTIONS.deb_dir, debs[0])


def expected_files(app_id, executable):
    """The files an installation holds, relative to its prefix."""
    files = {f"bin/{executable}",
             f"share/applications/{app_id}.desktop",
             f"share/metainfo/{app_id}.metainfo.xml",
             f"share/icons/hicolor/scalable/apps/{app_id}.svg",
             "share/doc/demoprogramm/copyright", "share/doc/demoprogramm/changelog.gz",
             f"share/man/man1/{executable}.1.gz"}
    files.update(f"share/icons/hicolor/{size}x{size}/apps/{app_id}.png" for size in ICON_SIZES)
    return files


def files_under(root):
    """Every file below `root`, relative to it."""
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


def run(*command, check=True, env=None, cwd=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env, cwd=cwd,
                            timeout=120)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed with {result.returncode}:\n"
                             + result.stdout + result.stderr)
    return result


def rgba(path):
    """A picture's pixels as rows of (r, g, b, a), decoded by ImageMagick (not by our code)."""
    size = run("identify", "-format", "%w %h", path).stdout
    width, height = (int(value) for value in size.split())
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                          check=True, timeout=60).stdout
    if len(data) != width * height * 4:
        raise AssertionError(f"{path}: {len(data)} bytes of pixels for {width}x{height}")
    return [[tuple(data[(y * width + x) * 4:(y * width + x) * 4 + 4]) for x in range(width)]
            for y in range(height)]


def same_picture(first, second):
    """Where two pictures differ: coordinates of pixels whose opacity differs, or whose colour
    differs where they are opaque."""
    differences = []
    for y, (row1, row2) in enumerate(zip(first, second)):
        for x, (a, b) in enumerate(zip(row1, row2)):
            if (a[3] == 0) != (b[3] == 0) or (a[3] and a != b):
                differences.append((x, y))
    if len(first) != len(second) or any(len(r1) != len(r2) for r1, r2 in zip(first, second)):
        differences.append("size")
    return differences


def deb_field(deb, field):
    return run("dpkg-deb", "-f", deb, field).stdout.strip()


def depends_names(depends):
    """The package names in a Depends field, without versions or architectures."""
    return {re.split(r"[\s(:]", alternative.strip())[0]
            for group in depends.split(",") for alternative in group.split("|")
            if alternative.strip()}


def needed_libraries(binary):
    return re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]",
                      run("readelf", "-d", binary).stdout)


def owning_package(library, binary):
    """The Debian package that holds the library the binary loads under this name."""
    resolved = re.search(re.escape(library) + r" => (\S+)", run("ldd", binary).stdout)
    if not resolved:
        raise AssertionError(f"ldd does not resolve {library} for {binary}")
    path = os.path.realpath(resolved.group(1))
    # dpkg knows a file by the path its package installed; on merged-/usr systems that may be
    # the /lib alias of what the loader found under /usr/lib, or the other way round.
    candidates = [resolved.group(1), path]
    for candidate in list(candidates):
        if candidate.startswith("/usr/"):
            candidates.append(candidate[4:])
        else:
            candidates.append("/usr" + candidate)
    for candidate in candidates:
        result = run("dpkg", "-S", candidate, check=False)
        if result.returncode == 0:
            return result.stdout.split(":")[0].strip()
    raise AssertionError(f"no package holds {library} ({path})")
