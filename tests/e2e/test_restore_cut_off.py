"""A restore of the real program killed at every step, and the start after it.

The installed program is started with a small library loaded into it
(kill_on_rename) that ends it with SIGKILL just before its N-th rename of a
file in the install folder: the files of the pre-restore backup, that
backup's folder, the journal, and each data file replaced. For N = 1, 2, ...
the parent's restore is driven through the menu until a run gets to the end.
After each kill the program is started again, once killed in its turn where
there is a journal to finish, and then for good: the data must then equal the
backup or the data before the restore, byte for byte, never a mix of both, and
the parent must have been told in one box when a restore had been cut off. Every
third time the backup is taken away before the next start, which must then put
the data back as it was.

A second installation whose KelvaroData links the same folder finishes a
restore the first one was killed in; and a restore whose journal cannot be
removed (held by a library loaded into the program, as a scanner or a sync
client holds a file on Windows) says so, and a record saved afterwards
survives the next start.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from installed_program import (  # noqa: E402
    WINDOW_TITLE, Build, InstalledProgramTest, close_workplace, open_workplace, snapshot, wait_until, program_title)
from picture import Picture  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PREPARED_DATA = os.path.join(HERE, "prepared_data")
BACKUP_NAME = "Kelvaro备份-20240316-100000"
NOTICE_TITLE = "提示"
ERROR_TITLE = "错误"
ENTRY_TAB = "录入数据"
NEW_RECORD = "📝 录入新记录"
FORM_TITLE = "视力检查数据录入"
FOLDER_DIALOG_TITLE = "选择要恢复的备份文件夹"
PICKER_TITLE = "选择要恢复的备份"
QUESTION_TITLE = "确认"
DONE_TITLE = "成功"
DATA_FILE = re.compile(r"^(children\.json|(records|care)_[^/]*\.json)$")
POINTER_PARKING = (1270, 1010)
# A records file of no child, in the data only: the restore removes it.
STRAY_RECORDS = "records_20990101000000.json"

BUILD = None
SHIM = None
TROUBLE = None
SCREENSHOT_DIR = None
DESKTOP = None


def setUpModule():
    global DESKTOP
    DESKTOP = open_workplace("kelvaro-e2e-cut-off-")


tearDownModule = close_workplace


def prepared_files():
    files = {}
    for name in sorted(os.listdir(PREPARED_DATA)):
        with open(os.path.join(PREPARED_DATA, name), "rb") as stream:
            files[name] = stream.read()
    return files


def changed_files(backup):
    """The data as it is before the restore: every file of the backup written out otherwise (the same
    children and records, other bytes), and one records file more."""
    changed = {}
    for name, content in backup.items():
        changed[name] = json.dumps(json.loads(content.decode()), ensure_ascii=False, indent=4).encode() + b"\n"
    changed[STRAY_RECORDS] = b"[]\n"
    return changed


def write_backup(folder, files):
    os.mkdir(folder)
    entries = []
    for name in ["children.json"] + sorted(n for n in files if n != "children.json"):
        with open(os.path.join(folder, name), "wb") as stream:
            stream.write(files[name])
        entries.append({"name": name, "size": len(files[name]), "sha256": hashlib.sha256(files[name]).hexdigest()})
    manifest = {"program": "Kelvaro", "created": "2024-03-16 10:00:00", "files": entries}
    with open(os.path.join(folder, "manifest.json"), "w") as stream:
        json.dump(manifest, stream, ensure_ascii=False, indent=2)


def push_button(tree, *names):
    """The one push button named any of `names` (the captions with and without Qt's translation)."""
    found = [node for node in tree.find(role="push button") if node.name in names]
    if len(found) != 1:
        raise AssertionError("expected one push button of %r, found %r" % (names, tree.find(role="push button")))
    return found[0]


class RestoreCutOff(InstalledProgramTest):
    def setUp(self):
        super().setUp()
        self.executable = BUILD.install(os.path.join(self.folder, "Kelvaro"))
        self.install = os.path.realpath(os.path.dirname(self.executable))
        self.data = os.path.join(self.install, "KelvaroData")
        self.journal = os.path.join(self.data, "kelvaro-恢复进行中.json")
        self.backup_files = prepared_files()
        self.before_files = changed_files(self.backup_files)
        self.backup = os.path.join(DESKTOP.home, BACKUP_NAME)
        write_backup(self.backup, self.backup_files)
        self.addCleanup(shutil.rmtree, self.backup)
        self.rename_log = os.path.join(self.folder, "renames.log")

    def reset_data(self):
        for name in os.listdir(self.install):
            if name.startswith("Kelvaro备份-"):
                shutil.rmtree(os.path.join(self.install, name))
        shutil.rmtree(self.data, ignore_errors=True)
        os.mkdir(self.data)
        for name, content in self.before_files.items():
            with open(os.path.join(self.data, name), "wb") as stream:
                stream.write(content)

    def data_files(self):
        """The data files (not the lock, nor the temporary file a save killed half-way leaves)."""
        return {name: content for name, content in snapshot(self.data).items() if DATA_FILE.match(name)}

    def start_killed_at(self, n):
        return self.start(self.executable, extra_environment={
            "LD_PRELOAD": SHIM, "KELVARO_KILL_BELOW": self.install, "KELVARO_KILL_AT_RENAME": str(n),
            "KELVARO_RENAME_LOG": self.rename_log})

    def screenshot(self, window, name):
        if SCREENSHOT_DIR:
            os.makedirs(SCREENSHOT_DIR, exist_ok=True)
            Picture.of_window(DESKTOP.server.display, window.id).save_png(os.path.join(SCREENSHOT_DIR, name))

    def click(self, node):
        DESKTOP.x.click(*node.centre())

    def ask_for_the_restore(self, run, take_pictures):
        """Chooses 文件 → 恢复备份…, the home folder (which holds the backup), the backup in the picker,
        and answers the question with Yes."""
        tree = run.accessible_window()
        self.click(tree.find_one("menu item", "文件"))
        item = tree.find_one("menu item", "恢复备份…")
        wait_until(item.is_showing, 60, "the menu 文件 to open")
        self.click(item)
        run.window(FOLDER_DIALOG_TITLE)
        self.click(push_button(run.accessible_window(FOLDER_DIALOG_TITLE), "选择", "选择(C)"))

        picker = run.window(PICKER_TITLE)
        picker_tree = run.accessible_window(PICKER_TITLE)
        self.assertEqual([n.name for n in picker_tree.find(role="list item")],
                         ["2024-03-16 10:00:00    " + BACKUP_NAME])
        if take_pictures:
            DESKTOP.x.move_pointer(*POINTER_PARKING)
            self.screenshot(picker, "restore_backup_picker.png")
        self.click(push_button(picker_tree, "选择"))

        run.window(QUESTION_TITLE)
        question = run.accessible_window(QUESTION_TITLE)
        text = " ".join(question.texts("label"))
        self.assertIn(self.backup, text)
        self.click(push_button(question, "Yes", "是", "是(Y)", "是(&Y)"))

    def wait_for_end_or(self, run, title):
        """Until the run has ended or shows a window titled `title`; whether it ended."""
        def settled():
            if run.process.poll() is not None:
                return "ended"
            return "shown" if [w for w in DESKTOP.x.windows_titled(program_title(title)) if w.pid() == run.pid] else None
        return wait_until(settled, 60, "the run to end or show %r" % title) == "ended"

    def start_for_good(self, journal_left, take_pictures):
        """Starts the program plainly; returns the text of the box it showed first, if any."""
        run = self.start(self.executable)
        text = None
        if journal_left:
            box = run.window(NOTICE_TITLE)
            tree = run.accessible_window(NOTICE_TITLE)
            text = " ".join(tree.texts("label"))
            if take_pictures:
                DESKTOP.x.move_pointer(*POINTER_PARKING)
                self.screenshot(box, "restore_finished_at_start.png")
            self.click(push_button(tree, "OK", "确定"))
        window = run.window()
        self.assertEqual([w for w in DESKTOP.x.windows_titled(program_title(NOTICE_TITLE)) if w.pid() == run.pid], [],
                         "more than one box at start")
        self.close_and_expect_success(run, window)
        return text

    def test_every_kill_during_a_restore_leaves_the_backup_or_the_data_before_it(self):
        outcomes = []
        for n in range(1, 60):
            self.reset_data()
            run = self.start_killed_at(n)
            run.window()
            self.ask_for_the_restore(run, take_pictures=n == 1)
            if not self.wait_for_end_or(run, DONE_TITLE):
                # Past the last rename: the restore ran to its end.
                tree = run.accessible_window(DONE_TITLE)
                self.assertIn("恢复完成", " ".join(tree.texts("label")))
                self.click(push_button(tree, "OK", "确定"))
                self.close_and_expect_success(run, run.window())
                self.assertEqual(self.data_files(), self.backup_files)
                self.assertFalse(os.path.exists(self.journal))
                break
            self.assertEqual(run.process.returncode, -9, "run %d ended otherwise; output:\n%s"
                             % (n, self.program_output()))
            at_kill = self.data_files()
            journal_left = os.path.exists(self.journal)
            mixed = at_kill not in (self.backup_files, self.before_files)
            if mixed:
                self.assertTrue(journal_left, "run %d left a mix without a journal" % n)

            # Every third time the backup is gone by the next start (a USB
            # stick pulled out): then only the way back can be proven whole.
            backup_gone = journal_left and n % 3 == 0
            if backup_gone:
                os.rename(self.backup, self.backup + "-away")
            told_already = False
            if journal_left:
                # The start that finishes the restore is cut off in its turn;
                # when it needs no rename it gets as far as its box.
                again = self.start_killed_at(1 + n % 2)
                told_already = not self.wait_for_end_or(again, NOTICE_TITLE)
                again.stop()
            text = self.start_for_good(os.path.exists(self.journal), take_pictures=mixed and not backup_gone)
            if backup_gone:
                os.rename(self.backup + "-away", self.backup)

            after = self.data_files()
            ends_as = "backup" if after == self.backup_files else "before" if after == self.before_files else None
            self.assertIsNotNone(ends_as, "run %d: after the start the data is a mix: %r" % (n, sorted(after)))
            self.assertFalse(os.path.exists(self.journal), "run %d: the journal is still there" % n)
            if text is not None:
                self.assertIn("上次恢复备份时", text)
                self.assertIn("现在已经把恢复做完" if ends_as == "backup" else "放回了恢复之前的样子", text)
            elif not told_already:
                self.assertEqual(ends_as, "before", "run %d: the data changed and no box said so" % n)
            if backup_gone and at_kill != self.backup_files:
                self.assertEqual(ends_as, "before", "run %d: finished without its backup" % n)
            outcomes.append((n, mixed, backup_gone, ends_as))
        else:
            self.fail("the restore never ran to its end")
        renames = "(none)"
        if os.path.exists(self.rename_log):
            with open(self.rename_log) as stream:
                renames = stream.read()
        sys.stderr.write("\nruns (N, data mixed at the kill, backup gone by the next start, data after it): %r\n"
                         % (outcomes,))

        # The runs cut off the restore at every kind of step, some with the
        # data half replaced; a test without such a run proves nothing.
        self.assertGreater(len(outcomes), 4, "%r; renames counted:\n%s" % (outcomes, renames))
        self.assertTrue(any(mixed for _, mixed, _, _ in outcomes), outcomes)
        self.assertTrue(any(ends_as == "backup" for _, _, _, ends_as in outcomes), outcomes)
        self.assertTrue(any(mixed and gone and ends_as == "before" for _, mixed, gone, ends_as in outcomes), outcomes)

    def renames_of_a_whole_restore(self):
        """The numbered renames of a restore run to its end: [(number, target)]."""
        self.reset_data()
        if os.path.exists(self.rename_log):
            os.remove(self.rename_log)
        run = self.start_killed_at(0)
        run.window()
        self.ask_for_the_restore(run, take_pictures=False)
        run.window(DONE_TITLE)
        self.click(push_button(run.accessible_window(DONE_TITLE), "OK", "确定"))
        self.close_and_expect_success(run, run.window())
        with open(self.rename_log) as stream:
            return [(int(number), target) for number, target in (line.rstrip("\n").split(" ", 1) for line in stream)]

    def answer(self, run, title, *captions, picture=None):
        """The text of the box titled `title`, which is then answered with the button of `captions`; `picture`
        names a screenshot of it."""
        box = run.window(title)
        tree = run.accessible_window(title)
        if picture:
            DESKTOP.x.move_pointer(*POINTER_PARKING)
            self.screenshot(box, picture)
        text = " ".join(tree.texts("label"))
        self.click(push_button(tree, *captions))
        wait_until(lambda: not [w for w in DESKTOP.x.windows_titled(title) if w.pid() == run.pid], 60,
                   "the box %r to close" % title)
        return text

    def add_a_record(self, run):
        """Submits the record form of the entry tab's child as it opens, and answers the success box."""
        tree = run.accessible_window()
        self.click(tree.find_one("page tab", ENTRY_TAB))
        wait_until(tree.find_one("push button", NEW_RECORD).is_showing, 60, "the entry tab")
        self.click(tree.find_one("push button", NEW_RECORD))
        run.window(FORM_TITLE)
        self.click(push_button(run.accessible_window(FORM_TITLE), "提交"))
        self.assertIn("记录保存成功", self.answer(run, DONE_TITLE, "OK", "确定"))

    def test_a_second_installation_through_a_link_finishes_a_restore_cut_off(self):
        renames = self.renames_of_a_whole_restore()
        replaced = [(number, target) for number, target in renames
                    if os.path.dirname(target) == self.data and DATA_FILE.match(os.path.basename(target))]
        second = [number for number, target in replaced if target != replaced[0][1]]
        self.assertTrue(second, renames)
        # Killed before the second data file is replaced, the first one done:
        # the data is a mix.
        self.reset_data()
        killed = self.start_killed_at(second[0])
        killed.window()
        self.ask_for_the_restore(killed, take_pictures=False)
        self.assertTrue(self.wait_for_end_or(killed, DONE_TITLE), "the restore was not cut off")
        self.assertNotIn(self.data_files(), (self.backup_files, self.before_files), renames)

        other = os.path.realpath(os.path.dirname(BUILD.install(os.path.join(self.folder, "Other"))))
        os.symlink(self.data, os.path.join(other, "KelvaroData"))
        run = self.start(os.path.join(other, "kelvaro"))
        text = self.answer(run, NOTICE_TITLE, "OK", "确定", picture="restore_finished_through_a_link.png")
        self.assertIn("上次恢复备份时", text)
        self.assertIn("现在已经把恢复做完", text)
        self.close_and_expect_success(run, run.window())
        self.assertEqual(self.data_files(), self.backup_files)
        self.assertFalse(os.path.exists(self.journal))

    def test_a_journal_that_cannot_be_removed_never_undoes_a_later_save(self):
        self.reset_data()
        held = {"LD_PRELOAD": TROUBLE, "KELVARO_UNREMOVABLE": "恢复进行中"}
        run = self.start(self.executable, extra_environment=held)
        run.window()
        self.ask_for_the_restore(run, take_pictures=False)
        text = self.answer(run, ERROR_TITLE, "OK", "确定", picture="restore_journal_left.png")
        self.assertIn("数据已经换成备份", text)
        self.assertIn("无法删除", text)
        self.assertIn(self.journal, text)
        self.assertNotIn("恢复完成", text)
        self.assertEqual(self.data_files(), self.backup_files)

        self.add_a_record(run)
        self.close_and_expect_success(run, run.window())
        saved = self.data_files()
        self.assertNotEqual(saved, self.backup_files)

        # The next start, the file still held and then no longer: nothing to
        # finish, no box, and the record is there.
        for environment in (held, {}):
            again = self.start(self.executable, extra_environment=environment)
            window = again.window()
            self.assertEqual([w for w in DESKTOP.x.windows_titled(NOTICE_TITLE) + DESKTOP.x.windows_titled(ERROR_TITLE)
                              if w.pid() == again.pid], [], "a box at the start")
            self.close_and_expect_success(again, window)
            self.assertEqual(self.data_files(), saved)
        self.assertFalse(os.path.exists(self.journal))


def main():
    global BUILD, SHIM, TROUBLE, SCREENSHOT_DIR
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--shim", required=True)
    parser.add_argument("--trouble", required=True)
    parser.add_argument("--screenshots")
    options, rest = parser.parse_known_args()
    BUILD = Build(options.build_dir, options.cmake, None)
    SHIM = os.path.abspath(options.shim)
    TROUBLE = os.path.abspath(options.trouble)
    SCREENSHOT_DIR = options.screenshots
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
