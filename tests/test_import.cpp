// 文件 → 导入… as a parent uses it: the program's own export brought back
// into an empty folder, LibreOffice's GBK CSV and .xlsx into a folder with
// two children of one name, the mapping step, duplicates, a bad date put
// right in the preview, the 散瞳验光 marks into the care files, 取消 on a long
// sheet, the "错误" boxes, and the program killed at every step of the swap.
#include "app/main_window.h"
#include "backup/data_files.h"
#include "backup/restore_recovery.h"
#include "export/child_records.h"
#include "export/csv_table.h"
#include "file_menu/import_dialog.h"
#include "file_menu/import_preview_model.h"
#include "store/care_manager.h"
#include "store/child_manager.h"
#include "store/clock.h"
#include "store/data_dir.h"
#include "store/record_manager.h"
#include "store/record_schema.h"
#include "support/clock_sources.h"
#include "support/data_files.h"
#include "support/export_fixture.h"
#include "support/file_menu_answers.h"
#include "support/file_texts.h"
#include "support/folder_snapshot.h"
#include "support/modal_answerer.h"
#include "support/rooted_data_dir.h"
#include "support/typing.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QString MENU = QStringLiteral("文件");
const QString ITEM = QStringLiteral("导入…");
const QString FIXTURES = QStringLiteral(KELVARO_IMPORT_FIXTURES);
const QString MOMENT = QStringLiteral("20261224093005");

QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

void press(QPushButton* button)
{
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->text()));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Moves through a drop-down list with the arrow keys until it shows `text`.
void pick(QComboBox* combo, const QString& text)
{
    combo->setFocus(Qt::TabFocusReason);
    const int wanted = combo->findText(text, Qt::MatchStartsWith);
    QVERIFY2(wanted >= 0, qPrintable(text));
    const Qt::Key key = wanted > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
    while (combo->currentIndex() != wanted)
        QTest::keyClick(combo, key);
}

QComboBox* target_combo(ImportDialog* dialog, int column)
{
    return qobject_cast<QComboBox*>(dialog->mapping_table->cellWidget(column, ImportDialog::TARGET_COLUMN));
}

QComboBox* child_combo(ImportDialog* dialog, int row)
{
    return qobject_cast<QComboBox*>(dialog->children_table->cellWidget(row, ImportDialog::CHOICE_COLUMN));
}

// Answers the import dialog with `drive` when it opens; a dialog still open
// afterwards is cancelled.
std::shared_ptr<bool> answer_import_dialog(std::function<void(ImportDialog*)> drive)
{
    auto shown = std::make_shared<bool>(false);
    ModalAnswerer::on_next_modal([shown, drive](QWidget* modal) {
        auto* dialog = qobject_cast<ImportDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        *shown = true;
        drive(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    return shown;
}

// The box the last import through the menu ended with.
std::shared_ptr<SeenBox> done_box;

// 导入, then 是 in the question, and 确定 in the box that follows.
void confirm_import(ImportDialog* dialog)
{
    ModalAnswerer::answer_box(QMessageBox::Yes);
    done_box = ModalAnswerer::answer_box(QMessageBox::Ok);
    press(dialog->import_button);
}

// Goes to the preview with everything as the dialog matched it.
void to_preview(ImportDialog* dialog)
{
    press(dialog->next_button);
    press(dialog->next_button);
    QCOMPARE(dialog->steps->currentIndex(), 2);
}

// Through the menu: the file dialog gets `path`, the import dialog `drive`;
// returns the box shown at the end.
std::shared_ptr<SeenBox> import_through_menu(MainWindow& window, const QString& path,
                                             std::function<void(ImportDialog*)> drive)
{
    answer_file_dialog(QDir::toNativeSeparators(path));
    const auto shown = answer_import_dialog(std::move(drive));
    done_box = std::make_shared<SeenBox>();
    choose_menu_item(&window, MENU, ITEM);
    return done_box;
}

const ImportPlan::Row& preview_row(ImportDialog* dialog, int row)
{
    return dialog->plan().rows().at(static_cast<std::size_t>(row));
}

// The preview's column with that caption, or -1.
int preview_column(ImportDialog* dialog, const QString& caption)
{
    const QAbstractItemModel* model = dialog->preview_view->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == caption)
            return column;
    }
    return -1;
}

// What the preview shows in a column, row by row.
QStringList preview_texts(ImportDialog* dialog, int column)
{
    QStringList texts;
    const QAbstractItemModel* model = dialog->preview_view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

QString care_file(const QString& child_id)
{
    return QStringLiteral("care_") + child_id + QStringLiteral(".json");
}

// A care file from its marks' member on, where the marks are kept.
QByteArray marks_part(const QByteArray& care)
{
    const int start = care.indexOf("\"cycloplegic_refraction\"");
    return start < 0 ? QByteArray() : care.mid(start);
}

// Every stored key's text of each record, missing ones empty, in file order.
QList<QStringList> record_texts(const QString& child_id)
{
    QList<QStringList> texts;
    for (const Record& record : RecordManager::get_records(child_id)) {
        QStringList fields;
        for (const QString& key : RecordSchema::stored_keys() + QStringList{QStringLiteral("id")})
            fields.append(record.text_or(key.toStdString(), QString()));
        texts.append(fields);
    }
    return texts;
}

const QByteArray TWO_XIAOHONG = R"json([
  {
    "id": "20240101080000",
    "name": "小明",
    "gender": "男",
    "birthday": "2016-03-15",
    "note": ""
  },
  {
    "id": "20240101080100",
    "name": "小红",
    "gender": "女",
    "birthday": "2018-07-01",
    "note": ""
  },
  {
    "id": "20240101080200",
    "name": "小红",
    "gender": "女",
    "birthday": "2019-02-01",
    "note": ""
  }
])json";

