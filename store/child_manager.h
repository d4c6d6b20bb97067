#pragma once

#include "store/child.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The registry of children, children.json in the data directory.
class ChildManager {
public:
    static QString registry_path();

    static std::vector<Child> get_children();
    static void save_children(const std::vector<Child>& children);
    static Child add_child(const QString& name, const QString& gender, const QString& birthday,
                           const QString& note = QString());
    static void update_child(const QString& child_id, const QString& name, const QString& gender,
                             const QString& birthday, const QString& note = QString());
    static void delete_child(const QString& child_id);

    // A registry's content read elsewhere (a backup), checked as get_children
    // checks the file; `path` only names it in errors.
    static std::vector<Child> parse_children(const QByteArray& content, const QString& path);
    // What save_children would write, for a data set put together elsewhere.
    static QByteArray file_bytes(const std::vector<Child>& children);
    // A child as add_child makes it, with an id chosen by the caller.
    static Child make(const QString& id, const QString& name, const QString& gender, const QString& birthday,
                      const QString& note);
};
