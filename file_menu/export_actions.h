#pragma once

#include <QString>

class QWidget;

// What the "文件" menu makes of a child's records: the PDF report, the same
// report on the printer, and the CSV file. `current_child_id` is the child
// chosen at first.
class ExportActions {
public:
    static void export_pdf(QWidget* parent, const QString& current_child_id);
    static void print(QWidget* parent, const QString& current_child_id);
    static void export_csv(QWidget* parent, const QString& current_child_id);
};
