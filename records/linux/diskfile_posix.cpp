// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/diskfile.h"

#include "records/diskfilecommon.h"
#include "records/nativepath.h"

#include <QList>

#include <cerrno>
#include <climits>
#include <dirent.h>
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

// Paths are handled as the bytes the system gives, never through a text encoding that could change them.
using Path = QByteArray;

Path absolute(const Path &path) {
    if (path.startsWith('/'))
        return path;
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here))
        return path;
    return Path(here) + '/' + path;
}

Path folderOf(const Path &path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return Path(".");
    return slash == 0 ? Path("/") : path.left(slash);
}

Path nameOf(const Path &path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

bool isFolder(const Path &path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeFolders(const Path &path) {
    if (path.isEmpty() || isFolder(path))
        return true;
    const Path parent = folderOf(path);
    if (parent != path && !makeFolders(parent))
        return false;
    return ::mkdir(path.constData(), 0777) == 0 || (errno == EEXIST && isFolder(path));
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

// The file itself that `path` names, links followed, so that a link stays a link and the save goes
// where it points. Empty when the links go round in a circle.
Path finalPath(const Path &path) {
    Path at = absolute(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(at.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size())
            return {};
        target.resize(n);
        at = target.startsWith('/') ? target : folderOf(at) + '/' + target;
    }
    return {};
}

// Holds an exclusive lock on the folder for one save. Every save takes it and none writes without it,
// so while it is held no other save is running and an unfinished temporary file is a killed save's.
// Asked for once and never waited for: the save runs on the thread that answers the window system.
class FolderLock {
public:
    explicit FolderLock(const Path &folder)
        : fd_(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (!fd_.valid())
            return;
        int got;
        do
            got = ::flock(fd_.get(), LOCK_EX | LOCK_NB);
        while (got != 0 && errno == EINTR);
        locked_ = got == 0;
    }
    int fd() const { return fd_.get(); }
    bool locked() const { return locked_; }

private:
    Descriptor fd_;
    bool locked_ = false;
};

void removeUnfinishedSaves(const FolderLock &lock, const Path &fileName) {
    const int copy = ::dup(lock.fd());
    if (copy < 0)
        return;
    DIR *dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return;
    }
    QList<Path> leftovers;
    while (const dirent *entry = ::readdir(dir)) {
        const Path name(entry->d_name);
        struct stat st {};
        if (diskfile::isTemporaryName(name, fileName) &&
            ::fstatat(lock.fd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            leftovers.append(name);
    }
    ::closedir(dir);
    for (const Path &name : leftovers)
        ::unlinkat(lock.fd(), name.constData(), 0);
}

// Where a new file cannot take the old one's place, or would not be the same file to the system (other
// names, another owner or group), the file is rewritten where it stands, as Windows does, so that it
// reads as the old content or the new one at every moment (diskfilecommon.h). Should the write fail
// part way, the old content is put back.
bool rewriteInPlace(const Path &path, const QByteArray &composed, const QByteArray &old) {
    Descriptor fd(::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const diskfile::InPlaceContent content = diskfile::inPlaceContent(composed, qint64(st.st_size));
    if (writeAllAt(fd.get(), content.padded) && ::fsync(fd.get()) == 0) {
        // A file system that refuses to cut the file still holds what reads as the new content.
        if (content.cutTo >= 0 && ::ftruncate(fd.get(), off_t(content.cutTo)) == 0)
            ::fsync(fd.get());
        return true;
    }
    if (writeAllAt(fd.get(), old) && ::ftruncate(fd.get(), off_t(old.size())) == 0)
        ::fsync(fd.get());
    return false;
}

using diskfile::Replaced;

// Writes the new file beside the old one, flushes it to the disk, puts it in place and flushes the
// folder, so that a power cut leaves one file or the other whole. InPlace when no new file can be put
// there, or it could not keep the old one's group.
Replaced replaceFile(const FolderLock &lock, const Path &folder, const Path &fileName,
                     const QByteArray &bytes, const struct stat *old) {
    const int dir = lock.fd() >= 0 ? lock.fd() : AT_FDCWD;
    const Path prefix = lock.fd() >= 0 ? Path() : folder + '/';
    Descriptor fd;
    Path tmp;
    for (int attempt = 0; attempt < 20 && !fd.valid(); ++attempt) {
        tmp = prefix + diskfile::temporaryName(fileName);
        fd.reset(::openat(dir, tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old ? 0600 : 0666));
        if (!fd.valid() && errno != EEXIST)
            return Replaced::InPlace;
    }
    if (!fd.valid())
        return Replaced::InPlace;
    struct stat made {};
    if (old && (::fstat(fd.get(), &made) != 0 ||
                (made.st_gid != old->st_gid && ::fchown(fd.get(), uid_t(-1), old->st_gid) != 0))) {
        fd.reset();
        ::unlinkat(dir, tmp.constData(), 0);
        return Replaced::InPlace;
    }
    bool ok = (!old || ::fchmod(fd.get(), old->st_mode & 07777) == 0) && writeAllAt(fd.get(), bytes) &&
              ::fsync(fd.get()) == 0;
    ok = ::close(fd.release()) == 0 && ok;
    if (!ok) {
        // A full disk may still take the new content over the old file's own space.
        ::unlinkat(dir, tmp.constData(), 0);
        return old ? Replaced::InPlace : Replaced::Failed;
    }
    if (::renameat(dir, tmp.constData(), dir, (prefix + fileName).constData()) != 0) {
        // A sticky folder refuses to replace a file of another owner, which may still be written.
        ::unlinkat(dir, tmp.constData(), 0);
        return old ? Replaced::InPlace : Replaced::Failed;
    }
    // Some file systems refuse to flush a folder; the new file is in place all the same.
    if (lock.fd() >= 0)
        ::fsync(lock.fd());
    return Replaced::Done;
}

ReadOutcome readNative(const Path &name, qint64 limit, QByteArray &bytes) {
    bytes.clear();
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
    return diskfile::readToEnd(qint64(st.st_size), limit, bytes, [&fd](char *to, qint64 max) -> qint64 {
        for (;;) {
            const ssize_t n = ::read(fd.get(), to, size_t(max));
            if (n >= 0 || errno != EINTR)
                return n;
        }
    });
}

// The settings file under the folder's lock.
class FolderFile : public diskfile::LockedFile {
public:
    FolderFile(const FolderLock &lock, const Path &target, const Path &folder, const Path &fileName)
        : lock_(lock), target_(target), folder_(folder), fileName_(fileName) {}
    ReadOutcome read(qint64 limit, QByteArray &bytes) override { return readNative(target_, limit, bytes); }
    bool writable() override {
        return ::stat(target_.constData(), &old_) == 0 && ::access(target_.constData(), W_OK) == 0;
    }
    void removeUnfinishedSaves() override { records::removeUnfinishedSaves(lock_, fileName_); }
    bool keptInPlace() override { return old_.st_nlink > 1 || old_.st_uid != ::geteuid(); }
    Replaced replace(const QByteArray &bytes, bool exists) override {
        return replaceFile(lock_, folder_, fileName_, bytes, exists ? &old_ : nullptr);
    }
    bool rewriteInPlace(const QByteArray &composed, const QByteArray &old) override {
        return records::rewriteInPlace(target_, composed, old);
    }

private:
    const FolderLock &lock_;
    const Path target_, folder_, fileName_;
    struct stat old_ {};
};

} // namespace

ReadOutcome readSettingsFile(const QString &path, qint64 limit, QByteArray &bytes) {
    return readNative(nativePath(path), limit, bytes);
}

bool createEmptyFile(const QString &path) {
    const Path name = absolute(nativePath(path));
    if (!makeFolders(folderOf(name)))
        return false;
    Descriptor fd(::open(name.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    return fd.valid();
}

WriteOutcome saveSettingsFile(const QString &path, qint64 limit, SaveSteps &steps) {
    const Path given = absolute(nativePath(path));
    const Path target = finalPath(given);
    if (target.isEmpty())
        return WriteOutcome::Failed;
    const Path folder = folderOf(target), fileName = nameOf(target);
    // The folders of the program's own place are made; those a link points into are the player's (a
    // drive that is not mounted now), and the save does not make them.
    if (!(target == given ? makeFolders(folder) : isFolder(folder)))
        return WriteOutcome::Failed;
    const FolderLock lock(folder);
    if (!lock.locked())
        return lock.fd() >= 0 ? WriteOutcome::Busy : WriteOutcome::Failed;
    FolderFile file(lock, target, folder, fileName);
    return diskfile::saveLocked(file, limit, steps);
}

bool retryBusySaves() {
    return true;
}

} // namespace records
