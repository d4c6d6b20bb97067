#pragma once

// ---------------------------------------------------------------------------
// POSIX-only fault injection: mounts, file-size limits, fork and kill. All of
// it lives here, and only on POSIX systems; elsewhere the tests that need it
// are skipped.
// ---------------------------------------------------------------------------

#include <QtGlobal>

// The faults a FaultyDisk makes. Named on every system, so that the tests'
// data rows are the same everywhere.
enum class Fault { read_only, disk_full, size_limit, records_directory, read_only_file, busy_records };

#ifdef Q_OS_UNIX

#include <QByteArray>
#include <QString>

#include <csignal>
#include <functional>

#include <sys/resource.h>

// A data directory, root/data, on which one fault can be switched on and off.
// Root ignores permissions, so there the directory is made read-only by a
// read-only bind mount; the full disk is a small tmpfs with a filler file
// beside the data directory; the size limit is RLIMIT_FSIZE at 0 bytes; or
// the records file `records_name` is swapped for a directory, or that file
// alone is made read-only (by a read-only bind mount of it for root, whose
// writes no permission bits stop, and by its mode otherwise), or kept from
// being removed or replaced by making it a mount point (root only). Mounts stay in
// a mount namespace of this process's own, so they vanish with it even when
// a test dies half-way.
class FaultyDisk {
public:
    FaultyDisk(const QString& root, Fault fault, const QString& records_name = QString());
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    QString data_dir() const { return disk_ + QStringLiteral("/data"); }
    QString records_path() const { return data_dir() + QLatin1Char('/') + records_name_; }

    // Why the fault cannot be made on this machine; empty when it can.
    QString unavailable() const;

    bool arm();
    void disarm();

    // Runs `save` over and over in a child process, which reports each
    // finished save with one byte on a pipe, and kills it with SIGKILL
    // `delay_us` after the first one finished. True when it went so.
    static bool kill_while_saving(const std::function<void()>& save, unsigned delay_us);

private:
    QString filler() const { return disk_ + QStringLiteral("/filler"); }
    bool bind_read_only() const;
    bool bind_file_read_only() const;
    bool fill_disk() const;
    bool limit_file_size();

    const Fault fault_;
    const QString disk_;
    const QString records_name_;
    const QByteArray path_;
    bool mounted_disk_ = false;
    bool armed_ = false;
    rlimit saved_limit_{};
    void (*saved_handler_)(int) = SIG_DFL;
};

#endif
