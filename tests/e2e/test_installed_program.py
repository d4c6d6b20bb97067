"""The installed program, started as a parent starts it, on a real X display.

Each test installs the build into a fresh folder with `cmake --install`, starts
the installed executable under a private Xvfb, and looks at it from outside:
window titles and sizes through X, texts and places of widgets through the
screen reader, pixels through screenshots, and the data files on disk.
"""

import argparse
import os
import pwd
import shutil
import subprocess
import sys
import unittest

# Run from the source tree: no compiled copies of the helpers left beside them.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from installed_program import (  # noqa: E402
    ERROR_TITLE, LOCK_FILE, WINDOW_TITLE, Build, InstalledProgramTest, close_workplace, data_snapshot, open_workplace,
    snapshot, wait_until, program_title)
from picture import Picture  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PREPARED_DATA = os.path.join(HERE, "prepared_data")
DOCS_DIR = os.path.join(os.path.dirname(os.path.dirname(HERE)), "docs")
LAUNCHER = os.path.join(HERE, "launch_desktop_entry.py")
SUBTITLE = "记录视力检查数据，分析视力变化趋势，获取专业健康建议"
# Somewhere on the screen but off the window, so no tab is drawn hovered.
POINTER_PARKING = (1270, 1010)

BUILD = None
SCREENSHOT_DIR = None
DESKTOP = None


def setUpModule():
    global DESKTOP
    # Reachable by the unprivileged user of the read-only test too.
    DESKTOP = open_workplace("kelvaro-e2e-", mode=0o755)


tearDownModule = close_workplace


