#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

std::string shown_time(double seconds)
{
    char text[32];
    if (seconds < 0)
        return "-";
    if (seconds < 1e-3)
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    else if (seconds < 1)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

} // namespace

RatioReporter::RatioReporter(std::vector<Goal> goals, std::vector<Growth> growths, std::vector<Limit> limits)
    : goals_(std::move(goals))
    , growths_(std::move(growths))
    , limits_(std::move(limits))
{
}

void RatioReporter::ReportRuns(const std::vector<Run>& reports)
{
    // With repetitions the console shows each benchmark's median and spread;
    // the repetitions themselves only feed the summary.
    std::vector<Run> shown;
    for (const Run& run : reports) {
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        if (aggregate ? run.aggregate_name == "median" || run.aggregate_name == "cv" : run.repetitions <= 1)
            shown.push_back(run);
    }
    if (!shown.empty())
        ConsoleReporter::ReportRuns(shown);
    for (const Run& run : reports) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
            continue;
        seconds_[run.run_name.function_name].push_back(run.real_accumulated_time
                                                       / static_cast<double>(run.iterations));
    }
}

double RatioReporter::median(const std::string& name) const
{
    const auto found = seconds_.find(name);
    if (found == seconds_.end() || found->second.empty())
        return -1;
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool RatioReporter::ReportContext(const Context& context)
{
    constexpr std::size_t NAME_WIDTH = 52;
    const bool first = !context_reported_;
    context_reported_ = true;
    const bool ok = first ? ConsoleReporter::ReportContext(context) : true;
    name_field_width_ = std::max(NAME_WIDTH, context.name_field_width);
    return ok;
}

void RatioReporter::print_summary()
{
    all_met_ = true;
    print_goals();
    print_growths();
    print_limits();
    std::fflush(stdout);
}

void RatioReporter::print_goals()
{
    std::printf("\n%-44s %12s %12s %7s %7s  %s\n", "scenario (median of repetitions)", "ours", "floor", "ratio",
                "goal", "");
    for (const Goal& goal : goals_) {
        const double ours = median(goal.scenario + "/ours");
        const double floor = median(goal.scenario + "/floor");
        if (ours < 0 || floor <= 0) {
            std::printf("%-44s %12s %12s %7s %7s  not run\n", goal.what.c_str(), shown_time(ours).c_str(),
                        shown_time(floor).c_str(), "-", "-");
            continue;
        }
        const double ratio = ours / floor;
        if (goal.ratio <= 0) {
            std::printf("%-44s %12s %12s %7.2f %7s\n", goal.what.c_str(), shown_time(ours).c_str(),
                        shown_time(floor).c_str(), ratio, "-");
            continue;
        }
        const bool met = ratio <= goal.ratio;
        all_met_ = all_met_ && met;
        std::printf("%-44s %12s %12s %7.2f %7.2f  %s\n", goal.what.c_str(), shown_time(ours).c_str(),
                    shown_time(floor).c_str(), ratio, goal.ratio, met ? "met" : "MISSED");
    }
}

void RatioReporter::print_growths()
{
    std::printf("\n%-44s %12s %12s %7s %7s  %s\n", "growth, small -> large (interleaved in one run)", "small", "large",
                "ratio", "bound", "");
    for (const Growth& growth : growths_) {
        double floor_growth = -1;
        for (const char* side : {"/floor", "/ours"}) {
            const bool ours = side[1] == 'o';
            const double small = median(growth.small + side);
            const double large = median(growth.large + side);
            const std::string what = growth.what + (ours ? "" : "  (floor)");
            if (small <= 0 || large < 0) {
                std::printf("%-44s %12s %12s %7s %7s  not run\n", what.c_str(), shown_time(small).c_str(),
                            shown_time(large).c_str(), "-", "-");
                continue;
            }
            const double ratio = large / small;
            if (!ours) {
                floor_growth = ratio;
                std::printf("%-44s %12s %12s %7.2f\n", what.c_str(), shown_time(small).c_str(),
                            shown_time(large).c_str(), ratio);
                continue;
            }
            const bool within_floor = growth.of_floor <= 0 || (floor_growth > 0 && ratio <= growth.of_floor * floor_growth);
            const bool met = ratio <= growth.ratio && within_floor;
            all_met_ = all_met_ && met;
            std::printf("%-44s %12s %12s %7.2f %7.2f  %s\n", what.c_str(), shown_time(small).c_str(),
                        shown_time(large).c_str(), ratio, growth.ratio, met ? "met" : "MISSED");
            if (growth.of_floor > 0 && floor_growth > 0)
                std::printf("%-44s %12s %12s %7.2f %7.2f  %s\n", "  ours' growth / the floor's", "", "",
                            ratio / floor_growth, growth.of_floor, within_floor ? "met" : "MISSED");
        }
    }
}

void RatioReporter::print_limits()
{
    if (limits_.empty())
        return;
    std::printf("\n%-44s %12s %12s  %s\n", "time limits (median of repetitions)", "ours", "limit", "");
    for (const Limit& limit : limits_) {
        const double ours = median(limit.scenario + "/ours");
        if (ours < 0) {
            std::printf("%-44s %12s %12s  not run\n", limit.what.c_str(), "-", shown_time(limit.seconds).c_str());
            continue;
        }
        const bool met = ours <= limit.seconds;
        all_met_ = all_met_ && met;
        std::printf("%-44s %12s %12s  %s\n", limit.what.c_str(), shown_time(ours).c_str(), shown_time(limit.seconds).c_str(),
                    met ? "met" : "MISSED");
    }
}
