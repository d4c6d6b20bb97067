// Our operations against the floor: the same work done directly with the
// JSON library, a bare table and a bare painter. Run through scripts/bench.sh.
#include "fixtures.h"
#include "ratio_reporter.h"

#include "tabs/table_refill.h"

#include <QApplication>
#include <QEvent>
#include <QFont>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::vector<RatioReporter::Goal> goals()
{
    return {
        {"S1_read", "S1 read: get_records, 1,000 records", 1.35},
        {"S1_read_fields", "S1 read: the summary's 5 fields, 1,000 records", 0},
        {"S2_write", "S2 write: add_record into 1,000 records", 1.45},
        {"S3_refresh_realistic", "S3 refresh: load_children, 5 x 40", 2.0},
        {"S3_refresh_heavy", "S3 refresh: load_children, 20 x 400", 2.0},
        {"S3_refresh_1x", "S3 refresh: load_children, 20 x 100", 0},
        {"S3_refresh_10x", "S3 refresh: load_children, 20 x 1,000", 0},
        {"S3_refresh_10x_children", "S3 refresh: load_children, 200 x 100", 0},
        {"S4_history_1x", "S4 history: load_history, 1,000 records", 1.2},
        {"S4_history_10x", "S4 history: load_history, 10,000 records", 0},
        {"S5_chart", "S5 chart: repaint, 1,000 labels x 2 series", 1.2},
        {"S6_empty_objects", "S6 read: 100,000 objects in one array", 2.0},
        {"S6_many_keys", "S6 read: 40,000 keys in one record", 2.0},
        {"S6_colliding_keys", "S6 read: 80,000 colliding keys", 2.0},
        {"A1_switch_child", "A1 20 x 400: another child in history", 1.5},
        {"A2_add_record", "A2 20 x 400: add a record, table + home", 1.5},
        {"A3_add_child", "A3 20 x 400: add a child, full refresh", 1.5},
        {"A4_measure", "A4 20 x 400: a measure button, chart", 1.5},
        {"G1_growth", "G1 growth report figures, 1,000 exams", 0},
        {"G2_report_care", "G2 growth report opened, 1,000 exams, 10 treatments vs none", 1.2},
        {"I1_preview_csv", "I1 import to the preview, CSV, 10,000 rows", 0},
        {"I1_preview_xlsx", "I1 import to the preview, xlsx, 10,000 rows", 0},
        {"I2_import_csv", "I2 whole import, CSV, 10,000 rows", 0},
        {"I2_import_xlsx", "I2 whole import, xlsx, 10,000 rows", 0},
    };
}

// What a parent waits for at most, whatever a plain parse of the file takes.
std::vector<RatioReporter::Limit> limits()
{
    return {
        {"I1_preview_csv", "I1 to the preview, CSV, 10,000 rows", 1.0},
        {"I1_preview_xlsx", "I1 to the preview, xlsx, 10,000 rows", 1.0},
        {"I2_import_csv", "I2 whole import, CSV, 10,000 rows", 2.0},
        {"I2_import_xlsx", "I2 whole import, xlsx, 10,000 rows", 2.0},
    };
}

std::vector<RatioReporter::Growth> growths()
{
    return {
        {"S3 refresh, 20 x 100 -> 20 x 1,000", "S3_refresh_1x", "S3_refresh_10x", 11},
        {"S3 refresh, 20 x 100 -> 200 x 100", "S3_refresh_1x", "S3_refresh_10x_children", 11},
        {"S4 history, 1,000 -> 10,000 records", "S4_history_1x", "S4_history_10x", 11, 1.2},
        {"S6 read, 100,000 -> 400,000 objects", "S6_empty_objects", "S6_empty_objects_4x", 8},
        {"S6 read, 40,000 -> 160,000 keys", "S6_many_keys", "S6_many_keys_4x", 8},
        {"S6 read, 80,000 -> 160,000 colliding keys", "S6_colliding_keys", "S6_colliding_keys_2x", 2.5},
    };
}

// Interleaved repetitions put ours and the floor side by side in time, so a
// slow stretch of the machine hits both alike.
std::vector<std::string> arguments_with_defaults(int argc, char* argv[])
{
    std::vector<std::string> arguments = {argv[0], "--benchmark_repetitions=9",
                                          "--benchmark_enable_random_interleaving=true",
                                          "--benchmark_min_time=0.2", "--benchmark_color=false"};
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]); // later flags win
    return arguments;
}

// Each group runs in turn, every benchmark in it interleaved with the others
// (ours and the floor, the small and the large data), and its fixtures are
// gone before the next group starts.
const char* const GROUPS[] = {"^S1_|^S2_", "^S6_", "^S5_", "^S3_", "^S4_", "^A", "^G", "^I"};

bool filter_given(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0)
            return true;
    }
    return false;
}

void release_fixtures()
{
    Fixtures::release_all();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
#if defined(__GLIBC__)
    malloc_trim(0); // hand the freed tables back, so the next group starts on a tidy heap
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Measures the history table refilled in place, as it was before the
    // fast refill, to weigh that lever.
    TableRefill::fill_in_place(qEnvironmentVariableIsSet("KELVARO_BENCH_FILL_IN_PLACE"));
    app.setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));

    std::vector<std::string> arguments = arguments_with_defaults(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    int count = static_cast<int>(pointers.size());
    benchmark::Initialize(&count, pointers.data());
    if (benchmark::ReportUnrecognizedArguments(count, pointers.data()))
        return 2;

    RatioReporter reporter(goals(), growths(), limits());
    if (filter_given(argc, argv)) {
        benchmark::RunSpecifiedBenchmarks(&reporter);
        release_fixtures();
    } else {
        for (const char* group : GROUPS) {
            benchmark::RunSpecifiedBenchmarks(&reporter, group);
            release_fixtures();
        }
    }
    benchmark::Shutdown();
    reporter.print_summary();
    return reporter.all_met() ? 0 : 1;
}
