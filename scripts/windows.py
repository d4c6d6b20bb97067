#!/usr/bin/env python3
"""Makes Kelvaro's Windows packages on Debian 12 and checks them under Wine.

Each command does one job; `all` (what scripts/windows.sh runs) does them in
this order:

  build-qt  builds Qt for Windows, and any other library the program needs
            that Debian has only for Linux, from Debian's source packages,
            once, into the cache folder
  build     cross-builds Kelvaro with mingw-w64 and installs it afresh into
            <build>/Kelvaro-staged, the folder both packages hold
  test      runs every QtTest suite under 64-bit Wine (poppler's tools answer
            the suites' PDF read-backs from the Linux side) and reads two of
            the reports back once more
  package   makes Kelvaro-<version>-Windows.zip and the setup program
            Kelvaro-<version>-Setup.exe (NSIS)
  check     reads kelvaro.exe's resources back, then under Wine starts the
            unpacked ZIP, tries the data folder's lock, the scaling at 96 to
            192 dpi and the setup program with its pages
  settings  prints every setting with its value and where that came from

Each step prints one line with its time; everything the tools print goes to
the log file whose path is printed first. A failed check is listed, and the
command then ends with status 1 once everything ran; a step that cannot go on
(a build error, a failed suite) stops it at once.
"""

import argparse
import contextlib
import datetime
import hashlib
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import windows_checks  # noqa: E402

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# What every command may need, installed through the project's own script.
PACKAGES = [
    "g++-mingw-w64-x86-64-posix", "wine64", "xvfb", "xauth", "x11-utils", "xdotool", "imagemagick", "cmake",
    "make", "perl", "python3", "dpkg-dev", "xz-utils", "unzip", "ca-certificates", "nlohmann-json3-dev",
    "fonts-wqy-microhei", "poppler-utils", "nsis", "qttranslations5-l10n", "libz-mingw-w64-dev",
]


# ---- Settings ----------------------------------------------------------------

class Setting:
    """One setting: a command-line option, the environment variable that sets it
    too, and its default. The option wins over the variable."""

    def __init__(self, name, variable, default, shown_default, what):
        self.name, self.variable, self.default, self.shown_default, self.what = (
            name, variable, default, shown_default, what)

    @property
    def option(self):
        return "--" + self.name.replace("_", "-")


def default_jobs():
    return str(os.cpu_count() or 2)


SETTINGS = [
    Setting("jobs", "KELVARO_JOBS", default_jobs, "the number of cores (nproc)",
            "parallel jobs for make and CMake's build"),
    Setting("cache", "KELVARO_CACHE", lambda: os.path.expanduser("~/.cache/kelvaro"), "~/.cache/kelvaro",
            "folder for Qt for Windows, the other cached libraries and the Wine prefixes; it outlives "
            "the checkout"),
    Setting("build_dir", "KELVARO_WINDOWS_BUILD", lambda: os.path.join(SOURCE_DIR, "build", "windows"),
            "build/windows", "the cross build, the packages, the suites' output, the screenshots and the logs"),
    Setting("display", "KELVARO_WINE_DISPLAY", lambda: ":61", ":61",
            "X display of the Xvfb that Wine runs on (the suites, the program, the setup program)"),
    Setting("scaling_display", "KELVARO_WINE_SCALING_DISPLAY", lambda: ":62", ":62",
            "X display of the large 2400x1700 Xvfb for the scaling checks"),
    Setting("locale", "KELVARO_WINE_LOCALE", lambda: "C.UTF-8", "C.UTF-8",
            "Linux locale (LANG, LC_ALL) that Wine takes the Windows locale from; it must be one of "
            "`locale -a`, else Wine falls back to C; the program and the setup program show Chinese in any"),
    Setting("log", "KELVARO_WINDOWS_LOG", lambda: "", "<build>/logs/<date>-<time>-<command>.log",
            "the log file"),
]


def resolve_settings(options):
    """Each setting's value and where it came from: option, variable or default."""
    values, sources = {}, {}
    for setting in SETTINGS:
        given = getattr(options, setting.name, None)
        if given not in (None, ""):
            values[setting.name], sources[setting.name] = given, setting.option
        elif os.environ.get(setting.variable):
            values[setting.name], sources[setting.name] = os.environ[setting.variable], setting.variable
        else:
            values[setting.name], sources[setting.name] = setting.default(), "default"
    if not re.fullmatch(r"[1-9][0-9]*", str(values["jobs"])):
        raise SystemExit("windows.py: jobs must be a whole number above 0, not %r" % values["jobs"])
    for name in ("display", "scaling_display"):
        if not re.fullmatch(r":[0-9]+", values[name]):
            raise SystemExit("windows.py: %s must be an X display such as :61, not %r" % (name, values[name]))
    values["cache"] = os.path.abspath(os.path.expanduser(values["cache"]))
    values["build_dir"] = os.path.abspath(values["build_dir"])
    return values, sources


# ---- Output: one line a step, everything in the log ------------------------

class Stop(Exception):
    """A step that cannot go on; the text says why."""


