"""What only the real process can show about keeping the data safe.

A second start on the same data folder must not open a second writer, however
it reaches the folder, also where the system's lock fails (ENOLCK), keeps out
only programs of one computer (a network share), or was made by root under a
narrow umask; where nothing can keep it out, the parent is told once; a
program that died must not keep the next one out, whatever its lock file
holds; and a file-size limit (ulimit -f) must make a save fail and be
reported instead of killing the program. Each test installs the build into a fresh folder and runs
the installed executable on a private Xvfb, as test_installed_program.py does.
"""

import argparse
import fcntl
import os
import pwd
import shutil
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from installed_program import (  # noqa: E402
    ERROR_TITLE, LOCK_FILE, WINDOW_TITLE, Build, InstalledProgramTest, close_workplace, data_snapshot, open_workplace,
    wait_until, program_title)

HERE = os.path.dirname(os.path.abspath(__file__))
PREPARED_DATA = os.path.join(HERE, "prepared_data")
NOTICE_TITLE = "提示"
FORM_TITLE = "视力检查数据录入"
# The records file of the first child in the prepared registry.
FIRST_RECORDS = "records_20230310181500.json"

BUILD = None
DESKTOP = None
TROUBLE = None


def held_by_a_program(path):
    """Whether some process holds the system's lock on `path`, asked as any other program would."""
    fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        return True
    finally:
        os.close(fd)
    return False


def setUpModule():
    global DESKTOP
    # Open to other accounts, which some tests run the program as.
    DESKTOP = open_workplace("kelvaro-e2e-safety-", mode=0o755)


tearDownModule = close_workplace


class SafetyTest(InstalledProgramTest):
    def setUp(self):
        super().setUp()
        self.executable = BUILD.install(os.path.join(self.folder, "Kelvaro"))
        self.data = os.path.join(os.path.dirname(self.executable), "KelvaroData")
        shutil.copytree(PREPARED_DATA, self.data)
        self.lock = os.path.join(self.data, LOCK_FILE)
        self.before = data_snapshot(self.data)

    def start(self, executable=None, **options):
        return super().start(executable or self.executable, **options)

    def press(self, tree, caption):
        DESKTOP.x.click(*tree.find_one("push button", caption).centre())


