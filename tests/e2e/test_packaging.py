"""The installed folder and the archive made of it, as a parent receives them."""

import argparse
import configparser
import os
import re
import shutil
import stat
import subprocess
import sys
import tarfile
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

# Run from the source tree: no compiled copies of the helpers left beside them.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from installed_program import Build, snapshot  # noqa: E402

BUILD = None
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
INSTALLED_FILES = ["kelvaro", "kelvaro.desktop", "kelvaro.svg", "translations"]
SVG = "{http://www.w3.org/2000/svg}"


class InstalledFolder(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="kelvaro-packaging-")
        self.addCleanup(self.work.cleanup)
        self.folder = os.path.join(self.work.name, "Kelvaro")
        BUILD.install(self.folder)

    def test_the_folder_holds_the_program_its_menu_entry_and_its_icon(self):
        self.assertEqual(sorted(os.listdir(self.folder)), INSTALLED_FILES)
        program = os.path.join(self.folder, "kelvaro")
        self.assertTrue(os.access(program, os.X_OK))
        with open(program, "rb") as stream:
            self.assertEqual(stream.read(4), b"\x7fELF")
        # Qt's own texts in Chinese, beside the program where it looks first.
        self.assertEqual(os.listdir(os.path.join(self.folder, "translations")), ["qtbase_zh_CN.qm"])
        with open(os.path.join(self.folder, "translations", "qtbase_zh_CN.qm"), "rb") as stream:
            self.assertEqual(stream.read(16), bytes.fromhex("3cb86418caef9c95cd211cbf60a1bddd"))

    def test_the_menu_entry_is_valid_and_names_the_program(self):
        path = os.path.join(self.folder, "kelvaro.desktop")
        checked = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True, timeout=120)
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))

        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        with open(path, encoding="utf-8") as stream:
            entry.read_file(stream)
        group = entry["Desktop Entry"]
        self.assertEqual(group["Type"], "Application")
        self.assertEqual(group["Name[zh_CN]"], "视力检查记录表")
        self.assertEqual(group["Icon"], "kelvaro")
        self.assertEqual(group["Terminal"], "false")
        # Started from wherever the folder was put: the program beside the entry (%k).
        self.assertEqual(group["Exec"], r'sh -c "exec \\"\\$(dirname \\"\\$1\\")/kelvaro\\"" kelvaro %k')

    def test_the_icon_is_a_self_contained_svg(self):
        root = ElementTree.parse(os.path.join(self.folder, "kelvaro.svg")).getroot()
        self.assertEqual(root.tag, SVG + "svg")
        self.assertEqual(root.get("viewBox"), "0 0 128 128")
        tags = {element.tag for element in root.iter()}
        self.assertTrue({SVG + "path", SVG + "circle", SVG + "polyline"} <= tags, tags)
        # Nothing that a viewer would have to fetch, run or find a font for.
        self.assertFalse(tags & {SVG + "image", SVG + "script", SVG + "text", SVG + "use"}, tags)
        for element in root.iter():
            for name in element.attrib:
                self.assertNotIn("href", name)


class MenuEntryStep(unittest.TestCase):
    """The README's one step that puts the program into the menu, run as a parent runs it."""

    def test_the_step_installs_the_menu_entry_and_the_icon_it_names(self):
        with tempfile.TemporaryDirectory(prefix="kelvaro-home-") as home:
            folder = os.path.join(home, "Kelvaro")
            BUILD.install(folder)
            environment = dict(os.environ, HOME=home)
            done = subprocess.run(["bash", "-euc", _readme_menu_step()], env=environment, cwd=home,
                                  capture_output=True, text=True, timeout=120)
            self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))

            entry_path = os.path.join(home, ".local/share/applications/kelvaro.desktop")
            checked = subprocess.run(["desktop-file-validate", entry_path], capture_output=True, text=True,
                                     timeout=120)
            self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))
            entry = configparser.ConfigParser(interpolation=None)
            entry.optionxform = str
            with open(entry_path, encoding="utf-8") as stream:
                entry.read_file(stream)
            self.assertEqual(entry["Desktop Entry"]["Exec"], '"%s"' % os.path.join(folder, "kelvaro"))
            # Icon=kelvaro is found in the user's icon theme, for this entry and the folder's own.
            self.assertEqual(entry["Desktop Entry"]["Icon"], "kelvaro")
            with open(os.path.join(home, ".local/share/icons/hicolor/scalable/apps/kelvaro.svg"), "rb") as icon, \
                    open(os.path.join(folder, "kelvaro.svg"), "rb") as shipped:
                self.assertEqual(icon.read(), shipped.read())


