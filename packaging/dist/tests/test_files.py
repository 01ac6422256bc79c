"""What the release folder holds, file by file, as the tools that read each kind judge it:
lintian on the Debian packages, the installer's tables and icon, the zips' contents, the single
page's independence from other files, and SHA256SUMS over all of them.

    test_files.py --dist DIR --version VERSION
"""

import datetime
import hashlib
import os
import re
import struct
import subprocess
import tempfile
import unittest
import zipfile

import harness

OPTIONS = harness.OPTIONS


def path(name):
    return os.path.join(OPTIONS.dist, name.format(v=OPTIONS.version))


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=300)


class DebianPackages(unittest.TestCase):

    def test_lintian_pedantic_finds_no_error_warning_or_pedantic_tag(self):
        debs = [path("demoprogramm_{v}_amd64.deb"), path("demoprogramm-dbgsym_{v}_amd64.deb")]
        result = run("lintian", "--pedantic", "--fail-on", "error,warning,pedantic", *debs)
        tags = re.findall(r"^([EWIPXOC]): (\S+): (.+)$", result.stdout, re.MULTILINE)
        self.assertEqual([t for t in tags if t[0] in "EWP"], [], result.stdout)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_program_has_no_comment_section_and_its_symbols_are_in_the_dbgsym_package(self):
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run(["dpkg-deb", "-x", path("demoprogramm_{v}_amd64.deb"), tmp], check=True)
            sections = run("objdump", "-h", os.path.join(tmp, "usr", "bin", "Demoprogramm")).stdout
            self.assertNotIn(".comment", sections)
            self.assertNotIn(".debug_info", sections)
        contents = run("dpkg-deb", "-c", path("demoprogramm-dbgsym_{v}_amd64.deb")).stdout
        self.assertRegex(contents, r"usr/lib/debug/\.build-id/../.+\.debug")


def msi_table(name):
    result = run("msiinfo", "export", path("Demoprogramm-{v}-win64.msi"), name)
    rows = result.stdout.splitlines()
    columns = rows[0].split("\t")
    return [dict(zip(columns, row.split("\t"))) for row in rows[3:]]


class Installer(unittest.TestCase):

    def test_it_installs_for_the_user_with_a_start_menu_shortcut_and_the_licence(self):
        files = {row["FileName"] for row in msi_table("File")}
        self.assertEqual(files, {"Demoprogramm.exe", "LIZENZ.txt"})
        shortcuts = msi_table("Shortcut")
        self.assertEqual([(s["Directory_"], s["Name"], s["Target"], s["Icon_"]) for s in shortcuts],
                         [("ProgramMenuFolder", "Demoprogramm", "[INSTALLDIR]Demoprogramm.exe",
                           "Demoprogramm.ico")])
        properties = {row["Property"]: row["Value"] for row in msi_table("Property")}
        self.assertEqual(properties.get("ARPPRODUCTICON"), "Demoprogramm.ico")
        # A per-user installation: no ALLUSERS, so no administrator.
        self.assertNotIn("ALLUSERS", properties)

    def test_its_icon_holds_every_size_windows_draws(self):
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run(["msidump", "-s", "-d", tmp, path("Demoprogramm-{v}-win64.msi")],
                           check=True, capture_output=True)
            with open(os.path.join(tmp, "_Streams", "Icon.Demoprogramm.ico"), "rb") as file:
                icon = file.read()
        reserved, kind, count = struct.unpack_from("<HHH", icon)
        self.assertEqual((reserved, kind), (0, 1))
        sizes = [struct.unpack_from("<B", icon, 6 + 16 * i)[0] or 256 for i in range(count)]
        self.assertEqual(sizes, [16, 24, 32, 48, 256])

    def test_its_package_code_and_dates_follow_the_commit_not_the_build(self):
        info = run("msiinfo", "suminfo", path("Demoprogramm-{v}-win64.msi")).stdout
        created = re.search(r"^Created: (.+)$", info, re.MULTILINE).group(1)
        # The files on disk carry the commit's time; the summary must say the same moment.
        epoch = int(os.path.getmtime(path("SHA256SUMS")))
        # msiinfo writes the time as asctime does, the day of the month padded with a blank
        # ("Mon Jan  4 10:03:07 2027"); read as a time, not compared as text.
        self.assertEqual(datetime.datetime.strptime(created, "%a %b %d %H:%M:%S %Y"),
                         datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
                         .replace(tzinfo=None), f"created {created!r}")
        self.assertRegex(info, r"Revision number \(UUID\): \{[0-9A-F-]{36}\}")
        # A German installer for 64-bit Windows.
        self.assertRegex(info, r"(?m)^Template: x64;1031$")