// The record the GBK CSV's fifth line becomes, as the form stores it.
QByteArray dotted_date_record(const QByteArray& id)
{
    QByteArray text = "  {\n    \"date\": \"2024-12-05\",\n    \"time\": \"\",\n    \"location\": \"\",\n    \"doctor\": \"\",\n"
                      "    \"correction_method\": \"请选择矫正方式\",\n";
    for (const QString& key : RecordSchema::stored_keys().mid(5)) {
        QByteArray value;
        if (key == QLatin1String("sphere_right"))
            value = "0.00";
        else if (key == QLatin1String("sphere_left"))
            value = "-0.25";
        else if (key == QLatin1String("axl_right"))
            value = "22.90";
        else if (key == QLatin1String("axl_left"))
            value = "22.85";
        text += "    \"" + key.toUtf8() + "\": \"" + value + "\",\n";
    }
    return text + "    \"id\": \"" + id + "\"\n  }";
}

// Presses 取消 on the progress window that reads `label` as soon as it shows;
// the progress goes on moving its bar, and so runs the click.
class ProgressCanceller : public QObject {
public:
    explicit ProgressCanceller(QString label)
        : label_(std::move(label))
    {
        qApp->installEventFilter(this);
    }
    ~ProgressCanceller() override { qApp->removeEventFilter(this); }

    bool cancelled = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* progress = qobject_cast<QProgressDialog*>(watched);
        if (event->type() != QEvent::Show || !progress || progress->labelText() != label_ || cancelled)
            return false;
        QTimer::singleShot(0, progress, [this, progress]() {
            for (QPushButton* button : progress->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("取消")) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    cancelled = true;
                }
            }
        });
        return false;
    }

private:
    const QString label_;
};

} // namespace

class TestImport : public QObject {
    Q_OBJECT

private slots:
    void init() { freeze_clock("2026-12-24 09:30:05"); }
    void cleanup()
    {
        ModalAnswerer::close_all_modals();
        Clock::reset();
    }

    void the_item_follows_the_csv_export()
    {
        RootedDataDir dir;
        MainWindow window;
        const QStringList items = menu_items(&window, MENU);
        QCOMPARE(items.mid(0, 5), (QStringList{QStringLiteral("导出 PDF 报告…"), QStringLiteral("打印报告…"),
                                             QStringLiteral("导出 CSV…"), ITEM, QStringLiteral("-")}));
    }

    // The export followed by an import into an empty data folder gives the
    // same children and records, every field's text the same, ids kept.
    void own_export_round_trip()
    {
        QTemporaryDir files;
        const QString csv = files.filePath(QStringLiteral("导出.csv"));
        QByteArray registry;
        QMap<QString, QList<QStringList>> records;
        {
            RootedDataDir source;
            write_export_fixture();
            // Texts the export has to guard or quote, one more child's worth.
            const Child child = ChildManager::add_child(QStringLiteral("'=张"), QStringLiteral("女"), QString(),
                                                        QStringLiteral("多行\r\n备注, \"引号\""));
            Record awkward;
            const QStringList texts = {QStringLiteral("2024-02-03"), QStringLiteral("07:05"), QStringLiteral("'=1+1"),
                                       QStringLiteral("'abc"), QStringLiteral("不是选项"), QStringLiteral(" 4.8 "),
                                       QStringLiteral("=\"007\""), QStringLiteral("-"), QStringLiteral("+0.50"),
                                       QStringLiteral("@x"), QStringLiteral("\t制表")};
            for (int i = 0; i < RecordSchema::stored_keys().size(); ++i)
                awkward.set(RecordSchema::stored_keys()[i].toStdString(), texts.value(i, QStringLiteral("1.50")));
            RecordManager::add_record(child.text_or("id", QString()), awkward);
            write_file(csv, CsvTable::to_bytes(ChildRecords::read(QString())));
            registry = read_data_file(QStringLiteral("children.json"));
            for (const Child& each : ChildManager::get_children())
                records.insert(each.text_or("id", QString()), record_texts(each.text_or("id", QString())));
        }
        RootedDataDir target;
        MainWindow window;
        window.show();
        const auto box = import_through_menu(window, csv, [](ImportDialog* dialog) {
            QVERIFY(dialog->file_label->text().contains(QStringLiteral("编码：UTF-8（带 BOM）")));
            to_preview(dialog);
            QCOMPARE(dialog->counts_label->text(), QStringLiteral("新记录 4 条，重复 0 条（不导入），跳过 0 条（日期认不出）"));
            confirm_import(dialog);
        });
        QCOMPARE(box->title, QStringLiteral("成功"));
        QVERIFY2(box->text.startsWith(QStringLiteral("导入完成\n\n新增 4 条记录，新建了孩子：小明、王,\"小红\"、'=张。")),
                 qPrintable(box->text));
        QCOMPARE(read_data_file(QStringLiteral("children.json")), registry);
        for (auto it = records.begin(); it != records.end(); ++it) {
            const QList<QStringList> imported = record_texts(it.key());
            QCOMPARE(imported.size(), it.value().size());
            for (int i = 0; i < imported.size(); ++i)
                QCOMPARE(imported[i].join(QLatin1Char('|')), it.value()[i].join(QLatin1Char('|')));
        }
    }

    // A record saved without a 矫正方式 (an older file, or one edited by
    // hand) is exported with an empty cell; that is its stored text, not a
    // wrong choice, so the preview marks nothing and the text comes back.
    void an_empty_choice_in_the_export_is_no_problem()
    {
        QTemporaryDir files;
        const QString csv = files.filePath(QStringLiteral("导出.csv"));
        QString child_id;
        {
            RootedDataDir source;
            child_id = ChildManager::add_child(QStringLiteral("小明"), QStringLiteral("男"), QStringLiteral("2016-03-15"),
                                               QString())
                           .text_or("id", QString());
            Record record;
            record.set("date", QStringLiteral("2024-05-10"));
            record.set("sphere_right", QStringLiteral("-1.50"));
            RecordManager::add_record(child_id, record);
            write_file(csv, CsvTable::to_bytes(ChildRecords::read(QString())));
        }
        RootedDataDir target;
        MainWindow window;
        window.show();
        const auto box = import_through_menu(window, csv, [](ImportDialog* dialog) {
            to_preview(dialog);
            QCOMPARE(preview_row(dialog, 0).problems.keys(), QStringList());
            const int column = preview_column(dialog, QStringLiteral("矫正方式"));
            QVERIFY(column >= 0);
            const QModelIndex cell = dialog->preview_view->model()->index(0, column);
            QVERIFY(!cell.data(Qt::BackgroundRole).isValid());
            QCOMPARE(cell.data(Qt::ToolTipRole).toString(), QString());
            confirm_import(dialog);
        });
        QCOMPARE(box->title, QStringLiteral("成功"));
        const std::vector<Record> records = RecordManager::get_records(child_id);
        QCOMPARE(records.size(), std::size_t{1});
        QCOMPARE(records.front().text_or("correction_method", QStringLiteral("(missing)")), QString());
        QCOMPARE(records.front().text_or("sphere_right", QString()), QStringLiteral("-1.50"));
    }

