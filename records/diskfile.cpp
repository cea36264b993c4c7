// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/diskfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

QByteArray nativeName(const QString &path) {
    return QFile::encodeName(path);
}

bool writeAllAt(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The file itself as written: a link to the file is followed, so that it stays a link.
QString finalPath(const QString &path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

// A name no person gives a file, so that clearing away the leftovers of a killed save never touches a
// player's own copies such as Zpk.ini.backup.
const QString TemporaryMarker = QStringLiteral(".zapomnik-unfinished-save-");

QString temporaryName(const QString &fileName) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = QLatin1Char('.') + fileName + TemporaryMarker;
    for (int i = 0; i < 8; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return name;
}

// Holds an exclusive lock on the folder for one save. Every save takes it, so while it is held no
// other save is running and an unfinished temporary file is a killed save's. A folder that cannot be
// locked (some network file systems) is saved to without the lock, and nothing is cleared away.
class FolderLock {
public:
    explicit FolderLock(const QString &folder)
        : fd_(::open(nativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (!fd_.valid())
            return;
        // A save takes a few milliseconds; one that holds the folder far longer is stuck, and a close
        // must not wait on it for ever.
        for (int waited = 0; waited < 10000; waited += 5) {
            if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            QThread::msleep(5);
        }
    }
    int fd() const { return fd_.get(); }
    bool locked() const { return locked_; }

private:
    Descriptor fd_;
    bool locked_ = false;
};

void removeUnfinishedSaves(const FolderLock &lock, const QString &folder, const QString &fileName) {
    if (!lock.locked())
        return;
    const QRegularExpression unfinished(QStringLiteral("^\\.") + QRegularExpression::escape(fileName) +
                                        QRegularExpression::escape(TemporaryMarker) +
                                        QStringLiteral("[A-Za-z0-9]{8}$"));
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (unfinished.match(name).hasMatch())
            ::unlinkat(lock.fd(), nativeName(name).constData(), 0);
    }
}

// Where the folder will not take a new file, the file is rewritten where it stands, as Windows does.
// Should that fail part way, the old content is put back.
bool rewriteInPlace(const QString &path, const QByteArray &bytes, const QByteArray &old) {
    Descriptor fd(::open(nativeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (writeAllAt(fd.get(), bytes) && ::ftruncate(fd.get(), off_t(bytes.size())) == 0 &&
        ::fsync(fd.get()) == 0)
        return true;
    if (writeAllAt(fd.get(), old) && ::ftruncate(fd.get(), off_t(old.size())) == 0)
        ::fsync(fd.get());
    return false;
}

enum class Replaced { Done, NoNewFile, Failed };

// Writes the new file beside the old one, flushes it to the disk, puts it in place and flushes the
// folder, so that a power cut leaves one file or the other whole.
Replaced replaceFile(const FolderLock &lock, const QString &folder, const QString &fileName,
                     const QByteArray &bytes, const struct stat *old) {
    const int dir = lock.fd() >= 0 ? lock.fd() : AT_FDCWD;
    const QString prefix = lock.fd() >= 0 ? QString() : folder + QLatin1Char('/');
    Descriptor fd;
    QByteArray tmp;
    for (int attempt = 0; attempt < 20 && !fd.valid(); ++attempt) {
        tmp = nativeName(prefix + temporaryName(fileName));
        fd.reset(::openat(dir, tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old ? 0600 : 0666));
        if (!fd.valid() && errno != EEXIST)
            return Replaced::NoNewFile;
    }
    if (!fd.valid())
        return Replaced::NoNewFile;
    bool ok = (!old || ::fchmod(fd.get(), old->st_mode & 07777) == 0) && writeAllAt(fd.get(), bytes) &&
              ::fsync(fd.get()) == 0;
    ok = ::close(fd.release()) == 0 && ok;
    ok = ok && ::renameat(dir, tmp.constData(), dir, nativeName(prefix + fileName).constData()) == 0;
    if (!ok) {
        ::unlinkat(dir, tmp.constData(), 0);
        return Replaced::Failed;
    }
    // Some file systems refuse to flush a folder; the new file is in place all the same.
    if (lock.fd() >= 0)
        ::fsync(lock.fd());
    return Replaced::Done;
}

} // namespace

ReadOutcome readSettingsFile(const QString &path, qint64 limit, QByteArray &bytes) {
    bytes.clear();
    const QByteArray name = nativeName(path);
    struct stat st {};
    // Looked at before it is opened: opening a device or a FIFO can block or have effects of its own.
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Unreadable;
    if (!S_ISREG(st.st_mode) || st.st_size > limit)
        return ReadOutcome::NotASettingsFile;
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
    // The path may have changed between the two looks.
    if (::fstat(fd.get(), &st) != 0)
        return ReadOutcome::Unreadable;
    if (!S_ISREG(st.st_mode) || st.st_size > limit)
        return ReadOutcome::NotASettingsFile;
    // The file may also grow while it is read: one byte over the limit is enough to know.
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit)
                break;
            bytes.resize(qMin<qint64>(limit + 1, qint64(got) * 2 + 4096));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes.clear();
            return ReadOutcome::Unreadable;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > limit) {
        bytes.clear();
        return ReadOutcome::NotASettingsFile;
    }
    bytes.resize(got);
    bytes.squeeze();
    return ReadOutcome::Read;
}

bool createEmptyFile(const QString &path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    Descriptor fd(::open(nativeName(path).constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    return fd.valid();
}

WriteOutcome saveSettingsFile(const QString &path, qint64 limit,
                              const std::function<QByteArray(const QByteArray &current)> &compose) {
    const QString target = finalPath(path);
    const QFileInfo info(target);
    const QString folder = info.absolutePath(), fileName = info.fileName();
    if (!QDir().mkpath(folder))
        return WriteOutcome::Failed;
    const FolderLock lock(folder);
    QByteArray current;
    bool exists = false;
    switch (readSettingsFile(target, limit, current)) {
    case ReadOutcome::Read:
        exists = true;
        break;
    case ReadOutcome::Missing:
        break;
    case ReadOutcome::NotASettingsFile:
        return WriteOutcome::LeftAlone;
    case ReadOutcome::Unreadable:
        return WriteOutcome::Failed; // composing from nothing would throw away the keys we do not know
    }
    struct stat old {};
    const QByteArray name = nativeName(target);
    // A file the player may not write is refused, as Windows refuses it, even where the folder would
    // let a new file take its place.
    if (exists && (::stat(name.constData(), &old) != 0 || ::access(name.constData(), W_OK) != 0))
        return WriteOutcome::Failed;
    removeUnfinishedSaves(lock, folder, fileName);
    const QByteArray bytes = compose(current);
    // What is written must be readable at the next start.
    if (bytes.size() > limit)
        return WriteOutcome::Failed;
    switch (replaceFile(lock, folder, fileName, bytes, exists ? &old : nullptr)) {
    case Replaced::Done:
        return WriteOutcome::Written;
    case Replaced::NoNewFile:
        return exists && rewriteInPlace(target, bytes, current) ? WriteOutcome::Written
                                                                : WriteOutcome::Failed;
    case Replaced::Failed:
        break;
    }
    return WriteOutcome::Failed;
}

} // namespace records
