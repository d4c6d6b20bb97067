#pragma once

#include "bench_data.h"

#include <memory>

class MainWindow;

// The real main window over generated data, shown on the given tab, the way
// a user sits in front of it when a refresh runs.
class WindowScene {
public:
    WindowScene(int children, int records_per_child, int tab);
    ~WindowScene();

    MainWindow& window() { return *window_; }
    const BenchData& data() const { return data_; }

    // Runs what a refresh left behind: deferred deletions, layout, painting.
    static void settle();
    // Only the deletions of replaced widgets, which the refresh itself caused.
    static void delete_replaced();

private:
    BenchData data_;
    std::unique_ptr<MainWindow> window_;
};
