#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <utility>

// The bytes the tests expect in the data files, spelled out by hand rather
// than by the store's layout code.

// The files are written with the platform's line ending; the expected texts
// are spelled with LF.
QByteArray on_disk(const QByteArray& lf_text);
QByteArray on_disk(const QString& lf_text);
QByteArray on_disk(const char* lf_text);

// A records file holding `elements` in order: each one is an indented
// object as it stands in the file, "  {" to "  }".
QByteArray records_file(std::initializer_list<QString> elements);

// One record as the record form writes it: every key of the form in the
// form's order and the id last. The keys not in `values` are empty, but for
// the correction method, which is the combo box's first entry. Values are
// given as they stand between the quotes.
QString form_record(std::initializer_list<std::pair<const char*, QString>> values);