    // The export's 散瞳验光 column comes back as the marks in the care files,
    // under the records' kept ids and in their order: a mark part the same
    // byte for byte. Treatments are not in the sheet; a child whose rows
    // are all 未记录 gets no care file.
    void marks_come_back_with_the_export()
    {
        QTemporaryDir files;
        const QString csv = files.filePath(QStringLiteral("导出.csv"));
        QString unmarked_id;
        QByteArray xiaoming_care;
        QByteArray xiaohong_care;
        {
            RootedDataDir source;
            write_export_fixture();
            Treatment drops;
            drops.set_kind(QStringLiteral("低浓度阿托品"));
            drops.set_detail(QStringLiteral("0.01%"));
            drops.set_start(QStringLiteral("2024-01-05"));
            CareManager::add_treatment(XIAOMING_ID, drops);
            CareManager::set_mark(XIAOMING_ID, QStringLiteral("20240902101600"), Cycloplegia::no);
            CareManager::set_mark(XIAOMING_ID, QStringLiteral("20240105093500"), Cycloplegia::yes);
            CareManager::set_mark(XIAOHONG_ID, QStringLiteral("20240301080500"), Cycloplegia::yes);
            // A child with a treatment and no marked exam.
            unmarked_id = ChildManager::add_child(QStringLiteral("小刚"), QStringLiteral("男"), QString(), QString()).id();
            Record exam;
            exam.set("date", QStringLiteral("2024-04-01"));
            RecordManager::add_record(unmarked_id, exam);
            CareManager::add_treatment(unmarked_id, drops);
            write_file(csv, CsvTable::to_bytes(ChildRecords::read(QString())));
            xiaoming_care = read_data_file(care_file(XIAOMING_ID));
            xiaohong_care = read_data_file(care_file(XIAOHONG_ID));
        }
        RootedDataDir target;
        MainWindow window;
        window.show();
        const auto box = import_through_menu(window, csv, [](ImportDialog* dialog) {
            QCOMPARE(dialog->mapping_hint->text(), QString());
            to_preview(dialog);
            const int marks = preview_column(dialog, QStringLiteral("散瞳验光"));
            QVERIFY(marks >= 0);
            QCOMPARE(preview_column(dialog, QStringLiteral("记录编号")), marks + 1);
            QCOMPARE(preview_texts(dialog, marks), (QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("是"),
                                                                 QStringLiteral("未记录")}));
            confirm_import(dialog);
        });
        QCOMPARE(box->title, QStringLiteral("成功"));
        QCOMPARE(read_data_file(care_file(XIAOMING_ID)), on_disk(R"({
  "treatments": [],
  "cycloplegic_refraction": {
    "20240902101600": "否",
    "20240105093500": "是"
  }
})"));
        QCOMPARE(marks_part(read_data_file(care_file(XIAOMING_ID))), marks_part(xiaoming_care));
        QCOMPARE(marks_part(read_data_file(care_file(XIAOHONG_ID))), marks_part(xiaohong_care));
        QVERIFY(!marks_part(xiaohong_care).isEmpty());
        QVERIFY(!QFileInfo::exists(target.data() + QLatin1Char('/') + care_file(unmarked_id)));
        QCOMPARE(CareManager::get_care(XIAOMING_ID).mark(QStringLiteral("20240105093500")), Cycloplegia::yes);
    }

    // A child's care file there already keeps its treatment, its marks and
    // a member the program does not know; the new records' marks join it.
    // A duplicate row changes no mark, and a cell that is no mark is shown
    // as a problem and leaves its record 未记录.
    void marks_join_a_care_file_there()
    {
        RootedDataDir dir;
        write_data_file(QStringLiteral("children.json"), TWO_XIAOHONG);
        write_data_file(QStringLiteral("records_20240101080000.json"),
                        records_file({form_record({{"date", QStringLiteral("2024-05-10")},
                                                   {"sphere_right", QStringLiteral("-1.00")},
                                                   {"id", QStringLiteral("20240101090000")}})}));
        const QByteArray care_before = on_disk(R"({
  "treatments": [
    {
      "id": "t1",
      "kind": "低浓度阿托品",
      "detail": "0.01%",
      "eyes": "双眼",
      "start": "2024-01-01",
      "end": "",
      "note": ""
    }
  ],
  "cycloplegic_refraction": {
    "20240101090000": "否"
  },
  "clinic": "市眼科医院"
})");
        write_data_file(care_file(QStringLiteral("20240101080000")), care_before);
        QTemporaryDir files;
        const QString csv = files.filePath(QStringLiteral("散瞳.csv"));
        write_file(csv, "姓名,日期,OD SPH,散瞳\n"
                        "小明,2024-05-10,-1.00,是\n"
                        "小明,2024-06-10,-1.25,是\n"
                        "小明,2024-07-10,-1.50,N\n"
                        "小明,2024-08-10,-1.75,未记录\n"
                        "小明,2024-09-10,-2.00,\n"
                        "小明,2024-10-10,-2.25,散了\n"
                        "小明,2024-11-10,-2.50,yes\n"
                        "小明,2024-12-10,-2.75,否\n"
                        "小明,2025-01-10,-3.00, Ｙ \n");
        MainWindow window;
        window.show();
        const auto box = import_through_menu(window, csv, [](ImportDialog* dialog) {
            QCOMPARE(dialog->mapping_hint->text(), QString());
            to_preview(dialog);
            QCOMPARE(dialog->counts_label->text(), QStringLiteral("新记录 8 条，重复 1 条（不导入），跳过 0 条（日期认不出）"));
            const int marks = preview_column(dialog, QStringLiteral("散瞳验光"));
            QVERIFY(marks >= 0);
            QCOMPARE(preview_texts(dialog, marks),
                     (QStringList{QStringLiteral("是"), QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("未记录"),
                                  QStringLiteral("未记录"), QStringLiteral("未记录"), QStringLiteral("是"),
                                  QStringLiteral("否"), QStringLiteral("是")}));
            QTableView* view = dialog->preview_view;
            const QModelIndex bad = view->model()->index(5, marks);
            QCOMPARE(bad.data(Qt::ToolTipRole).toString(),
                     QStringLiteral("“散了” 不是能识别的散瞳验光标记（是、否、未记录），按未记录导入"));
            view->scrollTo(bad);
            const QImage picture = view->viewport()->grab().toImage();
            const QRect cell = view->visualRect(bad);
            QCOMPARE(picture.pixelColor(cell.left() + 3, cell.center().y()), QColor(0xFD, 0xE2, 0xE2));
            const QRect good = view->visualRect(view->model()->index(4, marks));
            QVERIFY(picture.pixelColor(good.left() + 3, good.center().y()) != QColor(0xFD, 0xE2, 0xE2));
            confirm_import(dialog);
        });
        QCOMPARE(box->title, QStringLiteral("成功"));
        // The sheet's last row is the newest record and takes the bare stamp.
        QByteArray expected = care_before;
        expected.replace(on_disk("\"20240101090000\": \"否\"\n"),
                         on_disk("\"20240101090000\": \"否\",\n    \"" + MOMENT.toUtf8() + "\": \"是\",\n    \""
                                 + MOMENT.toUtf8() + "-2\": \"否\",\n    \"" + MOMENT.toUtf8() + "-3\": \"是\",\n    \""
                                 + MOMENT.toUtf8() + "-7\": \"否\",\n    \"" + MOMENT.toUtf8() + "-8\": \"是\"\n"));
        QCOMPARE(read_data_file(care_file(QStringLiteral("20240101080000"))), expected);
        QCOMPARE(record_texts(QStringLiteral("20240101080000")).size(), 9);
        QCOMPARE(read_file(dir.root() + QStringLiteral("/Kelvaro备份-20261224-093005-导入前/care_20240101080000.json")),
                 care_before);
    }

    // The care files there are stay as they are, and a new child never takes
    // the id of a stray one, which would hand it someone else's treatments.
    void care_files_stay_and_no_new_child_takes_a_stray_ones_id()
    {
        QTemporaryDir files;
        const QString csv = files.filePath(QStringLiteral("导出.csv"));
        {
            RootedDataDir source;
            write_export_fixture();
            write_file(csv, CsvTable::to_bytes(ChildRecords::read(QString())));
        }
        RootedDataDir target;
        const QByteArray stray = "{\"treatments\": [{\"id\": \"t1\", \"kind\": \"其他\"}]}";
        write_data_file(QStringLiteral("care_") + XIAOMING_ID + QStringLiteral(".json"), stray);
        MainWindow window;
        window.show();
        const auto box = import_through_menu(window, csv, [](ImportDialog* dialog) {
            to_preview(dialog);
            confirm_import(dialog);
        });
        QCOMPARE(box->title, QStringLiteral("成功"));
        QStringList ids;
        for (const Child& child : ChildManager::get_children())
            ids << child.text_or("id", QString());
        QCOMPARE(ids.size(), 2);
        QVERIFY2(!ids.contains(XIAOMING_ID), qPrintable(ids.join(QLatin1Char(' '))));
        QVERIFY(ids.contains(XIAOHONG_ID));
        QCOMPARE(read_data_file(QStringLiteral("care_") + XIAOMING_ID + QStringLiteral(".json")), stray);
    }

    // LibreOffice's GBK CSV into a folder where two children share a name:
    // the parent is asked which one, and the rows land in that child's file.
    void gbk_csv_with_a_shared_name()
    {
        RootedDataDir dir;
        write_data_file(QStringLiteral("children.json"), TWO_XIAOHONG);
        MainWindow window;
        window.show();
        const auto box = import_through_menu(window, FIXTURES + QStringLiteral("/exam_sheet_gbk.csv"), [](ImportDialog* dialog) {
            QVERIFY(dialog->file_label->text().contains(QStringLiteral("编码：GB18030（GBK）")));
            QStringList targets;
            for (int column = 0; column < dialog->mapping_table->rowCount(); ++column)
                targets.append(target_combo(dialog, column)->currentText());
            QCOMPARE(targets, (QStringList{QStringLiteral("孩子姓名"), QStringLiteral("检查日期"), QStringLiteral("检查时间"),
                                           QStringLiteral("球镜 (S) 右眼"), QStringLiteral("球镜 (S) 左眼"),
                                           QStringLiteral("柱镜 (C) 右眼"), QStringLiteral("柱镜 (C) 左眼"),
                                           QStringLiteral("轴位 (A) 右眼"), QStringLiteral("眼轴长(AXL) 右眼"),
                                           QStringLiteral("眼轴长(AXL) 左眼"), QStringLiteral("裸眼远视力 右眼"),
                                           QStringLiteral("裸眼远视力 左眼"), QStringLiteral("检查地点"), QStringLiteral("备注")}));
            press(dialog->next_button);
            QCOMPARE(child_combo(dialog, 0)->currentText(), QStringLiteral("小明"));
            QCOMPARE(child_combo(dialog, 1)->currentText(), QStringLiteral("请选择…"));
            QVERIFY(dialog->children_hint->text().contains(QStringLiteral("“小红”：有 2 个孩子叫这个名字，请选择是哪一个")));
            QVERIFY(!dialog->next_button->isEnabled());
            pick(child_combo(dialog, 1), QStringLiteral("小红（2019-02-01）"));
            press(dialog->next_button);
            QCOMPARE(dialog->counts_label->text(), QStringLiteral("新记录 5 条，重复 0 条（不导入），跳过 1 条（日期认不出）"));
            QCOMPARE(preview_row(dialog, 5).status, ImportPlan::Status::skipped);
            QCOMPARE(preview_row(dialog, 4).problems.value(QStringLiteral("naked_right")),
                     QStringLiteral("“看不清” 不是数字，按原样保存，和在表单里输入的一样"));
            confirm_import(dialog);
        });
        QCOMPARE(box->title, QStringLiteral("成功"));
        QCOMPARE(box->text, QStringLiteral("导入完成\n\n新增 5 条记录。\n\n导入前的数据已备份到：\n")
                                + QDir::toNativeSeparators(dir.root() + QStringLiteral("/Kelvaro备份-20261224-093005-导入前")));
        QCOMPARE(read_data_file(QStringLiteral("children.json")), TWO_XIAOHONG);
        QVERIFY(!QFileInfo::exists(dir.data() + QStringLiteral("/records_20240101080100.json")));
        // The sheet's last row is the newest entry, as the form would have added them.
        const QByteArray second = read_data_file(QStringLiteral("records_20240101080200.json"));
        QVERIFY(second.contains(on_disk(",\n" + dotted_date_record(MOMENT.toUtf8() + "-2") + ",\n")));
        const QList<QStringList> xiaohong = record_texts(QStringLiteral("20240101080200"));
        QCOMPARE(xiaohong.size(), 3);
        QCOMPARE(xiaohong[0].mid(0, 2), (QStringList{QStringLiteral("2025-01-10"), QString()}));
        QCOMPARE(xiaohong[0].value(5), QStringLiteral("看不清"));
        QCOMPARE(xiaohong[0].value(34), QStringLiteral("散瞳后复查\n医生说下次三个月后"));
        QCOMPARE(xiaohong[0].value(35), MOMENT);
        QCOMPARE(xiaohong[2].mid(0, 3), (QStringList{QStringLiteral("2024-06-01"), QStringLiteral("14:05"), QStringLiteral("社区医院, 二楼")}));
        QCOMPARE(xiaohong[2].value(35), MOMENT + QStringLiteral("-3"));
        const QList<QStringList> xiaoming = record_texts(QStringLiteral("20240101080000"));
        QCOMPARE(xiaoming.size(), 2);
        QCOMPARE(xiaoming[1].mid(0, 3), (QStringList{QStringLiteral("2024-05-10"), QStringLiteral("09:30"), QStringLiteral("市眼科医院")}));
        QCOMPARE(xiaoming[1].mid(5, 6), (QStringList{QStringLiteral("4.8"), QStringLiteral("5.0"), QString(), QString(),
                                                   QStringLiteral("-1.50"), QStringLiteral("-1.25")}));
        // The backup beside the data holds the data as it was; nothing is left staged.
        QCOMPARE(dir.folders_beside_data(), QStringList{QStringLiteral("Kelvaro备份-20261224-093005-导入前")});
        QCOMPARE(read_file(dir.root() + QStringLiteral("/Kelvaro备份-20261224-093005-导入前/children.json")), TWO_XIAOHONG);
    }

    void xlsx_sheet_without_names_data()
    {
        QTest::addColumn<bool>("new_child");
        QTest::newRow("for the child chosen in the window") << false;
        QTest::newRow("for a new child entered in the dialog") << true;
    }

    void xlsx_sheet_without_names()
    {
        QFETCH(bool, new_child);
        RootedDataDir dir;
        write_data_file(QStringLiteral("children.json"), TWO_XIAOHONG);
        MainWindow window;
        window.show();
        const auto box = import_through_menu(window, FIXTURES + QStringLiteral("/exam_sheet.xlsx"), [new_child](ImportDialog* dialog) {
            QVERIFY(dialog->sheet_combo->isVisible());
            pick(dialog->sheet_combo, QStringLiteral("小明复查"));
            QTest::keyClick(dialog->sheet_combo, Qt::Key_Return);
            QTRY_COMPARE(dialog->mapping_table->rowCount(), 3);
            QCOMPARE(target_combo(dialog, 1)->currentText(), QStringLiteral("球镜 (S) 右眼"));
            press(dialog->next_button);
            QCOMPARE(dialog->children_table->rowCount(), 1);
            QCOMPARE(dialog->children_table->item(0, 0)->text(), QStringLiteral("（文件中没有孩子姓名）"));
            // The analysis tab's child, the first one, at first.
            QCOMPARE(child_combo(dialog, 0)->currentText(), QStringLiteral("小明"));
            if (new_child) {
                pick(child_combo(dialog, 0), QStringLiteral("新建孩子"));
                QVERIFY(!dialog->next_button->isEnabled());
                auto* name = qobject_cast<QLineEdit*>(dialog->children_table->cellWidget(0, ImportDialog::NAME_COLUMN));
                type_text(name, QStringLiteral("小刚"));
                pick(qobject_cast<QComboBox*>(dialog->children_table->cellWidget(0, ImportDialog::GENDER_COLUMN)), QStringLiteral("男"));
                type_text(qobject_cast<QLineEdit*>(dialog->children_table->cellWidget(0, ImportDialog::BIRTHDAY_COLUMN)),
                          QStringLiteral("2017年9月1日"));
            }
            press(dialog->next_button);
            QCOMPARE(dialog->counts_label->text(), QStringLiteral("新记录 2 条，重复 0 条（不导入），跳过 0 条（日期认不出）"));
            confirm_import(dialog);
        });
        QCOMPARE(box->title, QStringLiteral("成功"));
        const QString child_id = new_child ? MOMENT : QStringLiteral("20240101080000");
        const QList<QStringList> records = record_texts(child_id);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].mid(0, 2), (QStringList{QStringLiteral("2025-03-01"), QString()}));
        QCOMPARE(records[0].mid(9, 2), (QStringList{QStringLiteral("-2.50"), QString()}));
        // 45500, typed as a bare number, is Excel's serial date.
        QCOMPARE(records[1].value(0), QStringLiteral("2024-07-27"));
        QCOMPARE(records[1].mid(9, 2), (QStringList{QStringLiteral("-2.25"), QStringLiteral("-2.00")}));
        if (new_child) {
            const std::vector<Child> children = ChildManager::get_children();
            QCOMPARE(children.size(), std::size_t(4));
            QCOMPARE(ChildManager::file_bytes({children.back()}),
                     ChildManager::file_bytes({ChildManager::make(MOMENT, QStringLiteral("小刚"), QStringLiteral("男"),
                                                                  QStringLiteral("2017-09-01"), QString())}));
        } else {
            QCOMPARE(read_data_file(QStringLiteral("children.json")), TWO_XIAOHONG);
        }
    }

    void duplicates_data()
    {
        QTest::addColumn<bool>("change_values");
        QTest::addColumn<QString>("counts");
        QTest::newRow("the same values") << false << QStringLiteral("新记录 0 条，重复 3 条（不导入），跳过 0 条（日期认不出）");
        QTest::newRow("the same ids, values changed") << true << QStringLiteral("新记录 0 条，重复 3 条（不导入），跳过 0 条（日期认不出）");
    }

    // The export brought back into the folder it came from: every row is a
    // record already there, by its values or by its id; nothing is written.
    void duplicates()
    {
        QFETCH(bool, change_values);
        QFETCH(QString, counts);
        RootedDataDir dir;
        write_export_fixture();
        QTemporaryDir files;
        const QString csv = files.filePath(QStringLiteral("导出.csv"));
        QByteArray bytes = CsvTable::to_bytes(ChildRecords::read(QString()));
        if (change_values)
            bytes.replace(",-1.25,+0.50,", ",-2.25,+1.50,");
        write_file(csv, bytes);
        const QMap<QString, QByteArray> before = folder_snapshot(dir.root());
        MainWindow window;
        window.show();
        answer_file_dialog(QDir::toNativeSeparators(csv));
        const auto shown = answer_import_dialog([counts](ImportDialog* dialog) {
            to_preview(dialog);
            QCOMPARE(dialog->counts_label->text(), counts);
            QCOMPARE(preview_row(dialog, 0).status, ImportPlan::Status::duplicate);
            QVERIFY(!dialog->import_button->isEnabled());
        });
        choose_menu_item(&window, MENU, ITEM);
        QVERIFY(*shown);
        QCOMPARE(folder_snapshot(dir.root()), before);
    }

    // A row equal to an earlier row of the same sheet is a duplicate too.
    void a_row_twice_in_the_sheet()
    {
        RootedDataDir dir;
        write_data_file(QStringLiteral("children.json"), TWO_XIAOHONG);
        QTemporaryDir files;
        const QString csv = files.filePath(QStringLiteral("两行.csv"));
        write_file(csv, "姓名,日期,OD SPH\n小明,2024-05-10,-1.00\n小明,2024/5/10,-1.00\n小明,2024-05-10,-1.25\n");
        MainWindow window;
        window.show();
        const auto box = import_through_menu(window, csv, [](ImportDialog* dialog) {
            to_preview(dialog);
            QCOMPARE(dialog->counts_label->text(), QStringLiteral("新记录 2 条，重复 1 条（不导入），跳过 0 条（日期认不出）"));
            QCOMPARE(preview_row(dialog, 1).status, ImportPlan::Status::duplicate);
            confirm_import(dialog);
        });
        QCOMPARE(box->title, QStringLiteral("成功"));
        QCOMPARE(record_texts(QStringLiteral("20240101080000")).size(), 2);
    }

    // Columns the table does not know are chosen by the parent, or left out.
    void the_mapping_step()
    {
        RootedDataDir dir;
        write_data_file(QStringLiteral("children.json"), TWO_XIAOHONG);
        QTemporaryDir files;
        const QString csv = files.filePath(QStringLiteral("诊所.csv"));
        write_file(csv, "姓名,就诊日,左眼近视,视力表\n小明,2024-05-10,-1.75,对数\n");
        MainWindow window;
        window.show();
        const auto box = import_through_menu(window, csv, [](ImportDialog* dialog) {
            QCOMPARE(target_combo(dialog, 1)->currentText(), QStringLiteral("不导入"));
            QCOMPARE(target_combo(dialog, 2)->currentText(), QStringLiteral("不导入"));
            QVERIFY(dialog->mapping_hint->text().contains(QStringLiteral("请为“检查日期”选一列")));
            QVERIFY(!dialog->next_button->isEnabled());
            pick(target_combo(dialog, 1), QStringLiteral("检查日期"));
            pick(target_combo(dialog, 2), QStringLiteral("球镜 (S) 左眼"));
            QCOMPARE(dialog->mapping_hint->text(), QStringLiteral("不导入的列：D"));
            // A field given two columns is refused until one is taken back.
            pick(target_combo(dialog, 3), QStringLiteral("球镜 (S) 左眼"));
            QVERIFY(dialog->mapping_hint->text().contains(QStringLiteral("这几项选了不止一列，请只留一列：球镜 (S) 左眼")));
            QVERIFY(!dialog->next_button->isEnabled());
            pick(target_combo(dialog, 3), QStringLiteral("不导入"));
            to_preview(dialog);
            confirm_import(dialog);
        });
        QCOMPARE(box->title, QStringLiteral("成功"));
        const QList<QStringList> records = record_texts(QStringLiteral("20240101080000"));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].value(0), QStringLiteral("2024-05-10"));
        QCOMPARE(records[0].value(10), QStringLiteral("-1.75"));
        QVERIFY(!records[0].contains(QStringLiteral("对数")));
    }

    // An unreadable date skips its row; typed again in the preview, it comes in.
    void a_bad_date_corrected_in_the_preview()
    {
        RootedDataDir dir;
        write_data_file(QStringLiteral("children.json"), TWO_XIAOHONG);
        MainWindow window;
        window.show();
        const auto box = import_through_menu(window, FIXTURES + QStringLiteral("/exam_sheet_gbk.csv"), [](ImportDialog* dialog) {
            press(dialog->next_button);
            pick(child_combo(dialog, 1), QStringLiteral("小红（2018-07-01）"));
            press(dialog->next_button);
            QTableView* view = dialog->preview_view;
            const int date_column = ImportPreviewModel::FIRST_FIELD_COLUMN;
            const QModelIndex bad = view->model()->index(5, date_column);
            QCOMPARE(bad.data().toString(), QStringLiteral("明天"));
            QCOMPARE(view->model()->index(5, 0).data().toString(), QStringLiteral("跳过"));
            // The cell is tinted where the parent looks.
            view->scrollTo(bad);
            const QRect cell = view->visualRect(bad);
            const QImage picture = view->viewport()->grab().toImage();
            QCOMPARE(picture.pixelColor(cell.left() + 3, cell.center().y()), QColor(0xFD, 0xE2, 0xE2));
            const QModelIndex good = view->model()->index(4, date_column);
            const QRect good_cell = view->visualRect(good);
            QVERIFY(picture.pixelColor(good_cell.left() + 3, good_cell.center().y()) != QColor(0xFD, 0xE2, 0xE2));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::keyClick(view, Qt::Key_F2);
            auto* editor = view->viewport()->findChild<QLineEdit*>();
            QVERIFY(editor);
            retype(editor, QStringLiteral("2025.2.1"));
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(dialog->counts_label->text(), QStringLiteral("新记录 6 条，重复 0 条（不导入），跳过 0 条（日期认不出）"));
            QCOMPARE(view->model()->index(5, date_column).data().toString(), QStringLiteral("2025-02-01"));
            confirm_import(dialog);
        });
        QCOMPARE(box->title, QStringLiteral("成功"));
        const QList<QStringList> records = record_texts(QStringLiteral("20240101080000"));
        QCOMPARE(records.size(), 3);
        QCOMPARE(records[0].mid(0, 1), QStringList{QStringLiteral("2025-02-01")});
        QCOMPARE(records[0].value(9), QStringLiteral("-2.00"));
    }

    void cancel_writes_nothing_data()
    {
        QTest::addColumn<bool>("at_the_end");
        QTest::newRow("while the preview is worked out") << false;
        QTest::newRow("while the new data is put together") << true;
    }

    // A sheet of more than 500 rows shows a progress bar; 取消 on it writes
    // nothing at all, neither in the data folder nor beside it.
    void cancel_writes_nothing()
    {
        QFETCH(bool, at_the_end);
        RootedDataDir dir;
        write_data_file(QStringLiteral("children.json"), TWO_XIAOHONG);
        QTemporaryDir files;
        const QString csv = files.filePath(QStringLiteral("长.csv"));
        // Every row marked, and 小明's care file there: it stays as it is.
        write_data_file(care_file(QStringLiteral("20240101080000")),
                        "{\"treatments\": [], \"cycloplegic_refraction\": {\"r1\": \"是\"}}");
        QByteArray long_sheet = "孩子姓名,检查日期,右眼球镜,左眼球镜,散瞳验光\n";
        for (int row = 0; row < 3000; ++row)
            long_sheet += "小明," + QDate(1990, 1, 1).addDays(row).toString(Qt::ISODate).toUtf8() + ",-1.25,-"
                + QByteArray::number(row) + (row % 2 ? ",是\n" : ",否\n");
        write_file(csv, long_sheet);
        const QMap<QString, QByteArray> before = folder_snapshot(dir.root());
        MainWindow window;
        window.show();
        // The progress window is pressed 取消 on as soon as it shows, when it
        // is the one with `label`; the others run to their end.
        const QString label = at_the_end ? QStringLiteral("正在准备导入的数据……") : QStringLiteral("正在整理 3000 行记录……");
        ProgressCanceller canceller(label);
        answer_file_dialog(QDir::toNativeSeparators(csv));
        const auto shown = answer_import_dialog([at_the_end](ImportDialog* dialog) {
            press(dialog->next_button);
            press(dialog->next_button);
            if (!at_the_end) {
                QCOMPARE(dialog->steps->currentIndex(), 1);
                return;
            }
            QCOMPARE(dialog->counts_label->text(), QStringLiteral("新记录 3000 条，重复 0 条（不导入），跳过 0 条（日期认不出）"));
            ModalAnswerer::answer_box(QMessageBox::Yes);
            press(dialog->import_button);
        });
        choose_menu_item(&window, MENU, ITEM);
        QVERIFY(*shown);
        QVERIFY(canceller.cancelled);
        QCOMPARE(folder_snapshot(dir.root()), before);
    }

    // A record saved elsewhere while the dialog was open is never thrown
    // away under data made from the files as they were.
    void a_change_meanwhile_is_not_overwritten()
    {
        RootedDataDir dir;
        write_data_file(QStringLiteral("children.json"), TWO_XIAOHONG);
        const QByteArray saved_elsewhere =
            records_file({QStringLiteral("  {\n    \"date\": \"2024-01-01\",\n    \"id\": \"20240101090000\"\n  }")});
        MainWindow window;
        window.show();
        const auto box = import_through_menu(window, FIXTURES + QStringLiteral("/exam_sheet_gbk.csv"), [&saved_elsewhere](ImportDialog* dialog) {
            press(dialog->next_button);
            pick(child_combo(dialog, 1), QStringLiteral("小红（2018-07-01）"));
            press(dialog->next_button);
            write_data_file(QStringLiteral("records_20240101080000.json"), saved_elsewhere);
            confirm_import(dialog);
        });
        QCOMPARE(box->title, QStringLiteral("错误"));
        QVERIFY2(box->text.contains(QStringLiteral("没有导入任何数据：数据文件 “%1” 在导入期间被改动过")
                                        .arg(QDir::toNativeSeparators(dir.data() + QStringLiteral("/records_20240101080000.json")))),
                 qPrintable(box->text));
        QCOMPARE(read_data_file(QStringLiteral("records_20240101080000.json")), saved_elsewhere);
        QCOMPARE(read_data_file(QStringLiteral("children.json")), TWO_XIAOHONG);
        QVERIFY(!QFileInfo::exists(dir.data() + QStringLiteral("/records_20240101080100.json")));
        QCOMPARE(dir.folders_beside_data(), QStringList());
    }

    void errors_name_the_file_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty") << "空.csv" << QByteArray() << "是空的，没有可以导入的内容";
        QTest::newRow("encrypted") << "加密.xlsx" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12) << "是加了密码的工作簿";
        QTest::newRow("not a workbook") << "坏.xlsx" << QByteArray("PK\x03\x04garbage") << "已损坏";
        QTest::newRow("open quote") << "断.csv" << QByteArray("日期,备注\n2024-05-10,\"没有结束\n") << "第 2 行，第 2 列的引号没有结束";
        QTest::newRow("not text") << "图.csv" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "含有 NUL 字节";
        // Made 65 MB long without being written (a sparse file).
        QTest::newRow("oversized") << "大.csv" << QByteArray() << "有 65 MB，超过了导入能处理的 64 MB";
    }

    void errors_name_the_file()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        RootedDataDir dir;
        QTemporaryDir files;
        const QString path = files.filePath(name);
        write_file(path, bytes);
        if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("oversized"))
            QVERIFY(QFile::resize(path, 65LL * 1024 * 1024));
        const QMap<QString, QByteArray> before = folder_snapshot(dir.root());
        MainWindow window;
        window.show();
        answer_file_dialog(QDir::toNativeSeparators(path));
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, MENU, ITEM);
        QCOMPARE(box->title, QStringLiteral("错误"));
        QVERIFY2(box->text.startsWith(QStringLiteral("没有导入任何数据：\n")), qPrintable(box->text));
        QVERIFY2(box->text.contains(QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path))), qPrintable(box->text));
        QVERIFY2(box->text.contains(said), qPrintable(box->text));
        QCOMPARE(folder_snapshot(dir.root()), before);
    }

