#include "support/save_meanwhile.h"

#include <QFile>
#include <QTest>

#include <cstdio>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

std::function<void()> another_save_before_next_lock;

#ifdef Q_OS_LINUX
extern "C" int flock(int fd, int operation) noexcept
{
    if (another_save_before_next_lock) {
        const std::function<void()> save = std::move(another_save_before_next_lock);
        another_save_before_next_lock = nullptr;
        save();
    }
    return reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"))(fd, operation);
}
#endif

void save_as_another_program(const QString& path, const QByteArray& bytes)
{
    QFile file(path + QStringLiteral(".other"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    QVERIFY(std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) == 0);
}
