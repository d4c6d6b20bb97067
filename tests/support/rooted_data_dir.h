#pragma once

#include <QString>
#include <QTemporaryDir>

// A data directory root/data inside a temporary folder of its own, for tests
// of what the program writes beside the data folder: that stays in the
// test's folder too. The store points at root/data while it lives.
class RootedDataDir {
public:
    RootedDataDir();
    ~RootedDataDir();
    RootedDataDir(const RootedDataDir&) = delete;
    RootedDataDir& operator=(const RootedDataDir&) = delete;

    QString root() const { return root_.path(); }
    QString data() const { return root_.path() + QStringLiteral("/data"); }

    // The folders directly in root, but the data folder, by name.
    QStringList folders_beside_data() const;

private:
    QTemporaryDir root_;
    QString previous_;
};
