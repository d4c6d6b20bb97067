#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh data directory for one test; the store points at it while it lives.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;
    // The file's path as the program shows it to the user.
    QString native_file(const QString& name) const;

    // Whole-file helpers for checking what reached the disk byte for byte.
    // A write that does not reach the file fails the running test.
    QByteArray read(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;
    bool exists(const QString& name) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};
