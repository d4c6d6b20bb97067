// S4: the history table of one child against a bare table filled directly.
#include "bench_data.h"
#include "fixtures.h"
#include "window_scene.h"

#include "app/main_window.h"
#include "ui/style_sheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int HISTORY_TAB = 3;

const QString BUTTON_SHEET = QStringLiteral(
    "QPushButton { background-color: %1; color: white; padding: 8px 20px; font-size: 16px; "
    "font-weight: bold; border-radius: 6px; min-width: 70px; }");

QString text(const Json& record, const char* key, const QString& missing)
{
    const auto found = record.find(key);
    if (found == record.end())
        return missing;
    return QString::fromStdString(found->get_ref<const std::string&>());
}

QString pair(const Json& record, const char* right, const char* left)
{
    const QString dash = QStringLiteral("-");
    return text(record, right, dash) + QLatin1Char('/') + text(record, left, dash);
}

// The same table as the history tab's, alone in a window with the same theme.
struct FloorTable {
    explicit FloorTable(int records)
        : data(1, records)
    {
        window.setStyleSheet(STYLE_SHEET);
        window.resize(1000, 700);
        table = new QTableWidget(0, 6);
        table->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("时间"),
                                          QStringLiteral("裸眼视力(右/左)"), QStringLiteral("球镜(右/左)"),
                                          QStringLiteral("眼轴(右/左)"), QStringLiteral("操作")});
        table->setColumnWidth(5, 200);
        table->verticalHeader()->setDefaultSectionSize(50);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        window.setCentralWidget(table);
        window.show();
        fill();
        WindowScene::settle();
    }

    QPushButton* button(const QString& caption, const QString& sheet, QWidget* parent) const
    {
        auto* button = new QPushButton(caption, parent);
        button->setMinimumSize(70, 36);
        button->setStyleSheet(sheet);
        return button;
    }

    void fill()
    {
        const Json children = BenchData::parse_file(data.registry_file());
        std::string id;
        for (const Json& child : children) {
            if (child["name"].get_ref<const std::string&>() == name) {
                id = child["id"].get<std::string>();
                break;
            }
        }
        const QString file = QStringLiteral("records_") + QString::fromStdString(id) + QStringLiteral(".json");
        const auto records = std::make_shared<const Json>(BenchData::parse_file(data.file(file)));
        const int rows = static_cast<int>(records->size());
        table->setRowCount(rows);
        for (int row = 0; row < rows; ++row) {
            const Json& record = (*records)[static_cast<std::size_t>(row)];
            table->setItem(row, 0, new QTableWidgetItem(text(record, "date", QString())));
            table->setItem(row, 1, new QTableWidgetItem(text(record, "time", QString())));
            table->setItem(row, 2, new QTableWidgetItem(pair(record, "naked_right", "naked_left")));
            table->setItem(row, 3, new QTableWidgetItem(pair(record, "sphere_right", "sphere_left")));
            table->setItem(row, 4, new QTableWidgetItem(pair(record, "axl_right", "axl_left")));

            // Built in place, so each button takes on the theme once instead
            // of again at every new parent: about half the cost of the row.
            auto* actions = new QWidget(table->viewport());
            auto* layout = new QHBoxLayout(actions);
            layout->setContentsMargins(5, 5, 5, 5);
            layout->setSpacing(10);
            QPushButton* edit = button(QStringLiteral("编辑"), edit_sheet, actions);
            QPushButton* remove = button(QStringLiteral("删除"), delete_sheet, actions);
            const QString record_id = text(record, "id", QString());
            QObject::connect(edit, &QPushButton::clicked, edit, [records, row]() {
                benchmark::DoNotOptimize((*records)[static_cast<std::size_t>(row)]);
            });
            QObject::connect(remove, &QPushButton::clicked, remove, [record_id]() {
                benchmark::DoNotOptimize(record_id);
            });
            layout->addWidget(edit);
            layout->addWidget(remove);
            table->setCellWidget(row, 5, actions);
        }
    }

    BenchData data;
    const std::string name = BenchData::child_name(0).toStdString();
    const QString edit_sheet = BUTTON_SHEET.arg(QStringLiteral("#4A90E2"));
    const QString delete_sheet = BUTTON_SHEET.arg(QStringLiteral("#e74c3c"));
    QMainWindow window;
    QTableWidget* table = nullptr;
};

void history_ours(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    WindowScene& s = Fixtures::get<WindowScene>("history ours " + std::to_string(records), [records] {
        return std::make_shared<WindowScene>(1, records, HISTORY_TAB);
    });
    s.data().activate();
    for (auto _ : state) {
        s.window().load_history();
        WindowScene::delete_replaced();
        state.PauseTiming();
        WindowScene::settle();
        state.ResumeTiming();
    }
}

void history_floor(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    FloorTable& floor = Fixtures::get<FloorTable>("history floor " + std::to_string(records),
                                                  [records] { return std::make_shared<FloorTable>(records); });
    for (auto _ : state) {
        floor.fill();
        WindowScene::delete_replaced();
        state.PauseTiming();
        WindowScene::settle();
        state.ResumeTiming();
    }
}

void add(const char* scenario, int records)
{
    const std::string name = scenario;
    benchmark::RegisterBenchmark((name + "/ours").c_str(), history_ours)->Arg(records)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/floor").c_str(), history_floor)->Arg(records)->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool registered = [] {
    add("S4_history_1x", 1000);
    add("S4_history_10x", 10000);
    return true;
}();

} // namespace