class SecondStart(SafetyTest):
    def expect_refused(self, second, data_shown):
        """The second start shows the notice naming the folder, opens no window and ends with status 0."""
        box = second.window(NOTICE_TITLE)
        self.assertEqual(box.title(), "提示 — 视力检查记录表")
        text = " ".join(second.accessible_window(NOTICE_TITLE).texts("label"))
        self.assertIn("已经打开", text)
        self.assertIn(data_shown, text)
        self.assertEqual([w for w in DESKTOP.x.windows_titled(program_title(WINDOW_TITLE)) if w.pid() == second.pid], [],
                         "the second start opened a main window")
        self.press(second.accessible_window(NOTICE_TITLE), "确定")
        self.assertEqual(second.wait_for_exit(), 0, "exit status of the second start; output:\n" + self.program_output())

    def expect_opens(self, run):
        window = run.window()
        self.assertEqual([w for w in DESKTOP.x.windows_titled(program_title(NOTICE_TITLE)) if w.pid() == run.pid], [])
        self.assertTrue(held_by_a_program(self.lock), "the window is open but the data folder is not locked")
        self.close_and_expect_success(run, window)

    def test_a_second_start_on_the_same_data_says_so_and_leaves_the_data_alone(self):
        first = self.start()
        window = first.window()
        self.assertTrue(held_by_a_program(self.lock))

        self.expect_refused(self.start(), self.data)

        first.check_running()
        self.close_and_expect_success(first, window)
        self.assertFalse(held_by_a_program(self.lock), "the lock outlived the program")
        self.assertEqual(data_snapshot(self.data), self.before)

    def test_a_second_start_with_a_temporary_folder_of_its_own_is_refused(self):
        # As another account sharing the folder would have.
        first = self.start()
        window = first.window()
        other_temp = os.path.join(self.folder, "other-temp")
        os.mkdir(other_temp)

        self.expect_refused(self.start(extra_environment={"TMPDIR": other_temp}), self.data)

        self.close_and_expect_success(first, window)
        self.assertEqual(os.listdir(other_temp), [])
        self.assertEqual(data_snapshot(self.data), self.before)

    def test_a_second_start_through_a_bind_mount_is_refused(self):
        if os.geteuid() != 0:
            self.skipTest("mounting a folder needs root")
        installed = os.path.dirname(self.executable)
        mounted = os.path.join(self.folder, "mounted")
        os.mkdir(mounted)
        mounting = subprocess.run(["mount", "--bind", installed, mounted], capture_output=True, text=True)
        if mounting.returncode != 0:
            self.skipTest("mount --bind is not permitted here: " + mounting.stderr.strip())
        self.addCleanup(subprocess.run, ["umount", "-l", mounted])
        first = self.start()
        window = first.window()

        # Another path to the same folder: its own canonical path.
        second = self.start(os.path.join(mounted, os.path.basename(self.executable)))
        self.expect_refused(second, os.path.join(mounted, "KelvaroData"))

        self.close_and_expect_success(first, window)
        self.assertEqual(data_snapshot(self.data), self.before)

    def expect_refused_unread(self, second):
        """expect_refused for a run whose box the screen reader cannot read (another account's)."""
        box = second.window(NOTICE_TITLE)
        self.assertEqual([w for w in DESKTOP.x.windows_titled(WINDOW_TITLE) if w.pid() == second.pid], [],
                         "the second start opened a main window")
        box.close()
        self.assertEqual(second.wait_for_exit(), 0, "exit status of the second start; output:\n" + self.program_output())

    def check_refused_with_trouble(self, locks):
        trouble = {"LD_PRELOAD": TROUBLE, "KELVARO_FLOCK": locks}
        first = self.start(extra_environment=trouble)
        window = first.window()

        self.expect_refused(self.start(extra_environment=trouble), self.data)

        # A claim beside the lock kept it out, and goes with the first window.
        claim = os.path.join(self.data, "kelvaro.lock.claim")
        self.assertTrue(os.path.isfile(claim), "no claim beside a lock that cannot be trusted")
        self.close_and_expect_success(first, window)
        self.assertFalse(os.path.exists(claim), "the claim outlived the program")
        self.assertEqual(data_snapshot(self.data), self.before)

    def test_a_second_start_is_refused_where_flock_fails(self):
        self.check_refused_with_trouble("fail")

    def test_a_second_start_is_refused_on_a_share_whose_locks_stay_on_one_computer(self):
        self.check_refused_with_trouble("local")

    def give_the_data_to(self, account):
        for parent, folders, files in os.walk(self.data):
            for name in [parent] + [os.path.join(parent, entry) for entry in folders + files]:
                os.chown(name, account.pw_uid, account.pw_gid)

    def test_a_first_start_as_root_with_umask_077_still_locks_for_the_parent(self):
        if os.geteuid() != 0:
            self.skipTest("a start as root needs root")
        nobody = pwd.getpwnam("nobody")
        self.give_the_data_to(nobody)
        launcher = os.path.join(self.folder, "as-root-umask-077")
        with open(launcher, "w") as stream:
            stream.write('#!/bin/sh\numask 077\nexec "%s"\n' % self.executable)
        os.chmod(launcher, 0o755)
        as_root = self.start(launcher)
        self.close_and_expect_success(as_root, as_root.window())

        parent = {"as_user": (nobody.pw_uid, nobody.pw_gid), "accessible": False}
        first = self.start(**parent)
        window = first.window()
        self.expect_refused_unread(self.start(**parent))
        self.assertTrue(held_by_a_program(self.lock))
        self.assertEqual(os.stat(self.lock).st_mode & 0o777, 0o644)
        self.close_and_expect_success(first, window)
        self.assertEqual(data_snapshot(self.data), self.before)

    def test_where_nothing_can_keep_a_second_window_out_the_parent_is_told_once(self):
        if os.geteuid() != 0:
            self.skipTest("a folder closed to the program needs root to be closed to it")
        nobody = pwd.getpwnam("nobody")
        os.chmod(self.data, 0o755)
        run = self.start(as_user=(nobody.pw_uid, nobody.pw_gid), accessible=False,
                         extra_environment={"LD_PRELOAD": TROUBLE, "KELVARO_FLOCK": "fail"})
        box = run.window(NOTICE_TITLE)
        self.assertEqual([w for w in DESKTOP.x.windows_titled(WINDOW_TITLE) if w.pid() == run.pid], [],
                         "the window opened before the parent was told")
        box.close()
        window = run.window()
        self.assertEqual([w for w in DESKTOP.x.windows_titled(NOTICE_TITLE) if w.pid() == run.pid], [],
                         "told more than once")
        self.close_and_expect_success(run, window)
        self.assertEqual(data_snapshot(self.data), self.before)

    def test_the_lock_of_a_program_that_died_is_released(self):
        first = self.start()
        first.window()
        first.stop()  # SIGKILL: the lock file stays behind, released by the system
        self.assertTrue(os.path.isfile(self.lock))
        self.assertFalse(held_by_a_program(self.lock))

        self.expect_opens(self.start())
        self.assertEqual(data_snapshot(self.data), self.before)

    def test_whatever_the_lock_file_holds_the_program_opens(self):
        contents = [
            ("empty, as a power cut soon after a start can leave it", b""),
            ("garbled", b"\xff\xfe\x00garbage\n\x80"),
            ("another host's lock", b"4242\nkelvaro\nother-laptop\n"),
        ]
        for name, content in contents:
            with self.subTest(name):
                with open(self.lock, "wb") as stream:
                    stream.write(content)
                self.expect_opens(self.start())
                with open(self.lock, "rb") as stream:
                    self.assertEqual(stream.read(), content, "the lock file is only ever opened, never rewritten")
        self.assertEqual(data_snapshot(self.data), self.before)


