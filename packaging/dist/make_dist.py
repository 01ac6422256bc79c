#!/usr/bin/env python3
"""Makes every download of a release into one folder, from the sources as they are:

    make_dist.py --source SRC --work WORK --out OUT [--debug-out DIR] --version 1.0
                 --vendor NAME [--jobs N] [--commit ID] [--only deb|windows]

OUT receives what a teacher hands out: the Debian package (dpkg-buildpackage on a copy of the
sources), the Windows installer (wixl) and zip, the web folder as a zip, the single-file page,
and SHA256SUMS over them; the package's debug symbols go to DIR (by default OUT). The version is
the top CMakeLists.txt's, which CMake passes; CHANGELOG.md's newest entry must be the same. The same commit gives the same bytes in any folder: every time stamp
written is SOURCE_DATE_EPOCH, by default the time of the last commit, and every id an installer
needs is derived from the version and the commit.
"""

import argparse
import calendar
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import uuid
import zipfile
from xml.sax.saxutils import escape

# packaging/, which CMake puts on PYTHONPATH: the documents written from CHANGELOG.md and LICENSE.
import release_docs

# The names the installer's ids are derived from; the upgrade code stays the same across
# versions, so that Windows sees every version as the same program.
ID_NAMESPACE = uuid.uuid5(uuid.NAMESPACE_URL, "https://example.org/demoprogramm")
# The pictures of the installer's and the shortcut's icon: drawn for their size, or the
# program's own 32 x 32 picture enlarged by a whole number.
ICON_SIZES = ["16=packaging/icons/MAINICON_16.xpm", "24=packaging/icons/MAINICON_24.xpm", "32",
              "48=packaging/icons/MAINICON_48.xpm", "256"]
# The libraries linked into the Windows program, whose notices travel with it: the MinGW-w64
# runtime with its thread library (winpthreads), and GCC's runtime (libgcc, libstdc++).
WINDOWS_NOTICES = {
    "mingw-w64-runtime.txt": "/usr/share/doc/mingw-w64-x86-64-dev/copyright",
    "gcc-runtime.txt": "/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright",
}
FONT_NOTICE = "/usr/share/doc/fonts-liberation2/copyright"


def log(text):
    print(f"-- dist: {text}", flush=True)


def run(command, **kwargs):
    log(" ".join(str(part) for part in command))
    subprocess.run(command, check=True, **kwargs)


def git(source, *arguments):
    """What git says about the sources, or None where there is no git or no repository."""
    try:
        result = subprocess.run(["git", "-C", source, *arguments], capture_output=True)
    except FileNotFoundError:
        return None
    return result.stdout if result.returncode == 0 else None