class Zips(unittest.TestCase):

    def names(self, archive):
        with zipfile.ZipFile(path(archive)) as zipped:
            return sorted(zipped.namelist())

    def test_the_windows_zip_holds_the_program_its_licence_and_the_runtime_notices(self):
        names = self.names("Demoprogramm-{v}-win64.zip")
        self.assertEqual(names, ["Demoprogramm/Demoprogramm.exe", "Demoprogramm/Hinweise/gcc-runtime.txt",
                                 "Demoprogramm/Hinweise/mingw-w64-runtime.txt", "Demoprogramm/LIZENZ.txt"])
        with zipfile.ZipFile(path("Demoprogramm-{v}-win64.zip")) as zipped:
            mingw = zipped.read("Demoprogramm/Hinweise/mingw-w64-runtime.txt").decode()
            gcc = zipped.read("Demoprogramm/Hinweise/gcc-runtime.txt").decode()
        # The thread library and the C++ runtime are linked into the .exe; their terms travel with it.
        self.assertIn("winpthreads", mingw)
        self.assertIn("GCC RUNTIME LIBRARY EXCEPTION", gcc.upper())

    def test_the_web_zip_is_the_folder_with_its_default_page_and_the_licences(self):
        names = self.names("Demoprogramm-{v}-web.zip")
        for name in ("index.html", "Demoprogramm.html", "Demoprogramm.js", "Demoprogramm.wasm",
                     "page/page.css", "page/start.js", "manifest.webmanifest", "service-worker.js",
                     "MAINICON.ico", "LIZENZ.txt",
                     "fonts/LIZENZ-Schriften.txt", "fonts/DemoSans-Regular.woff2"):
            self.assertIn("Demoprogramm/" + name, names)
        with zipfile.ZipFile(path("Demoprogramm-{v}-web.zip")) as zipped:
            fonts = zipped.read("Demoprogramm/fonts/LIZENZ-Schriften.txt").decode()
            page = zipped.read("Demoprogramm/index.html").decode()
        self.assertIn("SIL OPEN FONT LICENSE Version 1.1", fonts)
        # No inline script or style: a site's security policy needs no exception for them.
        self.assertNotRegex(page, r"<script>|<style>|\son\w+=")


class Vendor(unittest.TestCase):

    def test_the_windows_program_the_package_and_the_appstream_file_name_the_same_vendor(self):
        import pefile

        with zipfile.ZipFile(path("Demoprogramm-{v}-win64.zip")) as zipped:
            exe = pefile.PE(data=zipped.read("Demoprogramm/Demoprogramm.exe"))
        strings = {}
        for info in exe.FileInfo[0]:
            for table in getattr(info, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
        maintainer = run("dpkg-deb", "-f", path("demoprogramm_{v}_amd64.deb"), "Maintainer").stdout
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run(["dpkg-deb", "-x", path("demoprogramm_{v}_amd64.deb"), tmp], check=True)
            metainfo = os.path.join(tmp, "usr", "share", "metainfo")
            with open(os.path.join(metainfo, os.listdir(metainfo)[0]), encoding="utf-8") as file:
                developer = re.search(r"<developer_name>(.+)</developer_name>", file.read()).group(1)
        vendor = maintainer.split(" <")[0].strip()
        self.assertTrue(vendor)
        self.assertEqual(strings["CompanyName"], vendor)
        self.assertEqual(developer, vendor)
        info = run("msiinfo", "suminfo", path("Demoprogramm-{v}-win64.msi")).stdout
        self.assertIn(f"Author: {vendor}\n", info)


class Checksums(unittest.TestCase):

    def test_sha256sums_covers_every_download(self):
        with open(path("SHA256SUMS"), encoding="utf-8") as file:
            listed = dict(reversed(line.split("  ", 1)) for line in file.read().splitlines())
        present = sorted(n for n in os.listdir(OPTIONS.dist) if n != "SHA256SUMS")
        self.assertEqual(sorted(listed), present)
        self.assertEqual(present, sorted(n.format(v=OPTIONS.version) for n in (
            "demoprogramm_{v}_amd64.deb", "demoprogramm-dbgsym_{v}_amd64.deb",
            "Demoprogramm-{v}-win64.msi", "Demoprogramm-{v}-win64.zip",
            "Demoprogramm-{v}-web.zip", "Demoprogramm.html")))
        for name, digest in listed.items():
            with open(path(name), "rb") as file:
                self.assertEqual(hashlib.sha256(file.read()).hexdigest(), digest, name)


if __name__ == "__main__":
    harness.main("dist", "version", program=False)
