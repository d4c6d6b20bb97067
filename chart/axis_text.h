#pragma once

#include <QString>

// A value beside the chart's vertical axis: one decimal, rounded from the
// exact binary value with ties going to the even digit (-1.25 gives "-1.2",
// 0.15 gives "0.1" because its double lies below the tie), a minus sign kept
// on negatives that round to zero ("-0.0"), never an exponent or digit
// grouping, and always a full stop whatever the process locale says.
QString axis_text(double value);
