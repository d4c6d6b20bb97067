#pragma once

#include "bench_data.h"

#include <memory>

class MainWindow;
class PlainWindow;
class QMainWindow;
class QWidget;

// A whole window over generated data, on the given tab, the way a parent sits
// in front of it: ours, or the plain floor built over the same kind of data.
// Each repetition builds its own and drops it again, with its data and its
// share of the heap, so that no figure is taken beside another's windows.
class WindowScene {
public:
    enum class Kind { ours, plain };

    WindowScene(Kind kind, int children, int records_per_child, int tab);
    ~WindowScene();

    MainWindow& ours() { return *ours_; }
    PlainWindow& plain() { return *plain_; }
    QMainWindow& window();
    // The page on show, whose painting ends a measurement.
    QWidget& page();
    const BenchData& data() const { return data_; }

    // Makes this the only window on screen, the pointer over its page, and
    // waits for it to be painted; points the store at its data.
    void stage();

private:
    BenchData data_;
    std::unique_ptr<MainWindow> ours_;
    std::unique_ptr<PlainWindow> plain_;
};
