"""Installing the program into a folder of its own and starting it from there."""

import os
import subprocess
import tempfile
import unittest

from screen_reader import AccessibilityBus, ScreenReader
from x_display import XClient, XServer, wait_until

WINDOW_TITLE = "👁️ 视力检查记录表"
ERROR_TITLE = "错误"
# The program's display name, which Qt puts at the end of every window title,
# after an em dash on X11 (after " - " on Windows): the "错误" box is titled
# "错误 — 视力检查记录表".
PROGRAM_NAME = "视力检查记录表"


def program_title(title):
    """The title X shows for a window of the program titled `title`."""
    return title if title.endswith(PROGRAM_NAME) else title + " \u2014 " + PROGRAM_NAME


class Build:
    """Where the program was built, and the CMake tools that built it."""

    def __init__(self, build_dir, cmake, cpack):
        self.build_dir = build_dir
        self.cmake = cmake
        self.cpack = cpack

    def install(self, prefix):
        """`cmake --install` into `prefix`; returns the path of the installed executable."""
        completed = subprocess.run([self.cmake, "--install", self.build_dir, "--prefix", prefix],
                                   capture_output=True, text=True, timeout=300)
        if completed.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + completed.stdout + completed.stderr)
        return os.path.join(prefix, "kelvaro")


def snapshot(folder):
    """Every file below `folder` with its bytes, keyed by its path relative to `folder`."""
    files = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, "rb") as stream:
                files[os.path.relpath(path, folder)] = stream.read()
    return files


# The one file the program keeps in its data folder that is not data: it holds
# the system's lock while a window has the folder open, and what it contains
# means nothing.
LOCK_FILE = "kelvaro.lock"


def data_snapshot(folder):
    """snapshot() of a data folder, without its lock file."""
    files = snapshot(folder)
    files.pop(LOCK_FILE, None)
    return files


class Desktop:
    """One X display with a screen reader, shared by the programs a test starts."""

    def __init__(self, home):
        self.server = XServer()
        try:
            self.x = XClient(self.server.display)
            self.bus = AccessibilityBus(self.x, self.server.display)
        except BaseException:
            self.server.stop()
            raise
        self.reader = ScreenReader(self.bus.address)
        self.home = home

    def stop(self):
        self.bus.stop()
        self.x.close()
        self.server.stop()

    def environment(self, accessible=True, extra=None):
        """A plain desktop session: no inherited Qt, D-Bus or display settings."""
        environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "LANG": "C.UTF-8",
            "DISPLAY": self.server.display,
            "QT_QPA_PLATFORM": "xcb",
        }
        if accessible:
            environment.update(self.bus.program_environment())
        environment.update(extra or {})
        return environment

    def start(self, executable, accessible=True, extra_environment=None, as_user=None, log=None):
        return Program(self, executable, self.environment(accessible, extra_environment), as_user, log)


class Program:
    """One run of the installed executable."""

    def __init__(self, desktop, executable, environment, as_user, log):
        self.desktop = desktop
        command = [executable]
        if as_user is not None:
            command = ["setpriv", "--reuid=%d" % as_user[0], "--regid=%d" % as_user[1], "--clear-groups", "--"] \
                + command
        self.log = log
        self.process = subprocess.Popen(command, env=environment, cwd=desktop.home, stdin=subprocess.DEVNULL,
                                        stdout=log, stderr=subprocess.STDOUT, start_new_session=True)

    @property
    def pid(self):
        return self.process.pid

    def window(self, title=WINDOW_TITLE, timeout=60):
        """The program's mapped window with exactly this title (and the program's name after it), once it is there."""
        def mine():
            self.check_running()
            found = [w for w in self.desktop.x.windows_titled(program_title(title)) if w.pid() == self.pid]
            return found[0] if found else None
        return wait_until(mine, timeout, "the window %r" % title)

    def check_running(self):
        if self.process.poll() is not None:
            raise AssertionError("the program ended early with status %d" % self.process.returncode)

    def accessible_window(self, title=WINDOW_TITLE):
        return self.desktop.reader.window(self.pid, title)

    def wait_for_exit(self, timeout=60):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program was still running %d s after it was told to close" % timeout)

    def stop(self):
        """Ends a run that a failed test left behind."""
        if self.process.poll() is None:
            os.killpg(self.process.pid, 9)
            self.process.wait()


__all__ = ["Build", "Desktop", "Program", "snapshot", "data_snapshot", "wait_until", "WINDOW_TITLE", "ERROR_TITLE",
           "LOCK_FILE", "program_title"]


class Workplace:
    """The temporary folder, with a home in it, and the X display that all tests of one script share."""

    def __init__(self, prefix, mode=None):
        self.mode = mode
        self.work = tempfile.TemporaryDirectory(prefix=prefix)
        if mode is not None:
            os.chmod(self.work.name, mode)
        home = os.path.join(self.work.name, "home")
        os.mkdir(home)
        self.desktop = Desktop(home)

    def new_folder(self):
        folder = tempfile.mkdtemp(prefix="install-", dir=self.work.name)
        if self.mode is not None:
            os.chmod(folder, self.mode)
        return folder

    def close(self):
        self.desktop.stop()
        self.work.cleanup()


_WORKPLACE = None


def open_workplace(prefix, mode=None):
    """For a script's setUpModule: opens its Workplace (`mode` for the folders in it) and returns the desktop."""
    global _WORKPLACE
    _WORKPLACE = Workplace(prefix, mode)
    return _WORKPLACE.desktop


def close_workplace():
    _WORKPLACE.close()


class InstalledProgramTest(unittest.TestCase):
    """Gives each test a new folder of the workplace for its installs and the log of the runs it
    starts, and ends whatever the test left running."""

    def setUp(self):
        self.folder = _WORKPLACE.new_folder()
        self.runs = []
        self.log_path = os.path.join(self.folder, "program.log")

    def tearDown(self):
        for run in self.runs:
            run.stop()

    def start(self, executable, **options):
        log = open(self.log_path, "ab")
        self.addCleanup(log.close)
        run = _WORKPLACE.desktop.start(executable, log=log, **options)
        self.runs.append(run)
        return run

    def program_output(self):
        with open(self.log_path, "rb") as stream:
            return stream.read().decode(errors="replace")

    def close_and_expect_success(self, run, window):
        window.close()
        status = run.wait_for_exit()
        self.assertEqual(status, 0, "exit status after closing the window; output:\n" + self.program_output())
