#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A sheet as read from a file, every cell the text a spreadsheet shows: the
// first row holds the captions. Rows that hold nothing are left out, so each
// row keeps the number the spreadsheet gives it, for naming it to the parent.
struct SheetTable {
    QString file;                  // the path, as errors name it
    QString sheet;                 // the worksheet's name; empty for a text file
    QString encoding;              // how a text file was written ("UTF-8", "GB18030"); empty for a workbook
    std::vector<QStringList> rows; // captions first
    std::vector<int> row_numbers;  // the spreadsheet's number of each row, from 1

    // "第 3 行"; the spreadsheet's letters for a column ("C").
    static QString column_letters(int column);
    // The place of a cell for a message: "第 12 行，第 3 列（C）".
    QString place(std::size_t row, int column) const;
    QString place_of_row(std::size_t row) const;
};