class ProgramTest(InstalledProgramTest):
    def install(self, relative="Kelvaro"):
        executable = BUILD.install(os.path.join(self.folder, relative))
        return executable, os.path.dirname(executable)

    def assert_fits_minimum_size(self, window):
        _, _, width, height = window.geometry()
        self.assertGreaterEqual(width, 1000)
        self.assertGreaterEqual(height, 700)

    def assert_shows_the_program_icon(self, window):
        """The taskbar and the title bar get the program's own icon: blue with a white eye."""
        icons = {(width, height): pixels for width, height, pixels in window.icons()}
        self.assertTrue({(16, 16), (32, 32), (48, 48)} <= set(icons), sorted(icons))
        pixels = icons[(48, 48)]
        blue = sum(1 for argb in pixels if argb >> 24 == 0xff and abs(((argb >> 16) & 0xff) - 0x4a) < 16
                   and abs(((argb >> 8) & 0xff) - 0x90) < 16 and abs((argb & 0xff) - 0xe2) < 16)
        white = sum(1 for argb in pixels if argb == 0xffffffff)
        self.assertGreater(blue, len(pixels) // 3)
        self.assertGreater(white, len(pixels) // 20)

    def capture(self, window):
        return Picture.of_window(DESKTOP.server.display, window.id)

    def settled_picture(self, window):
        """A screenshot that the next one matches: the page has finished painting."""
        previous = [self.capture(window)]

        def settled():
            current = self.capture(window)
            same = current.pixels == previous[0].pixels
            previous[0] = current
            return same
        wait_until(settled, 60, "the window to stop changing", interval=0.1)
        return previous[0]


class FirstStart(ProgramTest):
    def test_the_window_opens_and_the_data_directory_appears_beside_the_program(self):
        executable, folder = self.install()
        data = os.path.join(folder, "KelvaroData")
        self.assertFalse(os.path.exists(data))

        run = self.start(executable)
        window = run.window()
        self.assertEqual(window.title(), "👁️ 视力检查记录表")
        self.assert_fits_minimum_size(window)
        self.assertTrue(os.path.isdir(data))
        self.assertEqual(os.listdir(data), [LOCK_FILE])
        self.assertEqual(len(run.accessible_window().find("label", "暂无检查记录")), 1)
        self.assert_shows_the_program_icon(window)

        self.close_and_expect_success(run, window)
        self.assertEqual(os.listdir(data), [LOCK_FILE], "closing must not write anything")
        self.assertEqual(os.path.getsize(os.path.join(data, LOCK_FILE)), 0)
        self.assertEqual(sorted(os.listdir(folder)), ["KelvaroData", "kelvaro", "kelvaro.desktop", "kelvaro.svg", "translations"])

    def test_the_opengl_integration_is_left_out_unless_chosen(self):
        executable, _ = self.install()
        for chosen, expected in ((None, False), ("xcb_glx", True)):
            run = self.start(executable, extra_environment={"QT_XCB_GL_INTEGRATION": chosen} if chosen else None)
            window = run.window()
            with open("/proc/%d/maps" % window.pid()) as maps:
                loaded = "xcbglintegrations" in maps.read()
            self.assertEqual(loaded, expected, "QT_XCB_GL_INTEGRATION=%s" % chosen)
            self.close_and_expect_success(run, window)

    def test_the_desktop_entry_starts_the_program_in_its_own_folder(self):
        # A folder name with a space and Chinese in it, as a parent might choose.
        executable, folder = self.install(os.path.join("我的 程序", "Kelvaro"))
        environment = DESKTOP.environment()
        with open(self.log_path, "ab") as log:
            # The program inherits the output, so it goes to a file rather than a pipe.
            launcher = subprocess.run([sys.executable, LAUNCHER, os.path.join(folder, "kelvaro.desktop")],
                                      env=environment, cwd=DESKTOP.home, stdin=subprocess.DEVNULL, stdout=log,
                                      stderr=subprocess.STDOUT, timeout=120)
        self.assertEqual(launcher.returncode, 0, self.program_output())

        window = DESKTOP.x.wait_for_window(program_title(WINDOW_TITLE))
        pid = window.pid()
        self.addCleanup(_end_process, pid)
        self.assertEqual(os.path.realpath("/proc/%d/exe" % pid), os.path.realpath(executable))
        self.assertTrue(os.path.isdir(os.path.join(folder, "KelvaroData")))
        window.close()
        wait_until(lambda: not os.path.exists("/proc/%d" % pid) or _is_zombie(pid), 60, "the program to end")


def save_for_docs(picture, name):
    """With KELVARO_UPDATE_DOCS=1, also the README's small picture of the same view, in docs/."""
    if os.environ.get("KELVARO_UPDATE_DOCS") == "1":
        picture.halved().save_png(os.path.join(DOCS_DIR, name))


def _end_process(pid):
    if not _is_zombie(pid):
        os.kill(pid, 9)


def _is_zombie(pid):
    try:
        with open("/proc/%d/stat" % pid) as stream:
            return stream.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


class PreparedData(ProgramTest):
    """Two children with records of several dates, written as the program writes them."""

    # What each tab shows: its caption, a widget that only that page holds,
    # and the name of its screenshot in the build tree.
    TABS = [
        ("首页", ("label", "最近检查"), "tab1_home.png"),
        ("孩子管理", ("push button", "+ 添加孩子"), "tab2_children.png"),
        ("录入数据", ("push button", "📝 录入新记录"), "tab3_entry.png"),
        ("历史记录", ("push button", "+ 添加记录"), "tab4_history.png"),
        ("数据分析", ("label", "健康建议"), "tab5_analysis.png"),
    ]

    def setUp(self):
        super().setUp()
        self.executable, folder = self.install()
        self.data = os.path.join(folder, "KelvaroData")
        shutil.copytree(PREPARED_DATA, self.data)
        self.before = snapshot(self.data)
        self.assertEqual(len(self.before), 4)

    def test_every_tab_shows_the_children_and_their_records(self):
        run = self.start(self.executable)
        window = run.window()
        self.assert_fits_minimum_size(window)
        tree = run.accessible_window()
        self.assertTrue(tree.find_one("label", "最近检查").is_showing(), "the program must open on its home tab")
        self.assert_texts_of_the_data_set(tree)

        pictures = [self.show_tab(window, tree, index) for index in range(len(self.TABS))]
        for index, picture in enumerate(pictures):
            picture.save_png(os.path.join(SCREENSHOT_DIR, self.TABS[index][2]))
            save_for_docs(picture, self.TABS[index][2])
            self.assertLess(picture.share_of_commonest_colour(), 0.97, "tab %d looks blank" % index)
            self.assertGreater(len(picture.colours()), 100, "tab %d has too few colours" % index)
        for first in range(len(pictures)):
            for second in range(first + 1, len(pictures)):
                self.assertGreater(pictures[first].differing_share(pictures[second]), 0.01,
                                   "tabs %d and %d look the same" % (first, second))
        self.assert_pictures_of_the_data_set(pictures)

        self.close_and_expect_success(run, window)
        self.assertEqual(data_snapshot(self.data), self.before, "the data files changed")

    def test_the_growth_report_opens_from_the_view_menu(self):
        run = self.start(self.executable)
        window = run.window()
        tree = run.accessible_window()
        DESKTOP.x.click(*tree.find_one("menu item", "查看").centre())
        item = tree.find_one("menu item", "成长报告…")
        wait_until(item.is_showing, 60, "the menu 查看 to open")
        DESKTOP.x.click(*item.centre())
        DESKTOP.x.move_pointer(*POINTER_PARKING)

        report = run.window("成长报告")
        report_tree = run.accessible_window("成长报告")
        labels = report_tree.texts("label")
        self.assertTrue(any(t.startswith("姓名: 王小明    性别: 男    生日: 2015-06-08    当前年龄: ") for t in labels), labels)
        self.assertIn("本报告仅供参考，不能代替医生的诊断。", labels)
        cells = report_tree.texts("cell")
        self.assertEqual(cells[:12], ["2023-03-18", "7岁9个月", "4.9 (0.8)", "5.0 (1.0)", "-0.38", "-",
                                      "23.70", "23.62", "-", "-", "-", "-"])
        picture = self.settled_picture(report)
        picture.save_png(os.path.join(SCREENSHOT_DIR, "growth_report.png"))
        save_for_docs(picture, "growth_report.png")
        # Both eyes' points and lines, and the grey reference curve behind them.
        self.assertGreater(picture.count((0x34, 0x98, 0xdb)), 300)
        self.assertGreater(picture.count((0x2e, 0xcc, 0x71)), 300)
        self.assertGreater(picture.count((0x95, 0xa5, 0xa6)), 200)
        # The course of atropine in the prepared care file, shaded over its ages on both charts: the
        # treatment's colour at 46 of 255 over the charts' background.
        shade = tuple((over * 46 + under * 209 + 127) // 255 for over, under in zip((0x8e, 0x44, 0xad), (0xfa,) * 3))
        shaded = sum(1 for y in range(picture.height) for x in range(picture.width)
                     if sum(abs(a - b) for a, b in zip(picture.pixel(x, y), shade)) <= 6)
        self.assertGreater(shaded, 2000)

        report.close()
        wait_until(lambda: not DESKTOP.x.windows_titled(program_title("成长报告")), 60, "the report to close")
        self.close_and_expect_success(run, window)
        self.assertEqual(data_snapshot(self.data), self.before, "the report must not write anything")

    def test_the_file_menu_backs_up_the_data(self):
        run = self.start(self.executable)
        window = run.window()
        tree = run.accessible_window()
        DESKTOP.x.click(*tree.find_one("menu item", "文件").centre())
        item = tree.find_one("menu item", "备份数据…")
        wait_until(item.is_showing, 60, "the menu 文件 to open")
        self.assertTrue(tree.find_one("menu item", "导出 PDF 报告…").is_showing())
        DESKTOP.x.click(*item.centre())

        # The folder dialog opens in the home folder (there is no Documents folder); choosing it as it is.
        title = "选择保存备份的文件夹"
        run.window(title)
        DESKTOP.x.click(*run.accessible_window(title).find_one("push button", "选择(C)").centre())
        DESKTOP.x.move_pointer(*POINTER_PARKING)
        box = run.window("成功")
        self.settled_picture(box).save_png(os.path.join(SCREENSHOT_DIR, "backup_done.png"))
        box_tree = run.accessible_window("成功")
        text = " ".join(box_tree.texts("label"))
        backups = [name for name in os.listdir(DESKTOP.home) if name.startswith("Kelvaro备份-")]
        self.assertEqual(len(backups), 1, os.listdir(DESKTOP.home))
        backup = os.path.join(DESKTOP.home, backups[0])
        self.addCleanup(shutil.rmtree, backup)
        self.assertIn("备份完成", text)
        self.assertIn(backup, text)
        DESKTOP.x.click(*box_tree.find_one("push button", "确定").centre())

        copied = snapshot(backup)
        self.assertIn(LOCK_FILE, os.listdir(self.data), "the program holds its lock in the data folder")
        self.assertIn("manifest.json", copied)
        del copied["manifest.json"]
        self.assertEqual(copied, self.before, "the backup must hold every data file as it is")
        self.close_and_expect_success(run, window)
        self.assertEqual(data_snapshot(self.data), self.before, "a backup must not change the data")

    def assert_texts_of_the_data_set(self, tree):
        summary = [t for t in tree.texts("label") if t.startswith("日期: ")]
        self.assertEqual(summary, ["日期: 2024-03-16    孩子: 王小明\n裸眼视力: 右4.7 / 左4.8\n球镜: 右-1.25 / 左-1.00"])
        labels = tree.texts("label")
        for text in ["王小明", "男 | 2015-06-08", "王小雨", "女 | 2018-11-23",
                     "共有 3 条检查记录\n最近检查: 2024-03-16\n最早检查: 2023-03-18"]:
            self.assertIn(text, labels)
        self.assertEqual([c.name for c in tree.find(role="combo box")], ["王小明"] * 3)
        self.assertEqual(tree.texts("cell"), [
            "2024-03-16", "09:30", "4.7/4.8", "-1.25/-1.00", "24.12/23.96",
            "2023-09-16", "10:05", "4.8/4.8", "-0.75/-0.75", "23.95/23.84",
            "2023-03-18", "14:20", "4.9/5.0", "-0.25/0.00", "23.70/23.62",
        ])

    def show_tab(self, window, tree, index):
        """Clicks the tab's caption and returns a screenshot once its page is drawn."""
        caption, (role, name), _ = self.TABS[index]
        tab = tree.find_one("page tab", caption)
        marker = tree.find_one(role, name)
        DESKTOP.x.click(*tab.centre())
        DESKTOP.x.move_pointer(*POINTER_PARKING)
        wait_until(marker.is_showing, 60, "the page of tab %r" % caption)
        for other_role, other_name in (t[1] for t in self.TABS if t[0] != caption):
            self.assertFalse(tree.find_one(other_role, other_name).is_showing())
        return self.settled_picture(window)

    def assert_pictures_of_the_data_set(self, pictures):
        _, children, _, history, analysis = pictures
        # One pink delete button on each child's card, one red one on each record row.
        self.assertEqual(len(children.blobs((0xff, 0xe8, 0xe8), 300)), 2)
        self.assertEqual(len(history.blobs((0xe7, 0x4c, 0x3c), 300)), 3)
        # Both eyes' lines and points, beyond the 15 x 15 legend square (5 x 5 of it green).
        self.assertGreater(analysis.count((0x34, 0x98, 0xdb)), 225 + 100)
        self.assertGreater(analysis.count((0x2e, 0xcc, 0x71)), 25 + 100)


class ChineseText(ProgramTest):
    def test_chinese_is_drawn_as_glyphs_not_as_empty_boxes(self):
        executable, _ = self.install()
        real = self.subtitle_picture(executable, {})
        real.save_png(os.path.join(SCREENSHOT_DIR, "subtitle.png"))
        boxes = self.subtitle_picture(executable, {"FONTCONFIG_FILE": self.fonts_without_chinese()})
        boxes.save_png(os.path.join(SCREENSHOT_DIR, "subtitle_without_chinese_fonts.png"))

        # The measure must tell the two apart, or it proves nothing.
        box_strokes = boxes.strokes_per_column()
        self.assertLess(_share_crossed_thrice(box_strokes), 0.05,
                        "without Chinese fonts the measure still finds strokes, so it cannot tell glyphs from boxes")
        strokes = real.strokes_per_column()
        self.assertGreater(_share_crossed_thrice(strokes), 0.2,
                           "the Chinese text looks like empty boxes: is fonts-wqy-microhei installed?")
        self.assertGreater(max(strokes), 4)
        self.assertGreater(len(strokes), 100, "hardly any ink in %r" % SUBTITLE)

    def subtitle_picture(self, executable, environment):
        run = self.start(executable, extra_environment=environment)
        window = run.window()
        label = run.accessible_window().find_one("label", SUBTITLE)
        wait_until(label.is_showing, 60, "the subtitle")
        x, y, width, height = label.extents()
        left, top, _, _ = window.geometry()
        picture = self.capture(window).crop(x - left, y - top, width, height)
        self.close_and_expect_success(run, window)
        return picture

    def fonts_without_chinese(self):
        """A font configuration holding every installed font that has no Chinese."""
        fonts = os.path.join(self.folder, "fonts")
        os.mkdir(fonts)
        listing = subprocess.run(["fc-list", "--format", "%{file}\t%{lang}\n"], capture_output=True, text=True,
                                 check=True, timeout=120).stdout
        for line in listing.splitlines():
            path, _, languages = line.partition("\t")
            if not {"zh-cn", "zh-tw", "zh-hk", "zh-sg", "ja", "ko"} & set(languages.split("|")):
                link = os.path.join(fonts, "%d_%s" % (len(os.listdir(fonts)), os.path.basename(path)))
                os.symlink(path, link)
        configuration = os.path.join(self.folder, "fonts.conf")
        with open(configuration, "w") as stream:
            stream.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                         "  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n</fontconfig>\n"
                         % (fonts, os.path.join(self.folder, "font-cache")))
        return configuration


def _share_crossed_thrice(strokes):
    return sum(1 for count in strokes if count >= 3) / max(1, len(strokes))


class BadStart(ProgramTest):
    def expect_error_box(self, run, picture_name):
        box = run.window(ERROR_TITLE)
        self.assertEqual(box.title(), "错误 — 视力检查记录表")
        self.settled_picture(box).save_png(os.path.join(SCREENSHOT_DIR, picture_name))
        return box

    def test_a_file_in_place_of_the_data_directory_is_reported(self):
        self.check_blocked_start(self.block_with_a_file, "error_file_in_place_of_data.png")

    def test_a_folder_the_user_cannot_write_is_reported(self):
        self.check_blocked_start(self.make_read_only, "error_read_only_folder.png")

    def block_with_a_file(self, folder):
        with open(os.path.join(folder, "KelvaroData"), "wb") as stream:
            stream.write(b"not a folder\n")
        return {}

    def make_read_only(self, folder):
        os.chmod(folder, 0o555)
        self.addCleanup(os.chmod, folder, 0o755)
        if os.geteuid() != 0:
            return {}
        # Root may write anywhere, so the program runs as a user who may not.
        nobody = pwd.getpwnam("nobody")
        return {"as_user": (nobody.pw_uid, nobody.pw_gid), "accessible": False}

    def check_blocked_start(self, block, picture_name):
        executable, folder = self.install()
        options = block(folder)
        before = snapshot(folder)
        listing = sorted(os.listdir(folder))
        run = self.start(executable, **options)
        box = self.expect_error_box(run, picture_name)
        self.assertEqual(DESKTOP.x.windows_titled(program_title(WINDOW_TITLE)), [], "the main window opened all the same")
        data = os.path.join(folder, "KelvaroData")
        if options.get("accessible", True):
            tree = run.accessible_window(ERROR_TITLE)
            text = " ".join(tree.texts("label"))
            self.assertIn(data, text)
            DESKTOP.x.click(*tree.find_one("push button", "确定").centre())
        else:
            box.close()
        status = run.wait_for_exit()
        self.assertEqual(status, 1, "exit status; output:\n" + self.program_output())
        self.assertEqual(sorted(os.listdir(folder)), listing)
        self.assertEqual(snapshot(folder), before)

    def test_a_damaged_registry_is_named_and_left_untouched(self):
        executable, folder = self.install()
        data = os.path.join(folder, "KelvaroData")
        os.mkdir(data)
        registry = os.path.join(data, "children.json")
        damaged = b'[\n  {\n    "id": "20230310181500",\n    "name": "\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e",\n'
        with open(registry, "wb") as stream:
            stream.write(damaged)

        run = self.start(executable)
        self.expect_error_box(run, "error_damaged_registry.png")
        tree = run.accessible_window(ERROR_TITLE)
        self.assertIn(registry, " ".join(tree.texts("label")))
        DESKTOP.x.click(*tree.find_one("push button", "确定").centre())

        window = run.window()
        self.assert_fits_minimum_size(window)
        self.close_and_expect_success(run, window)
        with open(registry, "rb") as stream:
            self.assertEqual(stream.read(), damaged)
        self.assertEqual(sorted(os.listdir(data)), ["children.json", LOCK_FILE])


def main():
    global BUILD, SCREENSHOT_DIR
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("--screenshots", required=True)
    options, rest = parser.parse_known_args()
    BUILD = Build(options.build_dir, options.cmake, options.cpack)
    SCREENSHOT_DIR = options.screenshots
    os.makedirs(SCREENSHOT_DIR, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