def _readme_menu_step():
    """The shell block of the README that writes ~/.local/share/applications/kelvaro.desktop."""
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as stream:
        blocks = re.findall(r"```bash\n(.*?)```", stream.read(), re.S)
    steps = [block for block in blocks if ".local/share/applications" in block]
    if len(steps) != 1:
        raise AssertionError("expected one menu step in the README, found %d" % len(steps))
    return steps[0]


class RunScript(unittest.TestCase):
    def test_without_a_display_it_says_so_in_one_line(self):
        with tempfile.TemporaryDirectory(prefix="kelvaro-run-") as work:
            # A copy with nothing beside it: should the check fail, nothing gets built.
            os.mkdir(os.path.join(work, "scripts"))
            shutil.copy(os.path.join(SOURCE_DIR, "scripts", "run.sh"), os.path.join(work, "scripts"))
            environment = {name: value for name, value in os.environ.items()
                           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            done = subprocess.run(["bash", os.path.join(work, "scripts", "run.sh")], env=environment,
                                  capture_output=True, text=True, timeout=120)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stdout, "")
            lines = done.stderr.splitlines()
            self.assertEqual(len(lines), 1, done.stderr)
            self.assertIn("需要图形桌面", lines[0])
            self.assertIn("needs a desktop session", lines[0])
            self.assertEqual(sorted(os.listdir(work)), ["scripts"])


class Archive(unittest.TestCase):
    def test_the_archive_unpacks_into_the_same_single_folder(self):
        with tempfile.TemporaryDirectory(prefix="kelvaro-archive-") as work:
            made = subprocess.run([BUILD.cpack, "-G", "TGZ", "--config",
                                   os.path.join(BUILD.build_dir, "CPackConfig.cmake"), "-B", work],
                                  capture_output=True, text=True, timeout=600)
            self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
            archives = [name for name in os.listdir(work) if name.endswith(".tar.gz")]
            self.assertEqual(len(archives), 1, archives)
            self.assertRegex(archives[0], r"^Kelvaro-\d+\.\d+\.\d+-Linux\.tar\.gz$")
            # Installed after packing: cpack brings the build up to date before it installs.
            installed = os.path.join(work, "installed")
            BUILD.install(installed)

            unpacked = os.path.join(work, "unpacked")
            with tarfile.open(os.path.join(work, archives[0])) as archive:
                names = archive.getnames()
                self.assertEqual({name.split("/")[0] for name in names}, {"Kelvaro"})
                safe = {"filter": "data"} if hasattr(tarfile, "data_filter") else {}
                archive.extractall(unpacked, **safe)
            self.assertEqual(os.listdir(unpacked), ["Kelvaro"])
            folder = os.path.join(unpacked, "Kelvaro")
            packed, expected = snapshot(folder), snapshot(installed)
            self.assertEqual(sorted(packed), sorted(expected))
            for name in expected:
                self.assertTrue(packed[name] == expected[name], "%s differs from the installed one" % name)
            mode = os.stat(os.path.join(folder, "kelvaro")).st_mode
            self.assertTrue(mode & stat.S_IXUSR)


def main():
    global BUILD
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--cpack", default="cpack")
    options, rest = parser.parse_known_args()
    BUILD = Build(options.build_dir, options.cmake, options.cpack)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
