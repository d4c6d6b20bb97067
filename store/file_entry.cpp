#include "store/file_entry.h"

#include <QCryptographicHash>

namespace {

QByteArray sha256_of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

FileEntry FileEntry::of(const QString& name, const QByteArray& bytes)
{
    return {name, bytes.size(), sha256_of(bytes)};
}

bool FileEntry::matches(const QByteArray& bytes) const
{
    return size == bytes.size() && sha256 == sha256_of(bytes);
}

bool FileEntry::operator==(const FileEntry& other) const
{
    return name == other.name && size == other.size && sha256 == other.sha256;
}
