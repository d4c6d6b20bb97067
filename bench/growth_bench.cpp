// G1: the growth report's figures for one child of 1,000 exams (the one exam
// order, exact SE, rates, assessment) against the same walk with SE taken
// from the doubles and the records sorted by their date text.
#include "bench_data.h"

#include "compute/decimal_number.h"
#include "compute/growth.h"
#include "store/record_manager.h"
#include "store/stored_object_json.h"

#include <QDate>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int RECORDS = 1000;

std::vector<Record> records()
{
    std::vector<Record> all;
    for (int i = 0; i < RECORDS; ++i)
        all.push_back(stored_object_of<Record>(BenchData::record(0, i, RECORDS)));
    return all;
}

void growth_ours(benchmark::State& state)
{
    const std::vector<Record> all = records();
    const QDate birthday(2010, 1, 1);
    for (auto _ : state) {
        const GrowthReport report = growth_report(birthday, all, QDate(2030, 1, 1));
        benchmark::DoNotOptimize(report.exams.data());
    }
}

void growth_floor(benchmark::State& state)
{
    const std::vector<Record> all = records();
    for (auto _ : state) {
        std::vector<Record> sorted = all;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Record& a, const Record& b) {
            return a.date_text() < b.date_text();
        });
        long sum = 0;
        for (const Record& record : sorted) {
            for (const char* eye : {"_right", "_left"}) {
                const auto sphere = parse_decimal(record.text_or(std::string("sphere") + eye, QString()));
                const auto cylinder = parse_decimal(record.text_or(std::string("cylinder") + eye, QString()));
                if (sphere && cylinder)
                    sum += std::lround((*sphere + *cylinder / 2.0) * 100.0);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("G1_growth/ours", growth_ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("G1_growth/floor", growth_floor)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