class FileSizeLimit(SafetyTest):
    def test_a_save_beyond_the_limit_is_reported_with_the_form_still_open(self):
        # Any rewrite of the first child's records, one record longer, is
        # larger than the file is now, and so beyond the limit.
        limit = os.path.getsize(os.path.join(self.data, FIRST_RECORDS)) + 16
        launcher = os.path.join(self.folder, "limited")
        with open(launcher, "w") as stream:
            stream.write('#!/bin/sh\nexec prlimit --fsize=%d -- "%s"\n' % (limit, self.executable))
        os.chmod(launcher, 0o755)

        run = self.start(launcher)
        window = run.window()
        tree = run.accessible_window()
        DESKTOP.x.click(*tree.find_one("page tab", "录入数据").centre())
        wait_until(tree.find_one("push button", "📝 录入新记录").is_showing, 60, "the entry tab")
        self.press(tree, "📝 录入新记录")
        form = run.window(FORM_TITLE)
        self.press(run.accessible_window(FORM_TITLE), "提交")

        box = run.window(ERROR_TITLE)
        self.assertEqual(box.title(), "错误 — 视力检查记录表")
        text = " ".join(run.accessible_window(ERROR_TITLE).texts("label"))
        self.assertIn("无法保存文件", text)
        self.assertIn(os.path.join(self.data, FIRST_RECORDS), text)
        self.press(run.accessible_window(ERROR_TITLE), "确定")
        wait_until(lambda: not DESKTOP.x.windows_titled(program_title(ERROR_TITLE)), 60, "the box to close")

        run.check_running()
        self.assertTrue(form.is_viewable(), "the form closed after the failed save")
        self.press(run.accessible_window(FORM_TITLE), "取消")
        wait_until(lambda: not DESKTOP.x.windows_titled(program_title(FORM_TITLE)), 60, "the form to close")
        self.close_and_expect_success(run, window)
        self.assertEqual(data_snapshot(self.data), self.before)


def main():
    global BUILD, TROUBLE
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--trouble", required=True)
    options, rest = parser.parse_known_args()
    BUILD = Build(options.build_dir, options.cmake, None)
    TROUBLE = os.path.abspath(options.trouble)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
