"""What the release folder holds, file by file, as the tools that read each kind judge it:
lintian on the Debian packages, the installer's tables and icon, the zips' contents, the single
page's independence from other files, and SHA256SUMS over all of them.

    test_files.py --dist DIR --debug-dist DIR --version VERSION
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


def debug_path(name):
    return os.path.join(OPTIONS.debug_dist, name.format(v=OPTIONS.version))


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=300)


class DebianPackages(unittest.TestCase):

    def test_lintian_pedantic_finds_no_error_warning_or_pedantic_tag(self):
        debs = [path("demoprogramm_{v}_amd64.deb"), debug_path("demoprogramm-dbgsym_{v}_amd64.deb")]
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
        contents = run("dpkg-deb", "-c", debug_path("demoprogramm-dbgsym_{v}_amd64.deb")).stdout
        self.assertRegex(contents, r"usr/lib/debug/\.build-id/../.+\.debug")


def msi_table(name):
    result = run("msiinfo", "export", path("Demoprogramm-{v}-win64.msi"), name)
    rows = result.stdout.splitlines()
    columns = rows[0].split("\t")
    return [dict(zip(columns, row.split("\t"))) for row in rows[3:]]


class Installer(unittest.TestCase):

    def test_it_installs_the_program_the_licence_and_a_start_menu_shortcut(self):
        files = {row["FileName"] for row in msi_table("File")}
        self.assertEqual(files, {"Demoprogramm.exe", "LIZENZ.txt"})
        shortcuts = msi_table("Shortcut")
        self.assertEqual([(s["Directory_"], s["Name"], s["Target"], s["Icon_"]) for s in shortcuts],
                         [("ProgramMenuFolder", "Demoprogramm", "[INSTALLDIR]Demoprogramm.exe",
                           "Demoprogramm.ico")])
        properties = {row["Property"]: row["Value"] for row in msi_table("Property")}
        self.assertEqual(properties.get("ARPPRODUCTICON"), "Demoprogramm.ico")
        self.assertEqual(properties["ProductVersion"], OPTIONS.version + ".0")

    def test_it_is_a_dual_purpose_package_for_the_user_by_default_and_for_all_with_allusers_1(self):
        # Windows Installer's per-user/per-machine scheme: ALLUSERS=2 with MSIINSTALLPERUSER=1
        # installs for the user who opens it; ALLUSERS=1 on the command line for every user.
        properties = {row["Property"]: row["Value"] for row in msi_table("Property")}
        self.assertEqual((properties.get("ALLUSERS"), properties.get("MSIINSTALLPERUSER")),
                         ("2", "1"))
        # The folders that follow the context: Program Files, which Windows redirects to the
        # user's own programs folder per user, and the Start menu of the user or of all users.
        directories = {row["Directory"]: row for row in msi_table("Directory")}
        self.assertEqual(directories["INSTALLDIR"]["Directory_Parent"], "ProgramFiles64Folder")
        self.assertEqual(directories["ProgramMenuFolder"]["Directory_Parent"], "TARGETDIR")
        # The components' key paths are in HKMU (-1), HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE
        # with the context, and in the 64-bit view (attribute 256).
        self.assertEqual({row["Root"] for row in msi_table("Registry")}, {"-1"})
        self.assertTrue(all(int(row["Attributes"]) & 256 for row in msi_table("Component")))
        # Word count bit 3: no administrator is asked for per user.
        info = run("msiinfo", "suminfo", path("Demoprogramm-{v}-win64.msi")).stdout
        word_count = int(re.search(r"^Source: (\d+)", info, re.M).group(1))
        self.assertEqual(word_count & 8, 8, info)

    def test_a_newer_version_replaces_it_and_it_refuses_to_replace_a_newer_one(self):
        upgrades = msi_table("Upgrade")
        codes = {row["UpgradeCode"] for row in upgrades}
        properties = {row["Property"]: row["Value"] for row in msi_table("Property")}
        self.assertEqual(codes, {properties["UpgradeCode"]})
        found = {row["ActionProperty"]: (row["VersionMin"], row["VersionMax"]) for row in upgrades}
        self.assertEqual(found, {"WIX_UPGRADE_DETECTED": ("", OPTIONS.version + ".0"),
                                 "WIX_DOWNGRADE_DETECTED": (OPTIONS.version + ".0", "")})
        conditions = msi_table("LaunchCondition")
        self.assertEqual([row["Condition"] for row in conditions], ["NOT WIX_DOWNGRADE_DETECTED"])
        self.assertIn("neuere Fassung des Demoprogramms ist bereits installiert",
                      conditions[0]["Description"])
        sequence = {row["Action"]: int(row["Sequence"]) for row in msi_table("InstallExecuteSequence")}
        self.assertLess(sequence["InstallValidate"], sequence["RemoveExistingProducts"])
        self.assertLess(sequence["RemoveExistingProducts"], sequence["InstallInitialize"])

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
                                 "Demoprogramm/Hinweise/mingw-w64-runtime.txt",
                                 "Demoprogramm/LIESMICH.txt", "Demoprogramm/LIZENZ.txt"])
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
                     "MAINICON.ico", "MAINICON-192.png", "MAINICON-512.png", "LIZENZ.txt",
                     "LIESMICH.txt",
                     "fonts/LIZENZ-Schriften.txt", "fonts/DemoSans-Regular.woff2"):
            self.assertIn("Demoprogramm/" + name, names)
        with zipfile.ZipFile(path("Demoprogramm-{v}-web.zip")) as zipped:
            fonts = zipped.read("Demoprogramm/fonts/LIZENZ-Schriften.txt").decode()
            page = zipped.read("Demoprogramm/index.html").decode()
        self.assertIn("SIL OPEN FONT LICENSE Version 1.1", fonts)
        # No inline script or style: a site's security policy needs no exception for them.
        self.assertNotRegex(page, r"<script>|<style>|\son\w+=")


class Readme(unittest.TestCase):
    """Each zip's LIESMICH.txt: German, for Windows' editor, naming this version, how to start
    what the zip holds, where the whole guide is, and the licence beside it."""

    CASES = [
        ("Demoprogramm-{v}-win64.zip", ["Alle extrahieren", "Demoprogramm.exe",
                                        "Trotzdem ausführen", "ANLEITUNG.md", "LIZENZ.txt"]),
        ("Demoprogramm-{v}-web.zip", ["Adresse des Ordners", "Demoprogramm.html",
                                      "ANLEITUNG.md", "LIZENZ.txt", "LIZENZ-Schriften.txt"]),
    ]

    def test_each_zip_says_what_it_is_how_to_start_it_the_guide_and_the_licence(self):
        for archive, phrases in self.CASES:
            with self.subTest(archive=archive), zipfile.ZipFile(path(archive)) as zipped:
                raw = zipped.read("Demoprogramm/LIESMICH.txt")
                names = set(zipped.namelist())
                text = raw.decode("utf-8")
                self.assertEqual(text.count("\r\n"), text.count("\n"), "not CR LF throughout")
                self.assertTrue(text.startswith(f"Demoprogramm {OPTIONS.version} für "), text[:60])
                for phrase in phrases:
                    self.assertIn(phrase, text.replace("\r\n", " ").replace("   ", " "))
                # What it names beside it is there.
                for name in re.findall(r"\b(LIZENZ(?:-Schriften)?\.txt)", text):
                    self.assertTrue(any(n.endswith("/" + name) for n in names), name)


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

    def test_the_debug_symbols_are_beside_the_downloads_not_among_them(self):
        self.assertEqual(os.listdir(OPTIONS.debug_dist),
                         [f"demoprogramm-dbgsym_{OPTIONS.version}_amd64.deb"])

    def test_sha256sums_covers_every_download(self):
        with open(path("SHA256SUMS"), encoding="utf-8") as file:
            listed = dict(reversed(line.split("  ", 1)) for line in file.read().splitlines())
        present = sorted(n for n in os.listdir(OPTIONS.dist) if n != "SHA256SUMS")
        self.assertEqual(sorted(listed), present)
        self.assertEqual(present, sorted(n.format(v=OPTIONS.version) for n in (
            "demoprogramm_{v}_amd64.deb",
            "Demoprogramm-{v}-win64.msi", "Demoprogramm-{v}-win64.zip",
            "Demoprogramm-{v}-web.zip", "Demoprogramm.html")))
        for name, digest in listed.items():
            with open(path(name), "rb") as file:
                self.assertEqual(hashlib.sha256(file.read()).hexdigest(), digest, name)


if __name__ == "__main__":
    harness.main("dist", "debug-dist", "version", program=False)
