#include "import/sheet_table.h"

QString SheetTable::column_letters(int column)
{
    QString letters;
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(QLatin1Char('A').unicode() + (rest - 1) % 26));
    return letters;
}

QString SheetTable::place_of_row(std::size_t row) const
{
    const int number = row < row_numbers.size() ? row_numbers[row] : static_cast<int>(row) + 1;
    return QStringLiteral("第 %1 行").arg(number);
}

QString SheetTable::place(std::size_t row, int column) const
{
    return place_of_row(row) + QStringLiteral("，第 %1 列（%2）").arg(column + 1).arg(column_letters(column));
}
