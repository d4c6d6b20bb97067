#include "support/rooted_data_dir.h"

#include "store/data_dir.h"

#include <QDir>

RootedDataDir::RootedDataDir()
    : previous_(DATA_DIR)
{
    QDir(root_.path()).mkdir(QStringLiteral("data"));
    DATA_DIR = data();
}

RootedDataDir::~RootedDataDir()
{
    DATA_DIR = previous_;
}

QStringList RootedDataDir::folders_beside_data() const
{
    QStringList folders = QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    folders.removeAll(QStringLiteral("data"));
    return folders;
}
