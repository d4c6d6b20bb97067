#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Google Benchmark's console table, followed by one line per scenario: the
// median of our repetitions, the median of the floor's repetitions measured
// in the same run, their ratio and its goal; then the growth from small to large
// of the data. Benchmarks are named "<scenario>/ours" and "<scenario>/floor".
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // A ratio of 0 shows the figures without a goal.
    struct Goal {
        std::string scenario;
        std::string what;
        double ratio;
    };
    // Our growth must stay within `ratio` and, unless it is 0, within
    // `of_floor` times the floor's growth measured alongside.
    struct Growth {
        std::string what;
        std::string small;
        std::string large;
        double ratio;
        double of_floor = 0;
    };

    // Our median must stay within `seconds`, whatever the floor's.
    struct Limit {
        std::string scenario;
        std::string what;
        double seconds;
    };

    RatioReporter(std::vector<Goal> goals, std::vector<Growth> growths, std::vector<Limit> limits = {});

    // Several runs of groups of benchmarks share one header.
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& reports) override;

    // The summary of everything reported so far.
    void print_summary();

    // True when every goal and growth bound was met.
    bool all_met() const { return all_met_; }

private:
    // Median seconds per iteration, or a negative number when never measured.
    double median(const std::string& name) const;
    void print_goals();
    void print_growths();
    void print_limits();

    std::vector<Goal> goals_;
    std::vector<Growth> growths_;
    std::vector<Limit> limits_;
    std::map<std::string, std::vector<double>> seconds_;
    bool context_reported_ = false;
    bool all_met_ = true;
};
