#pragma once

#include "store/record_manager.h"

#include <vector>

// The order in which a child's exams are listed and computed everywhere but
// the analysis tab: the growth report's table and its rates, the PDF's
// growth table and exam sections, and the CSV.
//
// - Exams with a readable date ("yyyy-MM-dd" naming a real day) come first,
//   oldest first.
// - On one day, an exam whose time is missing, empty or not "HH:mm" comes
//   first (it stands for the day as a whole), then the others by time of day.
// - Exams without a readable date, the date missing, empty or unreadable
//   ("2023-02-30"), come last: no place among the dated ones would be right.
// - Exams that tie on all of this keep the order of the records file, where
//   the one entered later stands first.
class ExamOrder {
public:
    static std::vector<Record> sorted(std::vector<Record> records);
    // The same order as positions in `records`, for walking them uncopied.
    static std::vector<std::size_t> positions(const std::vector<Record>& records);
};
