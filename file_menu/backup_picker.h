#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// Offers the backups found inside a folder that is not a backup itself, the
// newest first and chosen already, so that picking the folder one keeps the
// backups in leads to them instead of to a refusal.
class BackupPicker : public QDialog {
    Q_OBJECT

public:
    BackupPicker(QWidget* parent, const QString& folder, QStringList backups);

    // The chosen backup's path, or an empty text when the parent cancelled.
    static QString choose(QWidget* parent, const QString& folder, const QStringList& backups);

    QString chosen() const;

    QListWidget* list = nullptr;

private:
    const QStringList backups_;
};
