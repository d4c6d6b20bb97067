#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// One data file by name, with its whole content.
struct DataFile {
    QString name;
    QByteArray bytes;
};

// The data files of a data folder: the registry children.json, every
// child's records_<id>.json and care_<id>.json. Anything else in the folder
// is not ours.
class DataFiles {
public:
    static bool is_data_file_name(const QString& name);

    // The names of the data files in `folder`, the registry first, then the
    // care and records files by name. A StoreError when one of them is not a plain file.
    static QStringList names(const QString& folder);

    // Every data file of `folder` with its bytes, in the order of names().
    static std::vector<DataFile> read_all(const QString& folder);
};
