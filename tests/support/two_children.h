#pragma once

#include "app/main_window.h"
#include "support/temp_data_dir.h"

#include <QByteArray>

#include <memory>

// The registry the entry and history suites start from: 安安 (id "a", 男) and
// 贝贝 (id "b", 女), in that order.
extern const QByteArray TWO_CHILDREN;

// Two children both called 王小明, as a family with two of that name or a
// child entered twice would have them: "w1" born 2016-03-15 and "w2" born
// 2018-09-01, in that order, with the selector entries that tell them apart.
extern const QByteArray TWO_OF_ONE_NAME;
extern const QString FIRST_OF_ONE_NAME;
extern const QString SECOND_OF_ONE_NAME;

// A shown main window over TWO_CHILDREN and the records files given (none
// where a text is empty), open on tab `tab` (the history tab by default).
struct TwoChildrenWindow {
    TwoChildrenWindow(const QByteArray& records_a, const QByteArray& records_b, int tab = 3);

    TempDataDir dir;
    std::unique_ptr<MainWindow> window;
};