#ifdef KELVARO_IMPORT_SWAP_RUN
    // The swap killed before each of its renames in turn, then the next
    // start: the data folder holds the data from before the import or the
    // imported data, byte for byte, and the box says which.
    void killed_during_the_swap()
    {
        QTemporaryDir files;
        RootedDataDir dir;
        write_export_fixture();
        write_data_file(care_file(XIAOMING_ID), "{\"cycloplegic_refraction\": {\"20240902101600\": \"否\"}}");
        const std::vector<DataFile> before = DataFiles::read_all(dir.data());
        std::vector<DataFile> after = before;
        after.push_back({QStringLiteral("records_20240105093100x.json"), QByteArray("[]")});
        after[0].bytes.replace("戴角膜塑形镜", "导入后");
        after[2].bytes.replace("市眼科医院", "导入的医院");
        // A care file there and one new: both go with the swap.
        after[1].bytes.replace("\"否\"", "\"是\"");
        after.push_back({care_file(XIAOHONG_ID), QByteArray("{\"cycloplegic_refraction\": {\"20240301080500\": \"否\"}}")});
        for (const DataFile& file : after)
            write_file(files.filePath(file.name), file.bytes);
        const QMap<QString, QByteArray> start = folder_snapshot(dir.root());
        bool finished = false;
        int kills = 0;
        for (int step = 1; !finished && step < 200; ++step) {
            QDir(dir.root()).removeRecursively();
            QDir().mkpath(dir.root());
            for (auto it = start.begin(); it != start.end(); ++it) {
                if (it.key().endsWith(QLatin1Char('/')))
                    QDir(dir.root()).mkpath(it.key());
                else
                    write_file(dir.root() + QLatin1Char('/') + it.key(), it.value());
            }
            QProcess swap;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KELVARO_KILL_ON_RENAME));
            environment.insert(QStringLiteral("KELVARO_KILL_BELOW"), dir.root());
            environment.insert(QStringLiteral("KELVARO_KILL_AT_RENAME"), QString::number(step));
            swap.setProcessEnvironment(environment);
            swap.start(QStringLiteral(KELVARO_IMPORT_SWAP_RUN), {dir.data(), files.path()});
            QVERIFY(swap.waitForFinished(60000));
            finished = swap.exitStatus() == QProcess::NormalExit;
            QString recovered;
            if (finished) {
                QCOMPARE(swap.exitCode(), 0);
            } else {
                ++kills;
                const RestoreRecovery::Result result = RestoreRecovery::finish(dir.data());
                QVERIFY2(result.outcome != RestoreRecovery::Outcome::failed, qPrintable(result.message));
                recovered = result.message;
                if (result.outcome != RestoreRecovery::Outcome::nothing_to_do) {
                    // The start says it was an import, and what the data is now.
                    QVERIFY2(recovered.startsWith(QStringLiteral("上次导入记录时")), qPrintable(recovered));
                    QVERIFY2(recovered.contains(QStringLiteral("把导入做完")) || recovered.contains(QStringLiteral("导入之前")),
                             qPrintable(recovered));
                    for (const QString& folder : dir.folders_beside_data())
                        QVERIFY2(!folder.endsWith(QStringLiteral("-导入暂存")), qPrintable(folder));
                }
            }
            const std::vector<DataFile> now = DataFiles::read_all(dir.data());
            const auto same = [&now](const std::vector<DataFile>& files_of) {
                if (now.size() != files_of.size())
                    return false;
                for (std::size_t i = 0; i < now.size(); ++i) {
                    if (now[i].name != files_of[i].name || now[i].bytes != files_of[i].bytes)
                        return false;
                }
                return true;
            };
            std::vector<DataFile> sorted_after = after;
            std::sort(sorted_after.begin() + 1, sorted_after.end(),
                      [](const DataFile& a, const DataFile& b) { return a.name < b.name; });
            QString names;
            for (const DataFile& file : now)
                names += file.name + QLatin1Char(' ');
            QVERIFY2(same(before) || same(sorted_after),
                     qPrintable(QStringLiteral("step %1: %2; %3").arg(step).arg(names, recovered)));
            QVERIFY(!finished || same(sorted_after));
        }
        QVERIFY(finished);
        QVERIFY(kills > 5);
    }
#endif
};

QTEST_MAIN(TestImport)
#include "test_import.moc"
