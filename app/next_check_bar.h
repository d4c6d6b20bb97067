#pragma once

#include "compute/next_check_due.h"

#include <QWidget>

#include <vector>

class QHBoxLayout;

// The main window's status bar: each child whose next check is due within
// two weeks or overdue, one after the other, overdue ones in the warning
// colour. Empty when no check is due.
class NextCheckBar : public QWidget {
    Q_OBJECT

public:
    explicit NextCheckBar(QWidget* parent = nullptr);

    void show_due(const std::vector<DueCheck>& due);

    static const QString OVERDUE_SHEET;

private:
    QHBoxLayout* layout_ = nullptr;
};
