// What the parent sees, rendered and measured: captions that stand out from
// their buttons, row buttons that fit their cells, header captions in full,
// readable open lists, the record form's Tab order, and table cells that take
// no typing.
#include "app/main_window.h"
#include "dialogs/add_child_dialog.h"
#include "dialogs/record_dialog.h"
#include "file_menu/export_dialog.h"
#include "report/growth_report_dialog.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/temp_data_dir.h"
#include "support/widget_lookup.h"
#include "support/window_reading.h"
#include "ui/program_icon.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

const QByteArray TWO_CHILDREN = R"([{"id":"a","name":"安安","gender":"男"},{"id":"b","name":"贝贝","gender":"女"}])";
const QByteArray TWO_RECORDS = R"([
{"date":"2026-03-01","time":"10:00","naked_right":"4.9","naked_left":"5.0","sphere_right":"-0.25","sphere_left":"0.00","axl_right":"23.01","axl_left":"22.98","id":"2"},
{"date":"2025-12-01","time":"16:45","naked_right":"5.0","naked_left":"5.0","id":"1"}])";

// WCAG's relative luminance and contrast ratio.
double luminance(QRgb colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour that covers most of `image`: the background of a button or a row.
QRgb commonest_colour(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    return std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
               return a.second < b.second;
           })->first;
}

// How far the inkiest pixel stands out from the background: 1 for a blank area.
double caption_contrast(const QImage& image)
{
    const QRgb background = commonest_colour(image);
    double best = 1.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(background, image.pixel(x, y) | 0xff000000u));
    }
    return best;
}

