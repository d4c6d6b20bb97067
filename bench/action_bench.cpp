// A1-A4: what a parent does with heavy data (20 children x 400 records),
// until the page is painted, against the plain window doing the same.
#include "plain_window.h"
#include "timed_action.h"

#include "app/main_window.h"
#include "store/child_manager.h"
#include "store/stored_object_json.h"
#include "store/record_manager.h"

#include <QComboBox>

#include <memory>
#include <string>

namespace {

constexpr int CHILDREN = 20;
constexpr int RECORDS = 400;
constexpr int CHILDREN_TAB = 1;
constexpr int HISTORY_TAB = 3;
constexpr int ANALYSIS_TAB = 4;

std::unique_ptr<WindowScene> scene(WindowScene::Kind kind, int tab)
{
    return std::make_unique<WindowScene>(kind, CHILDREN, RECORDS, tab);
}

// Puts a data file back as it was before the measured change.
struct Restore {
    explicit Restore(QString file)
        : path(std::move(file))
        , bytes(BenchData::read_file(path))
    {
    }
    void operator()() const { BenchData::write_file(path, bytes); }
    QString path;
    QByteArray bytes;
};

Json new_child()
{
    Json child = Json::object();
    child["id"] = "20990101080000";
    child["name"] = "新来的孩子";
    child["gender"] = "女";
    child["birthday"] = "2019-06-01";
    child["note"] = "";
    return child;
}

void switch_child_ours(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::ours, HISTORY_TAB);
    WindowScene& s = *made;
    QComboBox* combo = s.ours().history_child_combo;
    time_until_painted(state, s, [combo] { combo->setCurrentIndex((combo->currentIndex() + 1) % CHILDREN); });
}

void switch_child_floor(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::plain, HISTORY_TAB);
    WindowScene& s = *made;
    int child = 0;
    time_until_painted(state, s, [&s, &child] { s.plain().show_history(child = (child + 1) % CHILDREN); });
}

void add_record_ours(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::ours, HISTORY_TAB);
    WindowScene& s = *made;
    s.ours().history_child_combo->setCurrentIndex(0);
    const Record record = stored_object_of<Record>(BenchData::new_record_fields());
    time_until_painted(
        state, s,
        [&s, &record] {
            RecordManager::add_record(BenchData::child_id(0), record);
            s.ours().load_history();
            s.ours().update_last_record();
        },
        Restore(s.data().records_file(0)));
}

void add_record_floor(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::plain, HISTORY_TAB);
    WindowScene& s = *made;
    s.plain().show_history(0);
    const Json fields = BenchData::new_record_fields();
    time_until_painted(state, s, [&s, &fields] { s.plain().add_record(0, fields); },
                       Restore(s.data().records_file(0)));
}

void add_child_ours(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::ours, CHILDREN_TAB);
    WindowScene& s = *made;
    const Json child = new_child();
    time_until_painted(
        state, s,
        [&s, &child] {
            ChildManager::add_child(QString::fromStdString(child["name"].get<std::string>()),
                                    QString::fromStdString(child["gender"].get<std::string>()),
                                    QString::fromStdString(child["birthday"].get<std::string>()));
            s.ours().load_children();
        },
        Restore(s.data().registry_file()));
}

void add_child_floor(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::plain, CHILDREN_TAB);
    WindowScene& s = *made;
    const Json child = new_child();
    time_until_painted(state, s, [&s, &child] { s.plain().add_child(child); }, Restore(s.data().registry_file()));
}

void measure_ours(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::ours, ANALYSIS_TAB);
    WindowScene& s = *made;
    time_until_painted(state, s, [&s] { s.ours().load_analysis(QStringLiteral("sphere")); });
}

void measure_floor(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::plain, ANALYSIS_TAB);
    WindowScene& s = *made;
    time_until_painted(state, s, [&s] { s.plain().show_analysis(0, "sphere"); });
}

void add(const char* scenario, void (*ours)(benchmark::State&), void (*floor)(benchmark::State&))
{
    const std::string name = scenario;
    benchmark::RegisterBenchmark((name + "/ours").c_str(), ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/floor").c_str(), floor)->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool registered = [] {
    add("A1_switch_child", switch_child_ours, switch_child_floor);
    add("A2_add_record", add_record_ours, add_record_floor);
    add("A3_add_child", add_child_ours, add_child_floor);
    add("A4_measure", measure_ours, measure_floor);
    return true;
}();

} // namespace
