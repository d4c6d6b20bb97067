#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Every file below `folder` by its path relative to it, with its bytes;
// folders appear as their path followed by "/" and no bytes.
QMap<QString, QByteArray> folder_snapshot(const QString& folder);