QImage rendered(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Two children, the first with two records, on a shown window.
struct ShownWindow {
    ShownWindow()
    {
        dir.write("children.json", TWO_CHILDREN);
        dir.write("records_a.json", TWO_RECORDS);
        window = std::make_unique<MainWindow>();
        window->resize(1400, 1000);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    TempDataDir dir;
    std::unique_ptr<MainWindow> window;
};

// The widget that holds the keyboard focus, or its nearest ancestor that has a name here.
QString focused_name(const std::map<const QWidget*, QString>& names)
{
    for (const QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        const auto found = names.find(widget);
        if (found != names.end())
            return found->second;
    }
    return QStringLiteral("<other>");
}

} // namespace

class TestOnScreen : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ModalAnswerer::close_all_modals(); }

    void every_button_caption_stands_out_from_its_button_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("caption");
        QTest::newRow("home: entry") << 0 << QStringLiteral("📝 录入数据");
        QTest::newRow("home: history") << 0 << QStringLiteral("📋 历史记录");
        QTest::newRow("home: analysis") << 0 << QStringLiteral("📊 分析报告");
        QTest::newRow("children: add") << 1 << QStringLiteral("+ 添加孩子");
        QTest::newRow("children: card edit") << 1 << QStringLiteral("编辑");
        QTest::newRow("children: card delete") << 1 << QStringLiteral("删除");
        QTest::newRow("entry: new record") << 2 << QStringLiteral("📝 录入新记录");
        QTest::newRow("history: add record, in the selector card") << 3 << QStringLiteral("+ 添加记录");
        QTest::newRow("history: row edit") << 3 << QStringLiteral("编辑");
        QTest::newRow("history: row delete") << 3 << QStringLiteral("删除");
        QTest::newRow("analysis: naked eye, in the analysis card") << 4 << QStringLiteral("裸眼视力");
        QTest::newRow("analysis: sphere") << 4 << QStringLiteral("球镜(近视/远视)");
        QTest::newRow("analysis: cylinder") << 4 << QStringLiteral("散光");
        QTest::newRow("analysis: axial length") << 4 << QStringLiteral("眼轴");
    }
    void every_button_caption_stands_out_from_its_button()
    {
        QFETCH(int, tab);
        QFETCH(QString, caption);
        ShownWindow shown;
        show_tab(shown.window->tabs, tab);
        QPushButton* button = button_with_text(shown.window->tabs->widget(tab), caption);
        QVERIFY(button);
        // White on the theme's orange is the faintest pair the program's colours make (2.0).
        const double measured = caption_contrast(rendered(button));
        QVERIFY2(measured >= 1.9, qPrintable(QStringLiteral("contrast %1").arg(measured)));
    }

    void the_add_record_button_looks_like_every_themed_button()
    {
        ShownWindow shown;
        show_tab(shown.window->tabs, 3);
        QPushButton* button = button_with_text(shown.window->history_tab, QStringLiteral("+ 添加记录"));
        QVERIFY(button);
        QCOMPARE(QColor(commonest_colour(rendered(button))), QColor(QStringLiteral("#4A90E2")));
        QVERIFY(QTest::qWaitForWindowActive(shown.window.get()));
        QTest::mouseMove(button);
        QTRY_VERIFY(button->underMouse());
        QCOMPARE(QColor(commonest_colour(rendered(button))), QColor(QStringLiteral("#357ABD")));
        button->setDown(true);
        QCOMPARE(QColor(commonest_colour(rendered(button))), QColor(QStringLiteral("#2a5f8f")));
        button->setDown(false);
        QTest::mouseMove(shown.window->history_table);
        QTRY_VERIFY(!button->underMouse());
        // Its caption is the theme's white.
        const QImage image = rendered(button);
        bool white_ink = false;
        for (int y = 0; y < image.height() && !white_ink; ++y) {
            for (int x = 0; x < image.width() && !white_ink; ++x)
                white_ink = (image.pixel(x, y) | 0xff000000u) == 0xffffffffu;
        }
        QVERIFY(white_ink);
    }

    void each_row_button_lies_whole_inside_its_cell()
    {
        ShownWindow shown;
        show_tab(shown.window->tabs, 3);
        QTableWidget* table = shown.window->history_table;
        QCOMPARE(table->rowCount(), 2);
        QVERIFY(table->columnWidth(5) >= 200);
        for (int row = 0; row < table->rowCount(); ++row) {
            QVERIFY(table->rowHeight(row) >= 50);
            const QRect cell = table->visualRect(table->model()->index(row, 5));
            QRect previous;
            for (const QString& caption : {QStringLiteral("编辑"), QStringLiteral("删除")}) {
                QPushButton* button = history_row_button(*shown.window, row, caption);
                QVERIFY(button);
                const QRect rect(button->mapTo(table->viewport(), QPoint(0, 0)), button->size());
                const QString where = QStringLiteral("row %1 %2: button %3,%4 %5x%6, cell %7,%8 %9x%10")
                                          .arg(row).arg(caption).arg(rect.x()).arg(rect.y()).arg(rect.width())
                                          .arg(rect.height()).arg(cell.x()).arg(cell.y()).arg(cell.width())
                                          .arg(cell.height());
                QVERIFY2(cell.contains(rect), qPrintable(where));
                QVERIFY2(rect.width() >= button->sizeHint().width(), qPrintable(where));
                QVERIFY2(rect.height() >= button->sizeHint().height(), qPrintable(where));
                QVERIFY2(!rect.intersects(previous), qPrintable(where));
                previous = rect;
                // The whole caption is drawn: ink on both halves of the button.
                const QImage image = rendered(button);
                QVERIFY2(caption_contrast(image.copy(0, 0, image.width(), image.height() / 2)) > 2, qPrintable(where));
                QVERIFY2(caption_contrast(image.copy(0, image.height() / 2, image.width(), image.height() / 2)) > 2,
                         qPrintable(where));
            }
        }
    }

    void header_captions_have_room()
    {
        ShownWindow shown;
        show_tab(shown.window->tabs, 3);
        QHeaderView* header = shown.window->history_table->horizontalHeader();
        QFont bold = header->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        for (int column = 0; column < 6; ++column) {
            const QString caption = shown.window->history_table->horizontalHeaderItem(column)->text();
            // The theme pads a header section by 10 pixels on each side.
            const int needed = metrics.horizontalAdvance(caption) + 2 * 10;
            QVERIFY2(header->sectionSize(column) >= needed,
                     qPrintable(QStringLiteral("%1: %2 of %3").arg(caption).arg(header->sectionSize(column)).arg(needed)));
        }
    }

    void the_current_entry_of_an_open_list_is_readable_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::newRow("entry selector") << QStringLiteral("input");
        QTest::newRow("history selector") << QStringLiteral("history");
        QTest::newRow("analysis selector") << QStringLiteral("analysis");
        QTest::newRow("gender") << QStringLiteral("gender");
        QTest::newRow("correction method") << QStringLiteral("correction");
        QTest::newRow("growth report child") << QStringLiteral("growth");
        QTest::newRow("export child") << QStringLiteral("export");
    }
    void the_current_entry_of_an_open_list_is_readable()
    {
        QFETCH(QString, combo);
        ShownWindow shown;
        MainWindow& window = *shown.window;
        std::unique_ptr<QDialog> dialog;
        QComboBox* box = nullptr;
        if (combo == QLatin1String("input")) {
            show_tab(window.tabs, 2);
            box = window.input_child_combo;
        } else if (combo == QLatin1String("history")) {
            show_tab(window.tabs, 3);
            box = window.history_child_combo;
        } else if (combo == QLatin1String("analysis")) {
            show_tab(window.tabs, 4);
            box = window.analysis_child_combo;
        } else if (combo == QLatin1String("gender")) {
            auto* child_dialog = new AddChildDialog(&window);
            dialog.reset(child_dialog);
            box = child_dialog->findChild<QComboBox*>();
        } else if (combo == QLatin1String("growth")) {
            auto* report = new GrowthReportDialog(&window, QString());
            dialog.reset(report);
            box = report->child_combo;
        } else if (combo == QLatin1String("export")) {
            auto* export_dialog =
                new ExportDialog(&window, ExportDialog::Kind::pdf, ChildManager::get_children(), QString());
            dialog.reset(export_dialog);
            box = export_dialog->child_combo;
        } else {
            auto* record_dialog = new RecordDialog(&window, QStringLiteral("a"));
            dialog.reset(record_dialog);
            box = record_dialog->correction_combo;
        }
        QVERIFY(box);
        if (dialog) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        }
        box->showPopup();
        QAbstractItemView* view = box->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        // The pointer over the second entry makes it current, as in the open list.
        const QModelIndex second = view->model()->index(1, 0);
        view->setCurrentIndex(second);
        // The part of the entry that the open list shows.
        QTRY_VERIFY(view->viewport()->rect().intersects(view->visualRect(second)));
        const QRect entry = view->visualRect(second) & view->viewport()->rect();
        QVERIFY2(entry.height() >= view->visualRect(second).height() && entry.width() > 50,
                 qPrintable(QStringLiteral("%1 x %2").arg(entry.width()).arg(entry.height())));
        const QImage image = rendered(view->viewport()).copy(entry);
        const double measured = caption_contrast(image);
        box->hidePopup();
        QVERIFY2(measured >= 4.5, qPrintable(QStringLiteral("contrast %1").arg(measured)));
    }

    void tab_follows_the_order_of_the_record_form_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        const QStringList common = {"date", "time", "location", "doctor", "page tabs"};
        QTest::newRow("验光单") << 0
                             << common + QStringList{"correction", "naked_right", "naked_left", "corrected_right",
                                                     "corrected_left", "sphere_right", "sphere_left", "cylinder_right",
                                                     "cylinder_left", "axis_right", "axis_left", "iop_right",
                                                     "iop_left", "pd", "notes"};
        QTest::newRow("生物测量数据") << 1
                                << common + QStringList{"axl_right", "axl_left", "k1_right", "k1_left", "k2_right",
                                                        "k2_left", "delta_k_right", "delta_k_left", "wtw_right",
                                                        "wtw_left", "pd_bio_right", "pd_bio_left", "cct_right",
                                                        "cct_left", "rt_right", "rt_left", "notes"};
    }
    void tab_follows_the_order_of_the_record_form()
    {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        TempDataDir dir;
        MainWindow window;
        RecordDialog dialog(&window, QStringLiteral("a"));
        const std::map<const QWidget*, QString> names = {
            {dialog.date_input, "date"}, {dialog.time_input, "time"}, {dialog.location_input, "location"},
            {dialog.doctor_input, "doctor"}, {dialog.record_tabs->tabBar(), "page tabs"},
            {dialog.correction_combo, "correction"}, {dialog.naked_right, "naked_right"},
            {dialog.naked_left, "naked_left"}, {dialog.corrected_right, "corrected_right"},
            {dialog.corrected_left, "corrected_left"}, {dialog.sphere_right, "sphere_right"},
            {dialog.sphere_left, "sphere_left"}, {dialog.cylinder_right, "cylinder_right"},
            {dialog.cylinder_left, "cylinder_left"}, {dialog.axis_right, "axis_right"},
            {dialog.axis_left, "axis_left"}, {dialog.iop_right, "iop_right"}, {dialog.iop_left, "iop_left"},
            {dialog.pd_input, "pd"}, {dialog.axl_right, "axl_right"}, {dialog.axl_left, "axl_left"},
            {dialog.k1_right, "k1_right"}, {dialog.k1_left, "k1_left"}, {dialog.k2_right, "k2_right"},
            {dialog.k2_left, "k2_left"}, {dialog.delta_k_right, "delta_k_right"},
            {dialog.delta_k_left, "delta_k_left"}, {dialog.wtw_right, "wtw_right"}, {dialog.wtw_left, "wtw_left"},
            {dialog.pd_bio_right, "pd_bio_right"}, {dialog.pd_bio_left, "pd_bio_left"},
            {dialog.cct_right, "cct_right"}, {dialog.cct_left, "cct_left"}, {dialog.rt_right, "rt_right"},
            {dialog.rt_left, "rt_left"}, {dialog.notes_input, "notes"},
        };
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.record_tabs->setCurrentIndex(page);
        dialog.date_input->setFocus(Qt::TabFocusReason);

        // Tab steps through the sections of the date and time first, so a
        // field counts once however many presses it takes.
        QStringList visited = {focused_name(names)};
        for (int press = 0; press < 80 && visited.last() != QLatin1String("notes"); ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString now = focused_name(names);
            if (now != visited.last())
                visited << now;
        }
        QCOMPARE(visited, order);
    }

    void the_program_icon_is_drawn_in_every_size()
    {
        const QIcon icon = program_icon();
        QVERIFY(!icon.isNull());
        for (const int size : {16, 32, 48, 256}) {
            const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(size, size));
            // Mostly the theme's blue, with the white of the eye.
            int blue = 0;
            int white = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    blue += qAlpha(pixel) == 255 && contrast(pixel, qRgb(0x4a, 0x90, 0xe2)) < 1.1;
                    white += qAlpha(pixel) == 255 && qRed(pixel) > 224 && qGreen(pixel) > 224 && qBlue(pixel) > 224;
                }
            }
            QVERIFY2(blue > size * size / 3, qPrintable(QString::number(size)));
            QVERIFY2(white > size * size / 20, qPrintable(QString::number(size)));
        }
    }

    void typing_into_a_history_cell_changes_nothing_data()
    {
        QTest::addColumn<bool>("double_click");
        QTest::addColumn<int>("key");
        QTest::newRow("double-click, then type") << true << 0;
        QTest::newRow("F2, then type") << false << int(Qt::Key_F2);
        QTest::newRow("type at once") << false << 0;
    }
    void typing_into_a_history_cell_changes_nothing()
    {
        QFETCH(bool, double_click);
        QFETCH(int, key);
        ShownWindow shown;
        show_tab(shown.window->tabs, 3);
        QTableWidget* table = shown.window->history_table;
        QVERIFY(QTest::qWaitForWindowActive(shown.window.get()));
        const QRect cell = table->visualRect(table->model()->index(0, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        const QImage before = rendered(table);

        if (double_click)
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        if (key)
            QTest::keyClick(table, Qt::Key(key));
        QWidget* typed_into = QApplication::focusWidget();
        QTest::keyClicks(typed_into, QStringLiteral("1.0/1.0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();

        QVERIFY(!table->viewport()->findChild<QLineEdit*>());
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("4.9/5.0"));
        QVERIFY(rendered(table) == before);
        QCOMPARE(shown.dir.read("records_a.json"), TWO_RECORDS);
    }
};

QTEST_MAIN(TestOnScreen)
#include "test_on_screen.moc"