class Log:
    def __init__(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.path = path
        self.file = open(path, "w", encoding="utf-8", errors="replace")

    def write(self, text):
        self.file.write(text if text.endswith("\n") else text + "\n")
        self.file.flush()

    def console(self, text):
        """A line the person running the tool sees, also in the log."""
        print(text, flush=True)
        self.write(text)


class Results:
    """What was checked, for the list at the end; a failed check is listed too."""

    def __init__(self, log):
        self.log = log
        self.checked, self.failures, self.wine_cannot = [], [], []

    def ok(self, what):
        self.log.write("  ok: " + what)
        self.checked.append(what)

    def failed(self, what):
        self.log.console("  FAILED: " + what)
        self.failures.append(what)

    def expect(self, what, condition):
        if condition:
            self.ok(what)
        else:
            self.failed(what)
        return condition

    def summary(self):
        if self.checked:
            self.log.console("\nWhat was checked:")
        for what in self.checked:
            self.log.console("  ok: " + what)
        if self.wine_cannot:
            self.log.console("\nWhat Wine cannot show:")
            for what in self.wine_cannot:
                self.log.console("  " + what)
        if self.failures:
            self.log.console("\nFAILED:")
            for what in self.failures:
                self.log.console("  " + what)
        return not self.failures


class Tool:
    def __init__(self, settings, command):
        self.settings = settings
        self.command = command
        self.cache = settings["cache"]
        self.build = settings["build_dir"]
        self.jobs = str(settings["jobs"])
        self.stage = os.path.join(self.build, "Kelvaro-staged")
        self.tests = os.path.join(self.build, "tests")
        self.shots = os.path.join(self.build, "screenshots")
        self.relay = os.path.join(self.build, "poppler-relay")
        self.read_back = os.path.join(self.build, "pdf-read-back")
        log = settings["log"] or os.path.join(
            self.build, "logs", "%s-%s.log" % (datetime.datetime.now().strftime("%Y%m%d-%H%M%S"), command))
        self.log = Log(os.path.abspath(log))
        self.results = Results(self.log)
        self.step_number = 0
        self.wine = self.wineserver = None
        self.xvfb = None
        self.relay_process = None
        self.version = None

    # -- running things --

    @contextlib.contextmanager
    def step(self, title):
        """One step: its output goes to the log, and one line with its time to the
        console. The body may set `note` on what it gets for the line's end."""
        self.step_number += 1
        self.log.write("\n== %s" % title)
        began = time.monotonic()
        outcome = argparse.Namespace(note="")
        try:
            yield outcome
        except Stop as stop:
            self.log.console("%-58s %5d s  FAILED: %s" % (title, time.monotonic() - began, stop))
            raise
        line = title + (": " + outcome.note if outcome.note else "")
        self.log.console("%-58s %5d s" % (line, time.monotonic() - began))

    def run(self, command, check=True, cwd=None, env=None, capture=False, timeout=None, stdin=None,
            with_errors=False):
        """Runs `command`, its output into the log (or returned, with `capture`;
        its error output too `with_errors`)."""
        self.log.write("$ " + " ".join(shlex.quote(str(word)) for word in command))
        process = subprocess.Popen(
            [str(word) for word in command], cwd=cwd, env=env, stdin=stdin if stdin is not None else subprocess.DEVNULL,
            stdout=subprocess.PIPE if capture else self.log.file,
            stderr=subprocess.STDOUT if capture and with_errors else self.log.file, start_new_session=True)
        try:
            out, _ = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            kill_group(process)
            process.wait()
            raise Stop("%s ran longer than %d s" % (command[0], timeout))
        if check and process.returncode != 0:
            raise Stop("%s ended with status %d (see the log)" % (" ".join(map(str, command[:3])), process.returncode))
        if capture:
            return process.returncode, out.decode("utf-8", "replace")
        return process.returncode

    def output(self, command, **options):
        return self.run(command, capture=True, **options)[1]

    def ensure_packages(self):
        # Not as root it prints the apt-get line for what is missing: that is for the console.
        status, said = self.run(["bash", os.path.join(SOURCE_DIR, "scripts", "ensure_packages.sh")] + PACKAGES,
                                check=False, capture=True, with_errors=True)
        self.log.write(said)
        if status != 0:
            print(said, end="", file=sys.stderr)
            raise Stop("Debian packages are missing (see above)")
        listed = self.output(["dpkg", "-L", "wine64"]).splitlines()
        # The 64-bit loader itself: the plain `wine` wrapper asks for 32-bit Wine.
        found = [line for line in listed if re.search(r"/(bin|lib/wine)/wine64$", line)]
        if not found:
            raise Stop("wine64 has no wine64 loader")
        self.wine = found[0]
        self.wineserver = os.path.join(os.path.dirname(self.wine), "wineserver")

    def require(self, path, made_by):
        if not os.path.exists(path):
            raise Stop("%s is missing: run `scripts/windows.py %s` first" % (path, made_by))

    # -- the commands --

    def command_build_qt(self):
        for library in THIRD_PARTY:
            with self.step("Building %s for Windows" % library.name) as step:
                step.note = library.ensure(self)

    def command_build(self):
        for library in THIRD_PARTY:
            if not library.is_built(self):
                raise Stop("%s for Windows is not built in %s: run `scripts/windows.py build-qt` first"
                           % (library.name, library.prefix(self)))
        with self.step("Cross-building Kelvaro") as step:
            self.cross_build()
            step.note = "Kelvaro %s in %s" % (self.version, shown(self.build))
        with self.step("Installing afresh into Kelvaro-staged") as step:
            self.install_program()
            step.note = "%d files" % len(staged_files(self.stage))

    def command_test(self):
        self.read_version()
        self.require(os.path.join(self.stage, "kelvaro.exe"), "build")
        with self.wine_display():
            with self.step("Running every QtTest suite under Wine") as step:
                step.note = self.run_suites()
        with self.step("Reading back the reports the suites wrote"):
            self.check_reports()

    def command_package(self):
        self.read_version()
        self.require(os.path.join(self.stage, "kelvaro.exe"), "build")
        with self.step("Packing the ZIP") as step:
            step.note = self.make_zip()
        with self.step("Making the setup program with makensis") as step:
            step.note = self.make_setup()

    def command_check(self):
        self.read_version()
        self.require(self.zip_path(), "package")
        self.require(self.setup_path(), "package")
        with self.step("Reading back kelvaro.exe's resources"):
            self.check_executable()
        with self.wine_display():
            self.unpacked = tempfile.mkdtemp(prefix="kelvaro-unpacked-")
            try:
                with self.step("Starting the unpacked ZIP under Wine"):
                    self.start_from_zip()
                with self.step("The data folder's lock under Wine"):
                    self.check_lock()
                with self.step("Scaling under Wine at 96, 120, 144 and 192 dpi"):
                    self.check_scaling()
                with self.step("The setup program under Wine"):
                    self.check_setup()
                with self.step("The setup program's pages at 96, 144 and 192 dpi"):
                    self.check_setup_pages()
            finally:
                shutil.rmtree(self.unpacked, ignore_errors=True)

    # ---- Building -------------------------------------------------------------

    def cross_build(self):
        staging = os.path.join(self.cache, "mingw64-headers")
        stage_json_headers(staging)
        prefixes = [library.prefix(self) for library in THIRD_PARTY] + [staging]
        self.run(["cmake", "-S", SOURCE_DIR, "-B", self.build,
                  "-DCMAKE_TOOLCHAIN_FILE=%s" % os.path.join(SOURCE_DIR, "cmake", "mingw64-toolchain.cmake"),
                  "-DCMAKE_PREFIX_PATH=%s" % ";".join(prefixes), "-DCMAKE_BUILD_TYPE=Release",
                  "-DKELVARO_BUILD_BENCH=OFF", "-DZLIB_USE_STATIC_LIBS=ON"])
        self.run(["cmake", "--build", self.build, "-j", self.jobs])
        self.read_version()

    def read_version(self):
        cache = os.path.join(self.build, "CMakeCache.txt")
        self.require(cache, "build")
        with open(cache, encoding="utf-8") as file:
            for line in file:
                if line.startswith("CMAKE_PROJECT_VERSION:STATIC="):
                    self.version = line.split("=", 1)[1].strip()
        if not self.version:
            raise Stop("no project version in %s" % cache)

    # The folder both packages hold, installed afresh: nothing a test run left
    # in the build tree (a KelvaroData above all) can reach a parent.
    def install_program(self):
        shutil.rmtree(self.stage, ignore_errors=True)
        self.run(["cmake", "--install", self.build, "--prefix", self.stage])
        for name in staged_files(self.stage):
            self.log.write("  " + name)
        qm = os.path.join(self.stage, "translations", "qtbase_zh_CN.qm")
        self.results.expect("Qt's own texts in Chinese travel with the program: translations/qtbase_zh_CN.qm",
                            os.path.isfile(qm) and os.path.getsize(qm) > 0)

    def check_executable(self):
        exe = os.path.join(self.stage, "kelvaro.exe")
        windows_checks.report = self.log.write
        try:
            windows_checks.check_resources(exe, self.version)
            self.results.ok("kelvaro.exe's resources read back with windres: icon, version %s, 视力检查记录表, "
                            "company and copyright, manifest for Windows 10/11, per-monitor DPI aware, asInvoker"
                            % self.version)
        except windows_checks.CheckFailed as error:
            self.results.failed("kelvaro.exe's resources: %s" % error)
        headers = self.output(["x86_64-w64-mingw32-objdump", "-h", exe])
        debug = [fields[1] for fields in (line.split() for line in headers.splitlines())
                 if len(fields) > 1 and fields[1].startswith(".debug")]
        symbols = self.output(["x86_64-w64-mingw32-nm", exe], check=False)
        symbols = [line for line in symbols.splitlines() if line.strip() and "no symbols" not in line]
        if not debug and not symbols:
            self.results.ok("kelvaro.exe is stripped: no debugging sections, no symbols (%d KB)"
                            % ((os.path.getsize(exe) + 1023) // 1024))
        else:
            self.results.failed("kelvaro.exe is not stripped: sections %s, %d symbols"
                                % (" ".join(debug) or "none", len(symbols)))

    # ---- Wine, on an X display of its own --------------------------------------

    @contextlib.contextmanager
    def wine_display(self):
        os.environ.update({
            "WINEPREFIX": os.path.join(self.cache, "wine64-prefix"), "WINEARCH": "win64", "WINEDEBUG": "-all",
            # Wine's menu builder stays off: it would copy shortcuts into this
            # machine's menus.
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=",
            "LANG": self.settings["locale"], "LC_ALL": self.settings["locale"]})
        try:
            with self.step("Starting Xvfb %s and the Wine prefix" % self.settings["display"]) as step:
                self.start_display(self.settings["display"])
                self.prepare_wine()
                step.note = shown(os.environ["WINEPREFIX"])
            yield
        finally:
            self.stop_relay()
            self.stop_display()

    # Wine needs an X display even for Qt's offscreen platform; a laptop's
    # 1400x1000 unless told.
    def start_display(self, display, size="1400x1000"):
        self.screen_size = size
        self.xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", size + "x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.environ["DISPLAY"] = display
        # The X server writes its process id into this lock file; another
        # server's id there means the display was someone else's.
        lock = "/tmp/.X%s-lock" % display[1:]
        for _ in range(50):
            if self.xvfb.poll() is not None:
                break
            answered = subprocess.run(["xdpyinfo"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
            if answered == 0 and read_text(lock).strip() == str(self.xvfb.pid):
                return
            time.sleep(0.1)
        self.stop_display()
        raise Stop("Xvfb did not start on %s (in use? choose another with --display or KELVARO_WINE_DISPLAY)"
                   % display)

    def stop_display(self):
        if self.xvfb:
            if self.wineserver:
                self.run([self.wineserver, "-k"], check=False)
            self.xvfb.terminate()
            self.xvfb.wait()
            self.xvfb = None

    def wine_run(self, arguments, **options):
        return self.run([self.wine] + arguments, **options)

    # A 64-bit prefix kept in the cache; wineboot makes it on first use. Also
    # for a second prefix, with WINEPREFIX in `env`.
    def prepare_wine(self, prefix=None):
        env = dict(os.environ, WINEPREFIX=prefix) if prefix else None
        wine = lambda *words, **options: self.wine_run(list(words), env=env, **options)  # noqa: E731
        if not os.path.isfile(os.path.join(prefix or os.environ["WINEPREFIX"], "system.reg")):
            wine("wineboot", "--init", check=False)
        self.run([self.wineserver, "-w"], env=env)
        profile = self.unix_path(self.windows_variable("USERPROFILE", env), env)
        if not os.path.isdir(profile):
            raise Stop("no profile folder in %s" % (prefix or os.environ["WINEPREFIX"]))
        # Wine links the Desktop and Documents of the Windows account to this
        # machine's home folder: the setup program's shortcut would land there.
        # In this prefix they are folders of their own, as on a PC.
        for folder in ("Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos", "Templates"):
            folder = os.path.join(profile, folder)
            if os.path.islink(folder):
                os.remove(folder)
                os.mkdir(folder)
        # NSIS's Chinese pages ask for SimSun (宋体), which every Chinese Windows
        # has and Wine has not: the Chinese font of this machine stands in for it.
        for font in ("SimSun", "宋体"):
            wine("reg", "add", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes", "/v", font,
                 "/t", "REG_SZ", "/d", "WenQuanYi Micro Hei", "/f", check=False)
        # The program asks for Microsoft YaHei (微软雅黑), which every Windows 10
        # and 11 has and Wine has not. Without it Qt is handed another font of
        # this machine, DejaVu Math TeX Gyre, whose lines at 96 dpi are several
        # times as tall as its letters: the tab bar grew twice as tall as at 120
        # dpi and the current tab's focus frame stood upright. A FontSubstitutes
        # entry does not help (Qt picks among the families Windows lists before
        # Windows would substitute one); a Wine replacement is such a listed
        # family, so the Chinese font of this machine stands in under that name.
        # Only Wine needs it.
        for font in ("Microsoft YaHei", "微软雅黑"):
            wine("reg", "add", r"HKCU\Software\Wine\Fonts\Replacements", "/v", font, "/t", "REG_SZ",
                 "/d", "WenQuanYi Micro Hei", "/f", check=False)
        # 96 dpi (100 %), whatever a run before left.
        self.set_dpi(96, env)

    # The screen's dots per inch as Windows' display settings give them (125 % is 120).
    def set_dpi(self, dpi, env=None):
        self.wine_run(["reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                       "/d", str(dpi), "/f"], check=False, env=env)
        self.run([self.wineserver, "-w"], env=env)

    def windows_variable(self, name, env=None):
        """A variable of the Windows account, such as LOCALAPPDATA."""
        return self.output([self.wine, "cmd", "/c", "echo %%%s%%" % name], check=False, env=env).replace("\r", "").strip()

    def unix_path(self, path, env=None):
        return self.output([self.wine, "winepath", "-u", path], check=False, env=env).replace("\r", "").strip()

    # ---- The QtTest suites under Wine ----------------------------------------

    def run_suites(self):
        qt_prefix = QT.prefix(self)
        # Qt finds its plugins beside the executable, as in the package.
        for folder in ("platforms", "styles", "translations"):
            os.makedirs(os.path.join(self.tests, folder), exist_ok=True)
        for plugin in ("qoffscreen.dll", "qwindows.dll"):
            shutil.copy(os.path.join(qt_prefix, "plugins", "platforms", plugin), os.path.join(self.tests, "platforms"))
        styles = os.path.join(qt_prefix, "plugins", "styles")
        for plugin in os.listdir(styles):
            if plugin.endswith(".dll"):
                shutil.copy(os.path.join(styles, plugin), os.path.join(self.tests, "styles"))
        # Qt's Chinese texts, where the program looks first (beside itself) and
        # where a Qt for Windows with its translations has them (Qt's own folder).
        os.makedirs(os.path.join(qt_prefix, "translations"), exist_ok=True)
        for qm in os.listdir(os.path.join(self.stage, "translations")):
            for target in (os.path.join(self.tests, "translations"), os.path.join(qt_prefix, "translations")):
                shutil.copy(os.path.join(self.stage, "translations", qm), target)
        runtime = os.path.dirname(self.output(["x86_64-w64-mingw32-g++-posix", "-print-file-name=libstdc++-6.dll"]).strip())
        os.environ["WINEPATH"] = "Z:%s;Z:%s;Z:/usr/x86_64-w64-mingw32/lib" % (os.path.join(qt_prefix, "bin"), runtime)
        # Wine does not hand variables named QT_... over to Windows programs, so
        # they are set on the Windows side, by cmd. The offscreen platform on
        # Windows reads its fonts from a folder, not from the system: it gets
        # the Chinese font the Linux build uses.
        settings = r"set QT_QPA_PLATFORM=offscreen&& set QT_QPA_FONTDIR=Z:\usr\share\fonts\truetype\wqy&& "
        # The suites' PDF read-backs go to poppler's tools on this side, which
        # keep a copy of each PDF they read for the checks after the suites.
        shutil.rmtree(self.relay, ignore_errors=True)
        shutil.rmtree(self.read_back, ignore_errors=True)
        os.makedirs(self.relay)
        self.relay_process = subprocess.Popen(
            ["bash", os.path.join(SOURCE_DIR, "scripts", "poppler_relay.sh"), self.relay, self.read_back],
            stdout=self.log.file, stderr=self.log.file, start_new_session=True)
        settings += "set KELVARO_POPPLER_RELAY=%s&& " % windows_path(self.relay)

        suites = sorted(name[:-4] for name in os.listdir(self.tests) if re.fullmatch(r"test_.*\.exe", name))
        failed, not_run, reasons, skipped_inside = [], [], [], []
        for name in suites:
            functions = []
            if name in WINE_GAPS:
                skipped, why = WINE_GAPS[name]
                listed = self.output([self.wine, "cmd", "/c", settings + name + ".exe -functions"], cwd=self.tests,
                                     check=False)
                every = [line[:-2] for line in listed.replace("\r", "").splitlines() if line.endswith("()")]
                functions = [function for function in every if function not in skipped]
                not_run += ["%s::%s" % (name, function) for function in every if function in skipped]
                for function in skipped:
                    if function not in every:
                        self.log.console("windows.py: %s has no test function %s any more" % (name, function))
                reasons.append("%s: %s" % (name, why))
            began = time.monotonic()
            result_file = os.path.join(self.tests, name + ".txt")
            if os.path.exists(result_file):
                os.remove(result_file)
            try:
                status = self.run([self.wine, "cmd", "/c", "%s%s.exe -o %s.txt,txt %s" % (
                    settings, name, name, " ".join(functions))], cwd=self.tests, check=False, timeout=600)
            except Stop as stop:
                status = str(stop)
            text = read_text(result_file).replace("\r", "")
            totals = [line for line in text.splitlines() if line.startswith("Totals:")]
            self.log.write("%-24s %-66s %4d s" % (
                name, totals[0] if totals else "ended without a result (status %s)" % status, time.monotonic() - began))
            # QSKIP lines name the check and say why (POSIX-only fault
            # injection, a missing tool).
            for line in text.splitlines():
                if line.startswith("SKIP"):
                    line = line[len("SKIP   : "):]
                    skipped_inside.append("%s: %s" % (line.split("(")[0], line.rsplit(") ", 1)[-1]))
            if status != 0 or not totals:
                failed.append(name)
                lines = text.splitlines()
                for index, line in enumerate(lines):
                    if line.startswith("FAIL"):
                        for shown_line in lines[index:index + 4]:
                            self.log.console("    " + shown_line)
        if not_run:
            self.log.write("\nNot run under Wine (the rest of their suites ran):")
            for entry in not_run:
                self.log.write("  " + entry)
            self.log.write("Why:")
            for reason in reasons:
                self.log.write("  " + reason)
        if skipped_inside:
            self.log.write("\nSkipped by the suites themselves, with their reason (count of data rows):")
            counted = []
            for entry in skipped_inside:
                if counted and counted[-1][1] == entry:
                    counted[-1][0] += 1
                else:
                    counted.append([1, entry])
            for count, entry in counted:
                self.log.write("  %4d %s" % (count, entry))
        self.stop_relay()
        if failed:
            raise Stop("failed under Wine: %s (whole output in %s/<suite>.txt)" % (" ".join(failed), shown(self.tests)))
        self.results.ok("every QtTest suite passed under Wine")
        poppler_skips = [entry for entry in skipped_inside if re.search("poppler|pdftotext|relay", entry, re.I)]
        self.results.expect("no PDF read-back of the suites was skipped under Wine", not poppler_skips)
        return "%d suites passed" % len(suites)

    def stop_relay(self):
        if self.relay_process:
            kill_group(self.relay_process)
            self.relay_process.wait()
            self.relay_process = None

    # The reports the Windows build wrote in the suites, as poppler reads them
    # on this side: the whole report of 小明 (as on 2026-12-24) and the one
    # exported through the "文件" menu for 王,"小红".
    def check_reports(self):
        for pdf, child, date in (("test_pdf_report/报告.pdf", "小明", "2026-12-24"),
                                 ("test_file_menu/红.pdf", '王,"小红"', "2024-03-01")):
            path = os.path.join(self.read_back, pdf)
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                self.results.failed("%s: no such report was read back from the suites" % pdf)
                continue
            name = os.path.basename(pdf)
            text = self.output(["pdftotext", path, "-"], check=False)
            fonts = self.output(["pdffonts", path], check=False).splitlines()[2:]
            info = self.output(["pdfinfo", path], check=False)
            self.results.expect("%s: pdftotext finds the child's name %s" % (name, child), child in text)
            self.results.expect("%s: pdftotext finds the date %s" % (name, date), date in text)
            disclaimer = "本报告仅供参考，不能代替医生的诊断。"
            self.results.expect("%s: pdftotext finds the disclaimer %s" % (name, disclaimer), disclaimer in text)
            # pdffonts: name, type, encoding, emb, sub, uni, object, generation.
            rows = [line.split() for line in fonts if len(line.split()) >= 8]
            self.results.expect("%s: pdffonts lists %d fonts, each embedded" % (name, len(fonts)),
                                rows and all(row[-5] == "yes" for row in rows))
            size = re.search(r"^Page size: *(.*)$", info, re.M)
            pages = re.search(r"^Pages: *(.*)$", info, re.M)
            self.results.expect("%s: pdfinfo gives A4 pages (%s, %s pages)" % (
                name, size.group(1) if size else "", pages.group(1) if pages else ""),
                bool(re.search(r"^Page size: .* pts \(A4\)$", info, re.M)))

    # ---- The packages --------------------------------------------------------

    def zip_path(self):
        return os.path.join(self.build, "Kelvaro-%s-Windows.zip" % self.version)

    def setup_path(self):
        return os.path.join(self.build, "Kelvaro-%s-Setup.exe" % self.version)

    def make_zip(self):
        for name in os.listdir(self.build):
            if re.fullmatch(r"Kelvaro-.*-Windows\.zip", name):
                os.remove(os.path.join(self.build, name))
        self.run(["cpack", "-G", "ZIP"], cwd=self.build)
        with zipfile.ZipFile(self.zip_path()) as archive:
            names = archive.namelist()
        for name in names:
            self.log.write("  " + name)
        listed = sorted(name[len("Kelvaro/"):] for name in names if not name.endswith("/") and name.startswith("Kelvaro/"))
        files = [name for name in names if not name.endswith("/")]
        self.results.expect("the ZIP holds one Kelvaro folder with the same files as the installed folder",
                            len(listed) == len(files) and listed == staged_files(self.stage))
        return "%s (%s)" % (os.path.basename(self.zip_path()), megabytes(self.zip_path()))

    # Kelvaro-<version>-Setup.exe from the installed folder. The uninstaller
    # removes exactly the files installed, listed here, so KelvaroData and
    # anything else the parent keeps in the folder stay.
    def make_setup(self):
        listing = os.path.join(self.build, "setup-files.nsh")
        lines = ["!macro REMOVE_PROGRAM_FILES"]
        lines += ['  Delete "$INSTDIR\\%s"' % name.replace("/", "\\") for name in staged_files(self.stage)]
        folders = sorted((os.path.relpath(os.path.join(top, name), self.stage)
                          for top, names, _ in os.walk(self.stage) for name in names), reverse=True)
        lines += ['  RMDir "$INSTDIR\\%s"' % name.replace("/", "\\") for name in folders]
        lines.append("!macroend")
        with open(listing, "w", encoding="utf-8") as file:
            file.write("\n".join(lines) + "\n")
        setup = self.setup_path()
        if os.path.exists(setup):
            os.remove(setup)
        # -WX: a warning of makensis (a missing string, an unused page) fails the build.
        self.run(["makensis", "-V2", "-WX", "-INPUTCHARSET", "UTF8", "-DVERSION=" + self.version,
                  "-DSOURCE=" + self.stage, "-DFILES=" + listing, "-DOUTFILE=" + setup, "kelvaro.nsi"],
                 cwd=os.path.join(SOURCE_DIR, "packaging"))
        self.results.expect("makensis made Kelvaro-%s-Setup.exe (Unicode, SimpChinese, MUI2, per user)" % self.version,
                            os.path.isfile(setup) and os.path.getsize(setup) > 0)
        return "%s (%s)" % (os.path.basename(setup), megabytes(setup))

    # ---- Starting the program under Wine as a parent would ---------------------

    def visible_windows(self):
        """The visible windows as (id, title), in the order X stacks them."""
        _, ids = self.run(["xdotool", "search", "--onlyvisible", "--name", "."], check=False, capture=True)
        windows = []
        for window in ids.split():
            title = subprocess.run(["xdotool", "getwindowname", window], capture_output=True).stdout
            windows.append((window, title.decode("utf-8", "replace").rstrip("\n")))
        return windows

    def windows_titled(self, pattern):
        return [window for window, title in self.visible_windows() if re.search(pattern, title)]

    def wait_for_window(self, pattern, seconds=15):
        """The last visible window whose title matches `pattern`, within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.windows_titled(pattern)
            if found:
                return found[-1]
            time.sleep(0.2)
        return None

    # Without a window manager the close comes as Windows' own Alt+F4.
    def close_window(self, window):
        self.run(["xdotool", "windowfocus", "--sync", window], check=False)
        self.run(["xdotool", "key", "--window", window, "alt+F4"], check=False)

    def press_keys(self, window, *keys):
        self.run(["xdotool", "windowfocus", "--sync", window], check=False)
        for key in keys:
            self.run(["xdotool", "key", "--window", window, key], check=False)
            time.sleep(0.3)

    def try_program(self, folder, program="kelvaro.exe"):
        """Starts kelvaro.exe (or the Windows path given) in `folder` and waits
        for its main window: (process, window), or None when no main window
        shows (the process is then ended)."""
        before = len(self.windows_titled(MAIN_TITLE))
        process = subprocess.Popen([self.wine, program], cwd=folder, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        for _ in range(100):
            found = self.windows_titled(MAIN_TITLE)
            if len(found) > before:
                return process, found[-1]
            if process.poll() is not None:
                break
            time.sleep(0.2)
        process.kill()
        process.wait()
        return None

    def start_program(self, folder, program="kelvaro.exe"):
        started = self.try_program(folder, program)
        if not started:
            raise Stop("the main window did not show")
        return started

    # Closes the window as a parent would; the exit status must be 0.
    def end_program(self, started):
        process, window = started
        self.close_window(window)
        status = process.wait()
        if status != 0:
            raise Stop("kelvaro.exe ended with status %d" % status)

    def start_from_zip(self):
        # A folder with Chinese characters and a space, as a parent's Downloads has.
        unpacked = os.path.join(self.unpacked, "下载的 文件")
        os.makedirs(unpacked)
        self.run(["unzip", "-q", self.zip_path(), "-d", unpacked])
        if os.listdir(unpacked) != ["Kelvaro"]:
            raise Stop("the ZIP does not hold one Kelvaro folder")
        self.folder = os.path.join(unpacked, "Kelvaro")
        started = self.start_program(self.folder)
        if not os.path.isdir(os.path.join(self.folder, "KelvaroData")):
            raise Stop("KelvaroData was not created beside kelvaro.exe")
        self.end_program(started)
        self.results.ok("the unpacked ZIP starts in a folder named with Chinese characters and a space: main window "
                        "shown, KelvaroData created beside kelvaro.exe, exit status 0 once closed")

        # Once more with a child and three examinations, for a picture of each tab.
        write_sample_data(os.path.join(self.folder, "KelvaroData"))
        started = self.start_program(self.folder)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.run(["xdotool", "windowfocus", "--sync", started[1]], check=False)
        time.sleep(1)
        for tab in range(1, 6):
            self.run(["import", "-window", "root", os.path.join(self.shots, "windows-tab-%d.png" % tab)])
            self.run(["xdotool", "key", "--window", started[1], "ctrl+Tab"], check=False)
            time.sleep(0.7)
        self.end_program(started)
        self.log.write("A screenshot of each tab: %s/windows-tab-{1..5}.png" % self.shots)

    # ---- The data folder's lock ----------------------------------------------

    def expect_refused(self, how, second_command, env=None):
        """A second start while the program runs must be refused: its "提示" box
        shows, titled with the program's name, and no second main window."""
        before = len(self.windows_titled(MAIN_TITLE))
        second = subprocess.Popen(second_command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        box = self.wait_for_window(NOTICE_TITLE, 20)
        if box and len(self.windows_titled(MAIN_TITLE)) == before:
            self.close_window(box)
            status = second.wait()
            if status == 0:
                self.results.ok('a second start %s is refused while the first runs (its "%s" box shows, it ends '
                                "with status 0)" % (how, NOTICE_TITLE.strip("^$")))
            else:
                self.results.failed("a second start %s showed its box but ended with status %d" % (how, status))
        else:
            self.results.failed("a second start %s was not refused: %d main windows, %s box"
                                % (how, len(self.windows_titled(MAIN_TITLE)), "a" if box else "no"))
            second.kill()
            second.wait()

    def check_lock(self):
        lock = os.path.join(self.folder, "KelvaroData", "kelvaro.lock")
        # A crash: wineserver -k ends every Windows process of the prefix at
        # once, kill -9 ends the program alone, with Wine's server still running.
        for how in ("wineserver -k", "kill -9"):
            process, _ = self.start_program(self.folder)
            if how == "kill -9":
                process.kill()
            else:
                self.run([self.wineserver, "-k"], check=False)
            process.wait()
            started = self.try_program(self.folder)
            if started:
                self.end_program(started)
            self.results.expect("after %s of a running kelvaro.exe, the next start opens the window" % how
                                if started else
                                "after %s of a running kelvaro.exe, the next start did not open the window" % how,
                                bool(started))

        self.results.expect("the lock is kelvaro.lock inside KelvaroData", os.path.isfile(lock))
        attributes = self.output([self.wine, "cmd", "/c", "attrib", windows_path(lock)], check=False)
        attributes = attributes.replace("\r", "").split("\n")[0]
        self.results.expect("kelvaro.lock is hidden (attrib: %s)" % (attributes or "nothing"),
                            bool(re.match(r"^[A-Z ]*H[A-Z ]* [A-Z]:", attributes)))

        # Two Windows accounts: a second prefix has its own %TEMP% and its own
        # Wine server; both reach the one folder through Z:.
        second_prefix = os.path.join(self.cache, "wine64-prefix-second-account")
        self.prepare_wine(second_prefix)
        started = self.start_program(self.folder)
        self.expect_refused("from a second Windows account (a second Wine prefix, its own %TEMP%)",
                            ["bash", "-c", 'cd "$1" && exec "$2" kelvaro.exe', "_", self.folder, self.wine],
                            env=dict(os.environ, WINEPREFIX=second_prefix))
        self.end_program(started)
        self.run([self.wineserver, "-k"], check=False, env=dict(os.environ, WINEPREFIX=second_prefix))

        # The same folder as a drive of its own, K:, the program started from
        # K:\ with its data in K:\KelvaroData. Wine's subst.exe maps nothing (it
        # only answers success), so the drive is made as winecfg makes one: a
        # link in the prefix's dosdevices.
        drive = os.path.join(os.environ["WINEPREFIX"], "dosdevices", "k:")
        if os.path.lexists(drive):
            os.remove(drive)
        os.symlink(self.folder, drive)
        if self.wine_run(["cmd", "/c", r"if exist K:\kelvaro.exe (exit 0) else (exit 1)"], check=False) == 0:
            started = self.start_program(self.folder)
            self.expect_refused(r"through a drive letter K: (K:\KelvaroData)",
                                ["bash", "-c", 'cd "$1" && exec "$2" "K:\\kelvaro.exe"', "_", self.folder, self.wine])
            self.end_program(started)
        else:
            self.results.failed("the drive K: did not reach the folder")
        os.remove(drive)

        self.results.wine_cannot += [
            "Windows' own release of a LockFileEx lock when a process dies: under Wine the Wine server releases it "
            "(shown above for kill -9 and wineserver -k); a power cut cannot be shown at all",
            "two real Windows accounts: both Wine prefixes run as one Linux user, so the folder's permissions "
            "between accounts are not tried",
            "a network share (SMB) opened from two PCs: the lock then depends on the file server, which Wine on "
            "one machine does not have",
            "subst: Wine's subst.exe reports success but maps no drive; the drive letter was made as winecfg makes one",
        ]

    # ---- Scaling -------------------------------------------------------------

    # At each dpi, on a screen big enough for the window at 192 dpi: the window
    # is 1000x700 logical pixels, that is dpi/96 times as many physical ones,
    # and its picture is the 96-dpi picture enlarged (both kinds of text, sized
    # in pixels by the style sheet and in points, keep their proportion).
    def check_scaling(self):
        self.stop_display()
        self.start_display(self.settings["scaling_display"], "2400x1700")
        for dpi in (96, 120, 144, 192):
            self.set_dpi(dpi)
            started = self.start_program(self.folder)
            time.sleep(1.5)
            x, y, width, height = self.geometry(started[1])
            self.run(["import", "-window", started[1], self.shot("windows-%d-dpi.png" % dpi)])
            self.end_program(started)
            want_width, want_height = 1000 * dpi // 96, 700 * dpi // 96
            self.results.expect("at %d dpi the window is %dx%d physical pixels (1000x700 logical: %dx%d)" % (
                dpi, width, height, want_width, want_height),
                abs(width - want_width) <= 2 and abs(height - want_height) <= 2)
            if dpi != 96:
                similarity = self.likeness(96, dpi, width, height)
                self.results.expect("at %d dpi the window is the 96-dpi window enlarged, texts in proportion "
                                    "(likeness %s, at least %s)" % (dpi, similarity or "none", LIKENESS_NEEDED),
                                    as_number(similarity) >= LIKENESS_NEEDED)
            # Above 100 % the pictures must also agree among themselves: a fault
            # of the 96-dpi picture alone then stands out as such.
            if dpi > 120:
                similarity = self.likeness(120, dpi, width, height)
                self.results.expect("at %d dpi the window is the 120-dpi window enlarged (likeness %s, at least %s)"
                                    % (dpi, similarity or "none", LIKENESS_NEEDED),
                                    as_number(similarity) >= LIKENESS_NEEDED)
        self.stop_display()
        self.start_display(self.settings["display"])
        # 144 dpi on the 1400x1000 screen: 1500x1050 does not fit and is fitted.
        self.set_dpi(144)
        started = self.start_program(self.folder)
        time.sleep(1.5)
        x, y, width, height = self.geometry(started[1])
        self.run(["import", "-window", "root", self.shot("windows-144-dpi-fitted.png")])
        self.end_program(started)
        self.set_dpi(96)
        self.results.expect("at 144 dpi on a 1400x1000 screen the window is fitted: %dx%d at %d,%d, wider than 1000"
                            % (width, height, x, y),
                            x >= 0 and y >= 0 and x + width <= 1400 and y + height <= 1000 and width > 1000)
        self.log.write("Screenshots: %s/windows-{96,120,144,192}-dpi.png, windows-144-dpi-fitted.png" % self.shots)

    def shot(self, name):
        return os.path.join(self.shots, name)

    def geometry(self, window):
        text = self.output(["xdotool", "getwindowgeometry", "--shell", window])
        values = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def likeness(self, source_dpi, dpi, width, height):
        """The picture at `source_dpi` enlarged to the other's size, compared with it."""
        enlarged = subprocess.run(["convert", self.shot("windows-%d-dpi.png" % source_dpi), "-filter", "Triangle",
                                   "-resize", "%dx%d!" % (width, height), "png:-"], capture_output=True).stdout
        compared = subprocess.run(["compare", "-metric", "NCC", "-", self.shot("windows-%d-dpi.png" % dpi), "null:"],
                                  input=enlarged, capture_output=True)
        return compared.stderr.decode("utf-8", "replace").strip()

    # ---- The setup program ---------------------------------------------------

    def installed_places(self):
        local_appdata = self.windows_variable("LOCALAPPDATA")
        places = argparse.Namespace(local_appdata=local_appdata)
        places.instdir = self.unix_path(local_appdata + "\\Programs\\Kelvaro")
        places.desktop = os.path.join(self.unix_path(self.windows_variable("USERPROFILE") + "\\Desktop"),
                                      "视力检查记录表.lnk")
        places.menu = os.path.join(self.unix_path(self.windows_variable("APPDATA") +
                                                  "\\Microsoft\\Windows\\Start Menu\\Programs"), "视力检查记录表.lnk")
        return places

    def forget_install(self, places):
        """What a run before may have left."""
        shutil.rmtree(places.instdir, ignore_errors=True)
        for link in (places.desktop, places.menu):
            if os.path.lexists(link):
                os.remove(link)
        self.wine_run(["reg", "delete", "HKCU\\" + UNINSTALL_KEY, "/f"], check=False)

    def wizard_page(self, program, title, screenshot, what):
        """Starts an NSIS wizard, takes a picture of its first page and ends it
        there (with every Windows process of the prefix: the uninstaller goes
        on in a copy of itself)."""
        wizard = subprocess.Popen([self.wine, program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        page = self.wait_for_window(title, 30)
        if page:
            time.sleep(1.5)
            self.run(["import", "-window", page, screenshot])
            self.results.ok(what)
        else:
            self.results.failed(what + ": no window")
        self.run([self.wineserver, "-k"], check=False)
        wizard.wait()

    def check_setup(self):
        places = self.installed_places()
        instdir, local_appdata = places.instdir, places.local_appdata
        self.forget_install(places)
        setup = windows_path(self.setup_path())

        # The wizard's first page, as a parent sees it; nothing is installed yet.
        self.wizard_page(setup, SETUP_TITLE, self.shot("setup-welcome.png"),
                         "the setup wizard opens in Chinese (screenshot setup-welcome.png)")

        status = self.wine_run([setup, "/S"], check=False)
        if status != 0:
            self.results.failed("the silent install ended with status %d" % status)
        self.run([self.wineserver, "-w"])
        differences = folder_differences(self.stage, instdir, allowed_extra={"uninstall.exe"})
        self.results.expect("a silent install (/S) puts the program into %LOCALAPPDATA%\\Programs\\Kelvaro, every "
                            "file as in the ZIP", not differences and os.path.isfile(os.path.join(instdir, "kelvaro.exe")))
        for line in differences[:10]:
            self.log.console("    " + line)
        qm = os.path.join(instdir, "translations", "qtbase_zh_CN.qm")
        self.results.expect("the install carries translations/qtbase_zh_CN.qm",
                            os.path.isfile(qm) and os.path.getsize(qm) > 0)
        values = windows_checks.registry(os.path.join(os.environ["WINEPREFIX"], "user.reg"), UNINSTALL_KEY) or {}
        self.results.expect("the uninstaller is registered under HKCU\\%s, named 视力检查记录表" % UNINSTALL_KEY,
                            values.get("DisplayName") == "视力检查记录表")
        self.results.expect("the registration names the uninstaller and the version %s" % self.version,
                            values.get("UninstallString") == '"%s\\Programs\\Kelvaro\\uninstall.exe"' % local_appdata)
        if values.get("DisplayVersion") != self.version:
            self.results.failed("DisplayVersion is not %s: %s" % (self.version, values))

        target = working = ""
        for link, where in ((places.desktop, "desktop"), (places.menu, "Start menu")):
            if os.path.isfile(link):
                try:
                    target, working = windows_checks.shortcut(link)
                except windows_checks.CheckFailed as error:
                    self.log.write("  %s" % error)
                self.results.expect("the shortcut %s (%s) starts %s in %s" % (os.path.basename(link), where, target,
                                                                                working),
                                    target.lower() == (local_appdata + "\\programs\\kelvaro\\kelvaro.exe").lower()
                                    and working.lower() == (local_appdata + "\\programs\\kelvaro").lower())
            else:
                self.results.failed("no shortcut %s (%s)" % (os.path.basename(link), link))

        # The desktop shortcut's target, started as Explorer starts it.
        started = self.try_program(self.unix_path(working), target) if target else None
        if started:
            self.end_program(started)
            self.results.expect("the shortcut's target starts and creates KelvaroData beside itself",
                                os.path.isdir(os.path.join(instdir, "KelvaroData")))
        else:
            self.results.failed("the shortcut's target did not open the window")
        data = os.path.join(instdir, "KelvaroData")
        os.makedirs(data, exist_ok=True)
        write_sample_data(data)
        before = fingerprint(data)

        status = self.wine_run([setup, "/S"], check=False)
        if status != 0:
            self.results.failed("the second silent install ended with status %d" % status)
        self.run([self.wineserver, "-w"])
        self.results.expect("a second install over the first leaves KelvaroData byte for byte", fingerprint(data) == before)

        uninstaller = local_appdata + "\\Programs\\Kelvaro\\uninstall.exe"
        self.wizard_page(uninstaller, UNINSTALL_TITLE, self.shot("uninstall-confirm.png"),
                         "the uninstaller's first page says in Chinese that KelvaroData is kept (screenshot "
                         "uninstall-confirm.png)")
        self.results.expect("the uninstaller's first page left everything in place",
                            fingerprint(data) == before and os.path.isfile(os.path.join(instdir, "kelvaro.exe")))

        # The uninstaller copies itself to %TEMP% and goes on from there: the
        # Wine server's end is its end.
        self.wine_run([uninstaller, "/S"], check=False)
        self.run([self.wineserver, "-w"])
        self.results.expect("a silent uninstall leaves KelvaroData byte for byte", fingerprint(data) == before)
        left = sorted(os.listdir(instdir)) if os.path.isdir(instdir) else []
        self.results.expect("the uninstall removes every program file, the uninstaller too (left: %s)" % " ".join(left),
                            left == ["KelvaroData"])
        self.results.expect("the uninstall removes both shortcuts",
                            not os.path.lexists(places.desktop) and not os.path.lexists(places.menu))
        self.results.expect("the uninstall removes its registration",
                            windows_checks.registry(os.path.join(os.environ["WINEPREFIX"], "user.reg"),
                                                    UNINSTALL_KEY) is None)
        shutil.rmtree(instdir, ignore_errors=True)
        self.results.wine_cannot.append(
            "SmartScreen's warning about an unsigned program (\"更多信息\" → \"仍要运行\"): Wine has none")

    # ---- The setup program's pages, as a parent goes through them -----------

    def read_page(self, title):
        """The visible controls of the wizard whose title starts with `title`,
        read by scripts/wizard_reader.c under Wine; [] when it is not open."""
        status, text = self.run([self.wine, self.wizard_reader, title.lstrip("^")], check=False, capture=True)
        controls = []
        for line in text.splitlines() if status == 0 else []:
            fields = line.split("\t", 7)
            if len(fields) == 8:
                kind, left, top, right, bottom, needed, checked, words = fields
                controls.append(argparse.Namespace(
                    kind=kind.lower(), left=int(left), top=int(top), right=int(right), bottom=int(bottom),
                    needed=int(needed), checked=checked == "1", text=words.replace("\\n", "\n")))
        return controls

    def wait_for_page(self, title, button, seconds=60):
        """The wizard's controls once its page has a button reading `button`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            controls = self.read_page(title)
            if any(control.kind == "button" and plain_caption(control.text) == button for control in controls):
                time.sleep(1)
                return self.read_page(title)
            time.sleep(0.5)
        return []

    def check_page(self, controls, page, path=None):
        """A page's texts name only buttons it has, and `path` shows whole: its
        text has room for every line, clear of every other control."""
        for control in controls:
            self.log.write("  %-10s %5d %5d %5d %5d needs %4d %s %s" % (
                control.kind, control.left, control.top, control.right, control.bottom, control.needed,
                "ticked" if control.checked else "      ", control.text.replace("\n", "⏎")))
        captions = {plain_caption(control.text) for control in controls if control.kind == "button" and control.text}
        for control in controls:
            for named in re.findall(r"(?:点击|单击|点)\s*[“\[]([^”\]]+)[”\]]", control.text):
                self.results.expect("%s: the text names the button “%s”, one of the page's own (%s)" % (
                    page, named, "、".join(sorted(captions))), plain_caption(named) in captions)
        if path is None:
            return
        holders = [control for control in controls if control.kind == "static" and path in control.text]
        if not holders:
            self.results.failed("%s: no text holds the data path %s" % (page, path))
            return
        text = holders[0]
        shown_bottom = text.top + text.needed
        # What lies over the text's lines: a control beside it on the page, not
        # the page itself that holds them all.
        covering = [control for control in controls if control is not text and control.kind != "static"
                    and not (control.left <= text.left and control.top <= text.top
                             and control.right >= text.right and control.bottom >= text.bottom)
                    and control.left < text.right and control.right > text.left
                    and control.top < shown_bottom and control.bottom > text.top]
        self.results.expect("%s: the whole data path shows (its text needs %d of %d pixels, %s)" % (
            page, text.needed, text.bottom - text.top,
            "covered by “%s”" % covering[0].text if covering else "nothing over it"),
            0 < text.needed <= text.bottom - text.top and not covering)

    def check_setup_pages(self):
        self.wizard_reader = os.path.join(self.build, "wizard_reader.exe")
        self.run(["x86_64-w64-mingw32-gcc", "-municode", "-O2", "-Wall", "-Wextra", "-Werror", "-o", self.wizard_reader,
                  os.path.join(SOURCE_DIR, "scripts", "wizard_reader.c"), "-luser32", "-lgdi32"])
        places = self.installed_places()
        data = places.local_appdata + "\\Programs\\Kelvaro\\KelvaroData"
        uninstaller = places.local_appdata + "\\Programs\\Kelvaro\\uninstall.exe"
        for dpi in (96, 144, 192):
            self.forget_install(places)
            self.set_dpi(dpi)
            wizard = subprocess.Popen([self.wine, windows_path(self.setup_path())], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
            window = self.wait_for_window(SETUP_TITLE, 30)
            welcome = self.wait_for_page(SETUP_TITLE, "安装(I)") if window else []
            self.results.expect("at %d dpi the setup wizard's first page has the button 安装(I)" % dpi, bool(welcome))
            if welcome:
                self.run(["import", "-window", window, self.shot("setup-welcome-%d-dpi.png" % dpi)])
                self.check_page(welcome, "setup, first page at %d dpi" % dpi)
                self.press_keys(window, "Return")
            finish = self.wait_for_page(SETUP_TITLE, "完成(F)") if welcome else []
            if finish:
                self.run(["import", "-window", window, self.shot("setup-finish-%d-dpi.png" % dpi)])
                self.check_page(finish, "setup, last page at %d dpi" % dpi, data)
                # The run box is ticked: untick it (it has the focus), then finish.
                self.press_keys(window, "space")
                unticked = [control for control in self.read_page(SETUP_TITLE)
                            if control.kind == "button" and "启动" in control.text and not control.checked]
                self.results.expect("at %d dpi the last page's box “%s” can be unticked" % (
                    dpi, unticked[0].text if unticked else "现在启动"), bool(unticked))
                self.press_keys(window, "Return")
            else:
                self.results.failed("at %d dpi the setup wizard did not reach its last page" % dpi)
            self.settle(wizard)
            self.results.expect("at %d dpi the wizard installed kelvaro.exe" % dpi,
                                os.path.isfile(os.path.join(places.instdir, "kelvaro.exe")))

            # The uninstaller goes on in a copy of itself, which has the window.
            self.wine_run([uninstaller], check=False)
            window = self.wait_for_window(UNINSTALL_TITLE, 30)
            confirm = self.wait_for_page(UNINSTALL_TITLE, "卸载(U)") if window else []
            if confirm:
                self.run(["import", "-window", window, self.shot("uninstall-confirm-%d-dpi.png" % dpi)])
                self.check_page(confirm, "uninstall, first page at %d dpi" % dpi, data)
                self.press_keys(window, "Return")
            else:
                self.results.failed("at %d dpi the uninstaller's first page did not show" % dpi)
            finish = self.wait_for_page(UNINSTALL_TITLE, "完成(F)") if confirm else []
            if finish:
                self.run(["import", "-window", window, self.shot("uninstall-finish-%d-dpi.png" % dpi)])
                self.check_page(finish, "uninstall, last page at %d dpi" % dpi, data)
                self.press_keys(window, "Return")
            else:
                self.results.failed("at %d dpi the uninstaller did not reach its last page" % dpi)
            self.run([self.wineserver, "-w"], check=False, timeout=60)
            self.results.expect("at %d dpi the uninstaller removed the program" % dpi,
                                not os.path.exists(os.path.join(places.instdir, "kelvaro.exe")))
        self.set_dpi(96)
        self.forget_install(places)
        self.log.write("Screenshots: %s/setup-{welcome,finish}-{96,144,192}-dpi.png, "
                       "uninstall-{confirm,finish}-{96,144,192}-dpi.png" % self.shots)

    def settle(self, process, seconds=60):
        """Waits for a wizard to end; ends it with the Wine server if it does not."""
        try:
            process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.run([self.wineserver, "-k"], check=False)
            process.wait()
        self.run([self.wineserver, "-w"], check=False, timeout=60)


# ---- Cached libraries built for Windows --------------------------------------

class CachedLibrary:
    """A library built for Windows once into its own prefix in the cache. A stamp
    file in the prefix holds `recipe`; a changed recipe builds it anew. A new
    library is one more instance in THIRD_PARTY, after those it needs."""

    def __init__(self, name, folder, recipe, build, stamp=".kelvaro-built"):
        self.name, self.folder, self.recipe, self.build, self.stamp = name, folder, recipe, build, stamp

    def prefix(self, tool):
        return os.path.join(tool.cache, self.folder)

    def stamp_path(self, tool):
        return os.path.join(self.prefix(tool), self.stamp)

    def is_built(self, tool):
        return read_text(self.stamp_path(tool)) == self.recipe

    def ensure(self, tool):
        if self.is_built(tool):
            return "cached in %s" % shown(self.prefix(tool))
        if os.path.islink(self.prefix(tool)):
            raise Stop("%s links to a build made with another recipe; build into a folder of its own"
                       % self.prefix(tool))
        work = self.prefix(tool) + "-work"
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(self.prefix(tool), ignore_errors=True)
        os.makedirs(work)
        self.build(tool, work, self.prefix(tool))
        with open(self.stamp_path(tool), "w", encoding="utf-8") as file:
            file.write(self.recipe)
        shutil.rmtree(work, ignore_errors=True)
        return "built into %s" % shown(self.prefix(tool))


def debian_source(tool, package, work):
    """Unpacks Debian's own source package through a private source list (the
    system's apt lists stay as they are) and returns its folder."""
    keyring = "/usr/share/keyrings/debian-archive-keyring.gpg"
    apt = os.path.join(work, "apt")
    os.makedirs(os.path.join(apt, "lists", "partial"))
    with open(os.path.join(apt, "sources.list"), "w", encoding="utf-8") as file:
        file.write("deb-src [signed-by=%s] http://deb.debian.org/debian bookworm main\n" % keyring)
    private = ["-o", "Dir::Etc::SourceList=%s/sources.list" % apt, "-o", "Dir::Etc::SourceParts=/dev/null",
               "-o", "Dir::State::Lists=%s/lists" % apt, "-o", "Dir::Cache::pkgcache=",
               "-o", "Dir::Cache::srcpkgcache=", "-o", "APT::Sandbox::User=root"]
    source = os.path.join(work, "src")
    os.makedirs(source)
    tool.run(["apt-get"] + private + ["update", "-qq"])
    tool.run(["apt-get"] + private + ["source", "-qq", package], cwd=source)
    unpacked = [name for name in os.listdir(source) if os.path.isdir(os.path.join(source, name))]
    if len(unpacked) != 1:
        raise Stop("the source package %s did not unpack into one folder" % package)
    return os.path.join(source, unpacked[0])


QT_VERSION = "5.15.8"
# The configure line decides what the cached Qt is; a changed line rebuilds it.
QT_CONFIGURE = [
    "-opensource", "-confirm-license",
    "-xplatform", "win32-g++", "-device-option", "CROSS_COMPILE=x86_64-w64-mingw32-",
    "-release", "-shared", "-nomake", "examples", "-nomake", "tests",
    "-no-opengl", "-no-dbus", "-no-openssl", "-qt-zlib", "-qt-libpng", "-qt-libjpeg", "-qt-freetype",
    "-qt-harfbuzz", "-qt-pcre", "-no-icu", "-no-sql-sqlite",
    # Debian's source package leaves out wintab.h, which tablet events need.
    "-no-feature-tabletevent",
]


def build_qt(tool, work, prefix):
    source = debian_source(tool, "qtbase-opensource-src", work)
    build = os.path.join(work, "build")
    os.makedirs(build)
    tool.run([os.path.join(source, "configure"), "-prefix", prefix] + QT_CONFIGURE, cwd=build)
    tool.run(["make", "-j", tool.jobs], cwd=build)
    tool.run(["make", "install"], cwd=build)


QT = CachedLibrary("Qt %s qtbase" % QT_VERSION, "qt5-mingw64", " ".join([QT_VERSION] + QT_CONFIGURE), build_qt,
                   stamp=".kelvaro-qt-built")

# QuaZip reads the .xlsx packages an import opens. Debian has it for Linux
# only: built from Debian's own source package (libquazip1-qt5) against the cached Qt, as a
# static library (no DLL more to ship), with zlib from libz-mingw-w64-dev
# linked statically too. Nothing is fetched: QuaZip's own download of zlib
# and bzip2 is switched off, and bzip2, which no .xlsx uses, left out.
QUAZIP_CONFIGURE = [
    "-DCMAKE_BUILD_TYPE=Release", "-DQUAZIP_QT_MAJOR_VERSION=5", "-DBUILD_SHARED_LIBS=OFF",
    "-DQUAZIP_FETCH_LIBS=OFF", "-DQUAZIP_BZIP2=OFF", "-DQUAZIP_ENABLE_TESTS=OFF", "-DZLIB_USE_STATIC_LIBS=ON",
]


def build_quazip(tool, work, prefix):
    source = debian_source(tool, "libquazip1-qt5", work)
    build = os.path.join(work, "build")
    tool.run(["cmake", "-S", source, "-B", build,
              "-DCMAKE_TOOLCHAIN_FILE=%s" % os.path.join(SOURCE_DIR, "cmake", "mingw64-toolchain.cmake"),
              "-DCMAKE_PREFIX_PATH=%s" % QT.prefix(tool), "-DCMAKE_INSTALL_PREFIX=%s" % prefix] + QUAZIP_CONFIGURE)
    tool.run(["cmake", "--build", build, "-j", tool.jobs])
    tool.run(["cmake", "--install", build])


QUAZIP = CachedLibrary("QuaZip 1.4", "quazip-mingw64",
                       " ".join(["libquazip1-qt5", QT_VERSION] + QUAZIP_CONFIGURE), build_quazip)
THIRD_PARTY = [QT, QUAZIP]


# ---- Small helpers -------------------------------------------------------------

# The main window's title is "👁️ 视力检查记录表"; the boxes' titles end in the
# program's name too ("提示 - 视力检查记录表"), so the main window is matched whole.
MAIN_TITLE = "^👁️ 视力检查记录表$"
NOTICE_TITLE = "^提示 - 视力检查记录表$"
SETUP_TITLE = "^视力检查记录表 安装"
UNINSTALL_TITLE = "^视力检查记录表 卸载"
UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvaro"
# How alike the enlarged 96-dpi picture and the picture at another dpi must be
# (normalized cross-correlation, 1 for equal pictures).
LIKENESS_NEEDED = 0.9

# Checks that cannot run under Wine here, for a reason a Windows PC does not
# share: suite -> (its test functions, why). They are listed, never dropped.
# The PDF read-backs are no longer among them: poppler's tools answer them
# from the Linux side (scripts/poppler_relay.sh).
WINE_GAPS = {}


def plain_caption(caption):
    """A button's caption as it shows: "安装(&I)" reads 安装(I)."""
    return caption.replace("&&", "\0").replace("&", "").replace("\0", "&").strip()


def kill_group(process):
    with contextlib.suppress(ProcessLookupError):
        os.killpg(process.pid, signal.SIGKILL)


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return file.read()
    except OSError:
        return ""


def shown(path):
    """A path as short as it reads well: relative to the checkout when inside it."""
    relative = os.path.relpath(path, SOURCE_DIR)
    return path if relative.startswith("..") else relative


def windows_path(path):
    """The Windows form of a path on this side (through Wine's Z: drive)."""
    return "Z:" + path.replace("/", "\\")


def megabytes(path):
    return "%.1f MB" % (os.path.getsize(path) / 1e6)


def as_number(text):
    try:
        return float(text)
    except ValueError:
        return 0.0


def staged_files(folder):
    return sorted(os.path.relpath(os.path.join(top, name), folder)
                  for top, _, names in os.walk(folder) for name in names)


# nlohmann-json is header-only: its headers and CMake files are copied into a
# prefix of their own, so that the cross compiler never sees the host's
# /usr/include.
def stage_json_headers(staging):
    shutil.rmtree(staging, ignore_errors=True)
    shutil.copytree("/usr/include/nlohmann", os.path.join(staging, "include", "nlohmann"))
    shutil.copytree("/usr/share/cmake/nlohmann_json", os.path.join(staging, "share", "cmake", "nlohmann_json"))


def fingerprint(folder):
    """Every file's checksum and size and every folder, for comparing a folder before and after."""
    seen = []
    for top, folders, names in os.walk(folder):
        for name in sorted(folders):
            seen.append("d " + os.path.relpath(os.path.join(top, name), folder))
        for name in sorted(names):
            path = os.path.join(top, name)
            with open(path, "rb") as file:
                seen.append("f %s %d %s" % (os.path.relpath(path, folder), os.path.getsize(path),
                                            hashlib.sha256(file.read()).hexdigest()))
    return sorted(seen)


def folder_differences(expected, actual, allowed_extra=()):
    """How folder `actual` differs from `expected`, file by file and byte for byte."""
    if not os.path.isdir(actual):
        return ["no folder %s" % actual]
    want, have = set(staged_files(expected)), set(staged_files(actual)) - set(allowed_extra)
    lines = ["only in %s: %s" % (expected, name) for name in sorted(want - have)]
    lines += ["only in %s: %s" % (actual, name) for name in sorted(have - want)]
    for name in sorted(want & have):
        with open(os.path.join(expected, name), "rb") as one, open(os.path.join(actual, name), "rb") as other:
            if one.read() != other.read():
                lines.append("differs: %s" % name)
    return lines


SAMPLE_CHILDREN = """[
  {
    "id": "20240301090000",
    "name": "小明",
    "gender": "男",
    "birthday": "2017-05-01",
    "note": "左眼弱视"
  }
]
"""
SAMPLE_RECORDS = """[
  {"date": "2025-09-01", "time": "09:30", "location": "市儿童医院", "doctor": "王医生",
   "naked_right": "4.7", "naked_left": "4.8", "sphere_right": "-1.25", "sphere_left": "-0.75",
   "cylinder_right": "-0.50", "cylinder_left": "-0.25", "axl_right": "24.35", "axl_left": "24.10", "id": "20250901093000"},
  {"date": "2025-03-01", "time": "10:00", "location": "市儿童医院", "doctor": "王医生",
   "naked_right": "4.8", "naked_left": "4.9", "sphere_right": "-1.00", "sphere_left": "-0.50",
   "cylinder_right": "-0.50", "cylinder_left": "-0.25", "axl_right": "24.15", "axl_left": "23.95", "id": "20250301100000"},
  {"date": "2024-09-01", "time": "08:45", "location": "市儿童医院", "doctor": "李医生",
   "naked_right": "4.9", "naked_left": "5.0", "sphere_right": "-0.50", "sphere_left": "-0.25",
   "cylinder_right": "-0.25", "cylinder_left": "0.00", "axl_right": "23.90", "axl_left": "23.75", "id": "20240901084500"}
]
"""


def write_sample_data(folder):
    with open(os.path.join(folder, "children.json"), "w", encoding="utf-8") as file:
        file.write(SAMPLE_CHILDREN)
    with open(os.path.join(folder, "records_20240301090000.json"), "w", encoding="utf-8") as file:
        file.write(SAMPLE_RECORDS)


# ---- The command line ------------------------------------------------------------

COMMANDS = {
    "build-qt": ["build-qt"],
    "build": ["build"],
    "test": ["test"],
    "package": ["package"],
    "check": ["check"],
    "all": ["build-qt", "build", "test", "package", "check"],
}


def parser():
    result = argparse.ArgumentParser(
        prog="scripts/windows.py", formatter_class=argparse.RawDescriptionHelpFormatter,
        description=__doc__.split("\n\n", 1)[1],
        epilog="scripts/windows.sh runs this tool; with no command it does `all`. It runs as root on Debian 12\n"
               "(otherwise scripts/ensure_packages.sh prints the apt-get line for what is missing).")
    result.add_argument("command", choices=list(COMMANDS) + ["settings"], nargs="?", default="all",
                        help="what to do (default: all)")
    group = result.add_argument_group("settings", "Each can also be set by its environment variable; an option "
                                                  "wins over the variable.")
    for setting in SETTINGS:
        group.add_argument(setting.option, dest=setting.name, metavar=setting.name.split("_")[-1].upper(),
                           help="%s (%s; default: %s)" % (setting.what, setting.variable,
                                                          setting.shown_default.replace("%", "%%")))
    return result


def main(arguments=None):
    options = parser().parse_args(arguments)
    settings, sources = resolve_settings(options)
    if options.command == "settings":
        for setting in SETTINGS:
            print("%-16s %-40s (%s)" % (setting.name, settings[setting.name] or setting.shown_default,
                                        sources[setting.name]))
        return 0
    tool = Tool(settings, options.command)
    tool.log.console("Full output: %s" % tool.log.path)
    began = time.monotonic()
    stopped = None
    try:
        with tool.step("Checking the Debian packages this needs"):
            tool.ensure_packages()
        for command in COMMANDS[options.command]:
            getattr(tool, "command_" + command.replace("-", "_"))()
    except Stop as stop:
        stopped = stop
    except KeyboardInterrupt:
        stopped = Stop("interrupted")
    except Exception as error:  # a fault of the tool itself: its trace goes to the log
        tool.log.write(traceback.format_exc())
        stopped = Stop("the tool failed: %r (trace in the log)" % error)
    finally:
        tool.stop_relay()
        tool.stop_display()
    passed = tool.results.summary() and not stopped
    outcome = "with failures" if not passed else ", ".join(
        shown(path) for path in (tool.zip_path(), tool.setup_path()) if tool.version and os.path.exists(path)) or "ok"
    if stopped:
        tool.log.console("\nStopped: %s" % stopped)
    tool.log.console("\nDone in %d s, %s. Full output: %s" % (time.monotonic() - began, outcome, tool.log.path))
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
