#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// An .xlsx package made in memory from its parts (name, content), each
// deflated as Excel stores them, for the reader's hostile and odd cases.
QByteArray xlsx_of(const std::vector<std::pair<QString, QByteArray>>& parts);

// The parts of a one-sheet workbook whose sheet XML is `sheet_data` (the
// <row> elements), with `shared` as its shared strings' <si> elements and
// `formats` as <numFmt> elements and `cell_formats` as the <xf> of cellXfs.
QByteArray one_sheet_xlsx(const QByteArray& sheet_data, const QByteArray& shared = QByteArray(),
                          const QByteArray& formats = QByteArray(), const QByteArray& cell_formats = QByteArray());
