#pragma once

#include "app/main_window.h"
#include "support/temp_data_dir.h"

#include <QByteArray>

#include <memory>

// The registry the entry and history suites start from: 安安 (id "a", 男) and
// 贝贝 (id "b", 女), in that order.
extern const QByteArray TWO_CHILDREN;

// A shown main window over TWO_CHILDREN and the records files given (none
// where a text is empty), open on tab `tab` (the history tab by default).
struct TwoChildrenWindow {
    TwoChildrenWindow(const QByteArray& records_a, const QByteArray& records_b, int tab = 3);

    TempDataDir dir;
    std::unique_ptr<MainWindow> window;
};
