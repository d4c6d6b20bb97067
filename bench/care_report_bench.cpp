// G2: the growth report of one child with 1,000 exams opened and painted,
// with a care file of 10 treatments and marks on half the exams, against the
// same report of a child without a care file.
#include "bench_data.h"
#include "fixtures.h"
#include "until_painted.h"

#include "report/growth_report_dialog.h"
#include "store/date_formats.h"
#include "store/treatment.h"

#include <QApplication>
#include <QDate>
#include <QDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int RECORDS = 1000;
constexpr int TREATMENTS = 10;

// Ten treatments one after the other, each for a year, the last one going
// on, through every kind; every other exam marked 是 or 否.
void write_care(const BenchData& data)
{
    Json treatments = Json::array();
    for (int i = 0; i < TREATMENTS; ++i) {
        const QDate start = QDate(2015, 1, 1).addMonths(18 * i);
        Json treatment = Json::object();
        treatment["id"] = QStringLiteral("2026010100%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        treatment["kind"] = Treatment::kinds().at(i % Treatment::kinds().size()).toStdString();
        treatment["detail"] = i % 2 == 0 ? "0.01%" : "";
        treatment["eyes"] = Treatment::eye_choices().at(i % 3).toStdString();
        treatment["start"] = start.toString(DATE_FORMAT).toStdString();
        treatment["end"] = i + 1 == TREATMENTS ? "" : start.addYears(1).toString(DATE_FORMAT).toStdString();
        treatment["note"] = "每晚一次";
        treatments.push_back(std::move(treatment));
    }
    Json marks = Json::object();
    for (int index = 0; index < RECORDS; index += 2)
        marks[BenchData::record(0, index, RECORDS)["id"].get<std::string>()] = index % 4 == 0 ? "是" : "否";
    Json care = Json::object();
    care["treatments"] = std::move(treatments);
    care["cycloplegic_refraction"] = std::move(marks);
    BenchData::write_file(data.file(QStringLiteral("care_") + BenchData::child_id(0) + QStringLiteral(".json")),
                          QByteArray::fromStdString(care.dump(2)));
}

const BenchData& data(bool with_care)
{
    return Fixtures::get<BenchData>(with_care ? "G2 with care" : "G2 without care", [with_care] {
        auto made = std::make_shared<BenchData>(1, RECORDS);
        if (with_care)
            write_care(*made);
        return made;
    });
}

void open_report(benchmark::State& state, bool with_care)
{
    const BenchData& files = data(with_care);
    for (auto _ : state) {
        files.activate();
        auto dialog = std::make_unique<GrowthReportDialog>(nullptr, BenchData::child_id(0));
        dialog->show();
        if (!UntilPainted::wait(dialog.get())) {
            state.SkipWithError("nothing was painted");
            break;
        }
        state.PauseTiming();
        dialog.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void report_with_care(benchmark::State& state) { open_report(state, true); }
void report_without_care(benchmark::State& state) { open_report(state, false); }

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("G2_report_care/ours", report_with_care)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("G2_report_care/floor", report_without_care)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
