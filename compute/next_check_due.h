#pragma once

#include "compute/growth.h"

#include <QDate>
#include <QString>

#include <optional>

// A child's next check as the main window's status bar names it: when the
// report's next check date (growth.h) lies within DUE_WITHIN_DAYS of today,
// or has passed.
constexpr int DUE_WITHIN_DAYS = 14;

struct DueCheck {
    QString name;
    QDate date;
    bool overdue = false;
    qint64 days_left = 0; // 0 on the day itself
};

// Nothing while the check is further off, or when there is no dated exam.
std::optional<DueCheck> due_check(const QString& name, const std::optional<NextCheck>& next, const QDate& today);

// "小明：建议 2026-12-01 复查（还有 3 天）", "…（今天）", "…（已超过）".
QString due_check_text(const DueCheck& due);
