#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// The progress of a long step of an import, with 取消: shown only for a sheet
// of more than about 500 rows, where the step takes long enough to be seen.
class ImportProgress {
public:
    static constexpr int SHOWN_ABOVE_ROWS = 500;

    ImportProgress(QWidget* parent, const QString& label, int rows);
    ~ImportProgress();
    ImportProgress(const ImportProgress&) = delete;
    ImportProgress& operator=(const ImportProgress&) = delete;

    // Moves the bar; false once the parent pressed 取消.
    bool advance(int done, int total);

private:
    std::unique_ptr<QProgressDialog> dialog_;
};
