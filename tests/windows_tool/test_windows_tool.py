"""The Windows tool's command line: its help names every command and every
setting with its default, the README's Windows section documents the same
defaults, and the settings resolve as the help says (an option over its
environment variable over the default). Runs without Wine or a cross build."""

import os
import re
import runpy
import subprocess
import sys
import types
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(SOURCE_DIR, "scripts", "windows.py")
COMMANDS = ["build-qt", "build", "test", "package", "check", "all", "settings"]


def load_tool():
    """The tool's own definitions (its settings), without running it."""
    return types.SimpleNamespace(**runpy.run_path(TOOL, run_name="windows_tool"))


def run_tool(*arguments, environment=None):
    clean = {key: value for key, value in os.environ.items() if not key.startswith("KELVARO_")}
    clean.update(environment or {})
    return subprocess.run([sys.executable, TOOL] + list(arguments), capture_output=True, text=True, env=clean,
                          timeout=60)


def readme_windows_section():
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as file:
        text = file.read()
    start = text.index("### Building and packaging on Windows")
    end = text.find("\n### ", start + 1)
    return text[start:end if end > 0 else len(text)]


class Help(unittest.TestCase):
    def setUp(self):
        self.tool = load_tool()
        completed = run_tool("--help")
        self.assertEqual(completed.returncode, 0, completed.stderr)
        # argparse wraps lines: compare with the white space folded.
        self.help = " ".join(completed.stdout.split())

    def test_names_every_command(self):
        for command in COMMANDS:
            self.assertRegex(self.help, r"(^|[ {,])%s([ },]|$)" % re.escape(command))
        self.assertIn("(default: all)", self.help)

    def test_gives_every_setting_its_option_variable_and_default(self):
        self.assertGreaterEqual({setting.variable for setting in self.tool.SETTINGS},
                                {"KELVARO_JOBS", "KELVARO_CACHE", "KELVARO_WINE_DISPLAY",
                                 "KELVARO_WINE_SCALING_DISPLAY", "KELVARO_WINE_LOCALE"})
        for setting in self.tool.SETTINGS:
            with self.subTest(setting=setting.name):
                self.assertIn(setting.option, self.help)
                self.assertIn("%s; default: %s" % (setting.variable, " ".join(setting.shown_default.split())),
                              self.help)

    def test_the_readme_documents_every_setting_with_the_same_default(self):
        section = readme_windows_section()
        rows = {}
        for line in section.splitlines():
            cells = [cell.strip().strip("`") for cell in line.strip().strip("|").split("|")]
            if len(cells) >= 3 and cells[0].startswith("--"):
                rows[cells[1]] = (cells[0].split()[0], cells[2])
        for setting in self.tool.SETTINGS:
            with self.subTest(setting=setting.name):
                self.assertIn(setting.variable, rows, "the README's Windows table lacks %s" % setting.variable)
                self.assertEqual(rows[setting.variable], (setting.option, setting.shown_default))
        self.assertIn("bash scripts/windows.sh", section)

    def test_an_unknown_command_is_refused(self):
        completed = run_tool("deploy")
        self.assertEqual(completed.returncode, 2)
        self.assertIn("invalid choice: 'deploy'", completed.stderr)


class Settings(unittest.TestCase):
    def settings(self, *arguments, environment=None):
        completed = run_tool("settings", *arguments, environment=environment)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        values = {}
        for line in completed.stdout.splitlines():
            match = re.match(r"^(\S+)\s+(.*?)\s+\((\S+)\)$", line)
            values[match.group(1)] = (match.group(2), match.group(3))
        return values

    def test_defaults(self):
        values = self.settings(environment={"HOME": "/home/parent"})
        self.assertEqual(values["jobs"], (str(os.cpu_count()), "default"))
        self.assertEqual(values["cache"], ("/home/parent/.cache/kelvaro", "default"))
        self.assertEqual(values["display"], (":61", "default"))
        self.assertEqual(values["scaling_display"], (":62", "default"))
        self.assertEqual(values["locale"], ("C.UTF-8", "default"))
        self.assertEqual(values["build_dir"], (os.path.join(SOURCE_DIR, "build", "windows"), "default"))

    def test_a_variable_over_the_default_and_an_option_over_the_variable(self):
        environment = {"KELVARO_JOBS": "3", "KELVARO_CACHE": "/tmp/kelvaro-cache", "KELVARO_WINE_DISPLAY": ":71"}
        values = self.settings(environment=environment)
        self.assertEqual(values["jobs"], ("3", "KELVARO_JOBS"))
        self.assertEqual(values["cache"], ("/tmp/kelvaro-cache", "KELVARO_CACHE"))
        self.assertEqual(values["display"], (":71", "KELVARO_WINE_DISPLAY"))
        values = self.settings("--jobs", "4", "--display", ":72", environment=environment)
        self.assertEqual(values["jobs"], ("4", "--jobs"))
        self.assertEqual(values["display"], (":72", "--display"))
        self.assertEqual(values["cache"], ("/tmp/kelvaro-cache", "KELVARO_CACHE"))

    def test_bad_values_are_refused_before_anything_runs(self):
        for arguments, message in ((["--jobs", "0"], "jobs must be a whole number"),
                                   (["--jobs", "many"], "jobs must be a whole number"),
                                   (["--display", "61"], "display must be an X display"),
                                   (["--scaling-display", "localhost:62"], "scaling_display must be an X display")):
            with self.subTest(arguments=arguments):
                completed = run_tool("settings", *arguments)
                self.assertNotEqual(completed.returncode, 0)
                self.assertIn(message, completed.stderr)


if __name__ == "__main__":
    unittest.main()
