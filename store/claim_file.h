#pragma once

#include <QByteArray>
#include <QString>

// An exclusive claim for where the system's file locks cannot be trusted
// (none at all, or a network share's that stay on one computer): a small
// file that comes into being, content and all, only when no file of its name
// exists, and that holds who made it: the computer, the boot, the process
// and the moment that process started. It is given up by removing it. One
// left behind by a program that ended without removing it (killed, the power
// gone) is taken over only when that is proven: made on this computer, and
// in an earlier boot, or by a process that no longer runs or is not the one
// that made it. A claim of another computer, or one that does not read as a
// claim, is never taken over: the parent is told to remove it.
class ClaimFile {
public:
    enum class Result {
        taken,
        held,        // by a program that may still run; holder_host() says where
        unavailable, // no claim can be made here (a read-only folder, a folder by that name)
    };

    explicit ClaimFile(QString path);
    ~ClaimFile();
    ClaimFile(const ClaimFile&) = delete;
    ClaimFile& operator=(const ClaimFile&) = delete;

    Result take();
    // Removes the claim if it still is this one's.
    void release();
    bool is_taken() const { return !mine_.isEmpty(); }

    const QString& path() const { return path_; }
    // The computer a claim found held names; empty when it names none.
    const QString& holder_host() const { return holder_host_; }
    bool held_on_this_computer() const;

    // Whether the system's own locks in `folder` may fail to reach other
    // computers that share it: network shares and FUSE file systems (sshfs,
    // gvfs) on Linux, whose locks may be kept by this computer alone.
    static bool system_locks_may_stay_local(const QString& folder);

private:
    enum class Made { made, exists, failed };
    Made make();

    QString path_;
    QByteArray mine_;
    QString holder_host_;
};