def source_date_epoch(source):
    """SOURCE_DATE_EPOCH if set, else the last commit's time; sources without git history
    (an unpacked archive) are dated by the newest entry of CHANGELOG.md, as dpkg dates a
    package by its changelog."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    committed = git(source, "log", "-1", "--format=%ct")
    if committed and committed.strip():
        return int(committed)
    date = release_docs.releases(release_docs.read(os.path.join(source, "CHANGELOG.md")))[0][1]
    return calendar.timegm(time.strptime(date, "%Y-%m-%d"))


def commit_id(source):
    head = git(source, "rev-parse", "HEAD")
    return head.decode().strip() if head else "no-commit"


def tracked_files(source):
    """The files git keeps or would keep, as they are in the working tree; without git, all
    but build/."""
    listed = git(source, "ls-files", "-z", "--cached", "--others", "--exclude-standard")
    if listed is not None:
        names = [name for name in listed.decode().split("\0") if name]
        return sorted(name for name in names if os.path.isfile(os.path.join(source, name)))
    found = []
    for folder, dirs, files in os.walk(source):
        dirs[:] = sorted(d for d in dirs if not (folder == source and d in ("build", ".git")))
        found += [os.path.relpath(os.path.join(folder, f), source) for f in files]
    return sorted(found)


def copy_tree(source, target, epoch):
    if os.path.exists(target):
        shutil.rmtree(target)
    for name in tracked_files(source):
        os.makedirs(os.path.join(target, os.path.dirname(name)), exist_ok=True)
        shutil.copy2(os.path.join(source, name), os.path.join(target, name))
        os.utime(os.path.join(target, name), (epoch, epoch))


def cmake_build(source, build, toolchain, jobs, env, extra=()):
    # The build folder's path stays out of what is compiled, so that any folder gives the same.
    prefix_map = f"-ffile-prefix-map={source}=. -ffile-prefix-map={build}=build"
    run(["cmake", "-S", source, "-B", build, "-G", "Ninja", f"--toolchain={toolchain}",
         "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF", f"-DCMAKE_CXX_FLAGS={prefix_map}",
         *extra], env=env)
    run(["cmake", "--build", build, f"-j{jobs}"], env=env)


def debian_changelog(source, version, vendor):
    """The Debian changelog, written from CHANGELOG.md into the copy the package is built from
    (dpkg takes the package's version from it). debian/copyright must say what LICENSE says, and
    debian/control must name the vendor that the Windows program and the AppStream file name."""
    debian = os.path.join(source, "debian")
    control = release_docs.read(os.path.join(debian, "control"))
    maintainer = re.search(r"^Maintainer: (.+)$", control, re.MULTILINE).group(1)
    homepage = re.search(r"^Homepage: (.+)$", control, re.MULTILINE).group(1)
    if not maintainer.startswith(vendor + " <"):
        sys.exit(f"make_dist.py: debian/control's maintainer {maintainer!r} is not {vendor!r}")
    licence = release_docs.copyright_file(
        release_docs.read(os.path.join(source, "LICENSE")), "Demoprogramm", homepage)
    if release_docs.read(os.path.join(debian, "copyright")) != licence:
        sys.exit("make_dist.py: debian/copyright differs from what packaging/release_docs.py "
                 "copyright writes; write it anew")
    changelog = release_docs.read(os.path.join(source, "CHANGELOG.md"))
    release_docs.newest(changelog, version)
    return release_docs.debian_changelog(changelog, "demoprogramm", maintainer)


def build_deb(source, work, out, debug_out, version, vendor, epoch, jobs):
    changelog = debian_changelog(source, version, vendor)
    tree = os.path.join(work, "deb", f"demoprogramm-{version}")
    copy_tree(source, tree, epoch)
    with open(os.path.join(tree, "debian", "changelog"), "w", encoding="utf-8") as file:
        file.write(changelog)
    os.utime(os.path.join(tree, "debian", "changelog"), (epoch, epoch))
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch), DEB_BUILD_OPTIONS=f"parallel={jobs}",
               LC_ALL="C.UTF-8", TZ="UTC")
    run(["dpkg-buildpackage", "-b", "-us", "-uc"], cwd=tree, env=env)
    folder = os.path.dirname(tree)
    made = sorted(name for name in os.listdir(folder) if name.endswith(".deb"))
    # The debug symbols are no download for a teacher: they go beside the release's files.
    handed_out = [name for name in made if "-dbgsym_" not in name]
    for name in made:
        shutil.copyfile(os.path.join(folder, name),
                        os.path.join(out if name in handed_out else debug_out, name))
    return handed_out


def zip_folder(entries, output, epoch):
    """A zip with the given (name in the zip, file on disk) entries, in that order, every one
    dated SOURCE_DATE_EPOCH (in UTC, as zip has no time zone) and with ordinary permissions."""
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name, path in entries:
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as file:
                archive.writestr(info, file.read(), compresslevel=9)


def readme(source, kind, version, folder):
    """The zip's short German LIESMICH.txt, in Windows' line ends, which every editor shows."""
    with open(os.path.join(source, "packaging", "dist", "liesmich", kind + ".txt"),
              encoding="utf-8") as file:
        text = file.read().replace("@VERSION@", version)
    path = os.path.join(folder, f"LIESMICH-{kind}.txt")
    with open(path, "w", encoding="utf-8", newline="\r\n") as file:
        file.write(text)
    return path


def windows_notices():
    entries = []
    for name, copyright_file in WINDOWS_NOTICES.items():
        if not os.path.isfile(copyright_file):
            sys.exit(f"make_dist.py: {copyright_file} is missing (its Debian package is not installed)")
        entries.append((name, copyright_file))
    return entries


def build_windows(source, work, jobs, epoch):
    build = os.path.join(work, "windows")
    cmake_build(source, build, os.path.join(source, "cmake", "mingw-w64.cmake"), jobs,
                dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)))
    return os.path.join(build, "app", "Demoprogramm.exe")


def build_web(source, work, jobs, epoch):
    build = os.path.join(work, "web")
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch), NODE_PATH="/usr/share/nodejs")
    cmake_build(source, build, "/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake",
                jobs, env)
    return os.path.join(build, "site"), os.path.join(build, "single", "Demoprogramm.html")


def msi_ids(version, commit):
    def make(name):
        return str(uuid.uuid5(ID_NAMESPACE, name)).upper()
    return {
        "upgrade": make("upgrade"),
        # A new product code for each version, so that one version replaces the other.
        "product": make(f"product {version}"),
        # The package code names this very file: it follows the commit.
        "package": make(f"package {version} {commit}"),
        "program": make("component program"),
        "shortcut": make("component shortcut"),
    }


# Shown, and written to the log, when an older installer is started over a newer version.
DOWNGRADE_MESSAGE = ("Eine neuere Fassung des Demoprogramms ist bereits installiert. Diese ältere "
                     "Fassung wird nicht installiert; wer sie braucht, entfernt zuerst die neuere.")


def msi_version(version):
    """Windows Installer compares the first three fields of ProductVersion."""
    fields = version.split(".")
    return ".".join((fields + ["0", "0"])[:3])


def wxs(version, vendor, ids, files):
    """The installer's description, a dual-purpose package as Windows Installer defines it
    (ALLUSERS=2 with MSIINSTALLPERUSER=1): opened, it installs for the user alone, into the
    user's own programs folder (Windows redirects ProgramFiles64Folder there) without an
    administrator; `msiexec /i ... ALLUSERS=1` installs for every user, into Program Files with
    the Start-menu entry in the menu of all users (ProgramMenuFolder follows ALLUSERS, HKMU
    follows it too). A newer version replaces an older one; an older one refuses to install
    over a newer (MajorUpgrade). The licence lies beside the program, and the entry among the
    installed programs carries the program's icon."""
    v = escape(vendor)
    return f"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="{ids['product']}" Name="Demoprogramm" Language="1031" Codepage="1252"
           Version="{msi_version(version)}" Manufacturer="{v}" UpgradeCode="{ids['upgrade']}">
    <Package Id="{ids['package']}" InstallerVersion="500" Compressed="yes"
             Languages="1031" SummaryCodepage="1252" Manufacturer="{v}"
             Description="Demoprogramm {version}: Lernprogramm zu Prozeduren und Funktionen"/>
    <MajorUpgrade DowngradeErrorMessage="{escape(DOWNGRADE_MESSAGE)}"/>
    <Media Id="1" Cabinet="Demoprogramm.cab" EmbedCab="yes"/>
    <Icon Id="Demoprogramm.ico" SourceFile="{escape(files['icon'])}"/>
    <Property Id="ALLUSERS" Value="2"/>
    <Property Id="MSIINSTALLPERUSER" Value="1"/>
    <Property Id="ARPPRODUCTICON" Value="Demoprogramm.ico"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Property Id="ARPNOREPAIR" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="Demoprogramm">
          <Component Id="Program" Guid="{ids['program']}" Win64="yes">
            <File Id="DemoprogrammExe" Name="Demoprogramm.exe" Source="{escape(files['exe'])}"/>
            <File Id="Licence" Name="LIZENZ.txt" Source="{escape(files['licence'])}"/>
            <RegistryValue Root="HKMU" Key="Software\\Demoprogramm" Name="Programm"
                           Type="integer" Value="1" KeyPath="yes"/>
            <RemoveFolder Id="RemoveInstallDir" On="uninstall"/>
          </Component>
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="Shortcut" Guid="{ids['shortcut']}" Win64="yes">
          <Shortcut Id="StartMenuShortcut" Name="Demoprogramm" Target="[INSTALLDIR]Demoprogramm.exe"
                    WorkingDirectory="INSTALLDIR" Icon="Demoprogramm.ico"
                    Description="Lernprogramm zu Prozeduren und Funktionen"/>
          <RegistryValue Root="HKMU" Key="Software\\Demoprogramm" Name="Verknuepfung"
                         Type="integer" Value="1" KeyPath="yes"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Complete" Level="1">
      <ComponentRef Id="Program"/>
      <ComponentRef Id="Shortcut"/>
    </Feature>
  </Product>
</Wix>
"""


def fix_tables(msi):
    """wixl writes HKMU as the registry root 4, which Windows Installer does not know; -1 is
    the root that follows ALLUSERS (HKEY_CURRENT_USER per user, HKEY_LOCAL_MACHINE per machine)."""
    run(["msibuild", msi, "-q", "UPDATE `Registry` SET `Root` = -1 WHERE `Root` = 4"])


def filetime(epoch):
    return (epoch + 11644473600) * 10_000_000


def fix_summary(msi, package_code, epoch):
    """wixl writes the time of the build and a random package code into the summary
    information, and English as its language; they become the release's date, the package code
    derived from the commit and German (same lengths, so the stream is rewritten in place).
    Its word count gains "no elevation needed" (8), which wixl sets only for a package that is
    per-user alone: the dual-purpose package installs for the user without asking for an
    administrator."""
    import olefile

    name = "\x05SummaryInformation"
    with olefile.OleFileIO(msi, write_mode=True) as ole:
        data = bytearray(ole.openstream(name).read())
        section = struct.unpack_from("<I", data, 44)[0]
        count = struct.unpack_from("<I", data, section + 4)[0]
        for index in range(count):
            pid, offset = struct.unpack_from("<II", data, section + 8 + 8 * index)
            at = section + offset
            kind = struct.unpack_from("<I", data, at)[0]
            if pid == 9 and kind == 30:  # the package code, "{...}" and a terminating zero
                length = struct.unpack_from("<I", data, at + 4)[0]
                value = ("{" + package_code + "}").encode("ascii") + b"\0"
                if len(value) != length:
                    sys.exit("make_dist.py: the MSI's package code has an unexpected length")
                data[at + 8:at + 8 + length] = value
            elif pid == 7 and kind == 30:  # platform and language, "x64;1033" from wixl
                length = struct.unpack_from("<I", data, at + 4)[0]
                value = data[at + 8:at + 8 + length].rstrip(b"\0").decode("ascii")
                platform, _, _ = value.partition(";")
                german = f"{platform};1031".encode("ascii") + b"\0"
                if len(german) == length:
                    data[at + 8:at + 8 + length] = german
            elif pid in (12, 13) and kind == 64:  # created, last saved
                struct.pack_into("<Q", data, at + 4, filetime(epoch))
            elif pid == 15 and kind == 3:  # word count: the source's kind and the privileges
                struct.pack_into("<I", data, at + 4, struct.unpack_from("<I", data, at + 4)[0] | 8)
        ole.write_stream(name, bytes(data))


def build_msi(source, work, out_file, exe, version, vendor, epoch, commit):
    folder = os.path.join(work, "msi")
    os.makedirs(folder, exist_ok=True)
    files = {"exe": os.path.join(folder, "Demoprogramm.exe"),
             "licence": os.path.join(folder, "LIZENZ.txt"),
             "icon": os.path.join(folder, "Demoprogramm.ico")}
    shutil.copyfile(exe, files["exe"])
    # Windows' editor wants the licence with CR LF line ends.
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as file:
        licence = file.read()
    with open(files["licence"], "w", encoding="utf-8", newline="\r\n") as file:
        file.write(licence)
    run([sys.executable, os.path.join(source, "cmake", "icon_tool.py"), "ico-set",
         os.path.join(source, "app", "MAINICON.xpm"), files["icon"],
         *(size.replace("=", "=" + source + "/") for size in ICON_SIZES)])
    # The cabinet inside the installer records each file's time.
    for path in files.values():
        os.utime(path, (epoch, epoch))
    ids = msi_ids(version, commit)
    description = os.path.join(folder, "Demoprogramm.wxs")
    with open(description, "w", encoding="utf-8") as file:
        file.write(wxs(version, vendor, ids,
                       {key: os.path.basename(path) for key, path in files.items()}))
    # wixl takes the files by names relative to where it runs.
    run(["wixl", "--arch", "x64", "-o", out_file, os.path.basename(description)], cwd=folder)
    fix_tables(out_file)
    fix_summary(out_file, ids["package"], epoch)
    return files["licence"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--debug-out", help="where the debug-symbol package goes (by default OUT)")
    parser.add_argument("--version", required=True)
    parser.add_argument("--vendor", required=True)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--commit", help="the commit the sources are of (by default git's HEAD)")
    parser.add_argument("--only", choices=["deb", "windows"],
                        help="make only the Debian packages, or only the Windows installer and zip")
    options = parser.parse_args()
    source, work, out = (os.path.abspath(p) for p in (options.source, options.work, options.out))
    debug_out = os.path.abspath(options.debug_out or out)
    version = options.version
    epoch = source_date_epoch(source)
    commit = options.commit or commit_id(source)
    log(f"SOURCE_DATE_EPOCH={epoch} ({time.strftime('%Y-%m-%d %H:%M:%S', time.gmtime(epoch))} UTC)")
    for folder in {out, debug_out}:
        if os.path.exists(folder):
            shutil.rmtree(folder)
        os.makedirs(folder)
    os.makedirs(work, exist_ok=True)
    os.environ["SOURCE_DATE_EPOCH"] = str(epoch)

    made = []
    if options.only != "windows":
        made = build_deb(source, work, out, debug_out, version, options.vendor, epoch,
                         options.jobs)
    if options.only == "deb":
        return

    exe = build_windows(source, work, options.jobs, epoch)
    msi = f"Demoprogramm-{version}-win64.msi"
    licence = build_msi(source, work, os.path.join(out, msi), exe, version, options.vendor, epoch,
                        commit)
    windows_zip = f"Demoprogramm-{version}-win64.zip"
    zip_folder([("Demoprogramm/Demoprogramm.exe", exe),
                ("Demoprogramm/LIESMICH.txt", readme(source, "windows", version, work)),
                ("Demoprogramm/LIZENZ.txt", licence)]
               + [("Demoprogramm/Hinweise/" + name, path) for name, path in windows_notices()],
               os.path.join(out, windows_zip), epoch)

    if options.only == "windows":
        return
    site, single = build_web(source, work, options.jobs, epoch)
    entries = []
    for folder, dirs, files in os.walk(site):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            entries.append(("Demoprogramm/" + os.path.relpath(path, site), path))
    entries += [("Demoprogramm/LIZENZ.txt", licence),
                ("Demoprogramm/LIESMICH.txt", readme(source, "web", version, work)),
                ("Demoprogramm/fonts/LIZENZ-Schriften.txt", FONT_NOTICE)]
    web_zip = f"Demoprogramm-{version}-web.zip"
    zip_folder(sorted(entries), os.path.join(out, web_zip), epoch)
    shutil.copyfile(single, os.path.join(out, "Demoprogramm.html"))

    names = sorted(made + [msi, windows_zip, web_zip, "Demoprogramm.html"])
    with open(os.path.join(out, "SHA256SUMS"), "w", encoding="utf-8") as sums:
        for name in names:
            with open(os.path.join(out, name), "rb") as file:
                sums.write(f"{hashlib.sha256(file.read()).hexdigest()}  {name}\n")
    for name in names + ["SHA256SUMS"]:
        os.utime(os.path.join(out, name), (epoch, epoch))
        log(f"{os.path.getsize(os.path.join(out, name)):>9} bytes  {name}")
    for name in os.listdir(debug_out) if debug_out != out else []:
        os.utime(os.path.join(debug_out, name), (epoch, epoch))
        log(f"{os.path.getsize(os.path.join(debug_out, name)):>9} bytes  {name} (beside, in {debug_out})")


if __name__ == "__main__":
    main()
