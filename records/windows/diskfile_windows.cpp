// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/diskfile.h"

#include "records/diskfilecommon.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace records {

namespace {

class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { reset(); }
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    bool close() {
        const bool ok = !valid() || CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }
    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        close();
        h_ = h;
    }

private:
    HANDLE h_;
};

std::wstring nativeName(const QString &path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

// Writes `bytes` from the file's start; what lies beyond them is left as it is.
bool writeAllAt(HANDLE h, const QByteArray &bytes) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN))
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        const DWORD chunk = DWORD(qMin<qsizetype>(bytes.size() - done, qsizetype(1) << 30));
        if (!WriteFile(h, bytes.constData() + done, chunk, &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

bool cutTo(HANDLE h, qint64 length) {
    LARGE_INTEGER at{};
    at.QuadPart = length;
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

bool writeAll(HANDLE h, const QByteArray &bytes) {
    return writeAllAt(h, bytes) && cutTo(h, bytes.size());
}

QString temporaryName(const QString &fileName) {
    return QString::fromUtf8(diskfile::temporaryName(fileName.toUtf8()));
}

// The system's names are the same whatever their case: the file's part of the name is compared so.
bool isTemporaryName(const QString &name, const QString &fileName) {
    const QString prefix = QLatin1Char('.') + fileName;
    return name.startsWith(prefix, Qt::CaseInsensitive) &&
           diskfile::isTemporaryName((prefix + name.mid(prefix.size())).toUtf8(), fileName.toUtf8());
}

// Holds the right to save this one file. The saves of several instances take it in turn and none
// writes without it, so while it is held an unfinished temporary file is a killed save's. A named mutex
// rather than a lock on the file: a file with an open handle cannot be replaced by another, and a lock file
// would stay behind beside the records. The system hands a dead holder's mutex on, so a killed save blocks no
// one.
class SaveLock {
public:
    explicit SaveLock(const QString &target) {
        const QByteArray key = QCryptographicHash::hash(QDir::toNativeSeparators(target).toLower().toUtf8(),
                                                        QCryptographicHash::Sha1)
                                   .toHex();
        const std::wstring name = L"Local\\Zapomnik.Save." + QString::fromLatin1(key).toStdWString();
        mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
        if (!mutex_)
            return;
        // Asked for once and never waited for: the save runs on the thread that answers the window
        // system, the end of the session included.
        const DWORD got = WaitForSingleObject(mutex_, 0);
        locked_ = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
    }
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;
    ~SaveLock() {
        if (locked_)
            ReleaseMutex(mutex_);
        if (mutex_)
            CloseHandle(mutex_);
    }
    bool locked() const { return locked_; }
    bool made() const { return mutex_ != nullptr; }

private:
    HANDLE mutex_ = nullptr;
    bool locked_ = false;
};

// Only while the lock is held: no save writes without it, so any temporary file is a killed save's.
void removeUnfinishedSaves(const QString &folder, const QString &fileName) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (isTemporaryName(name, fileName))
            DeleteFileW(nativeName(dir.filePath(name)).c_str());
    }
}

// Where the folder will not take a new file, or a new file would not be the same file to its other
// names, the file is rewritten where it stands, as the system's own profile functions do, so that it
// reads as the old content or the new one at every moment (diskfilecommon.h). Should the write fail
// part way, the old content is put back.
bool rewriteInPlace(const QString &path, const QByteArray &composed, const QByteArray &old) {
    Handle h(CreateFileW(nativeName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!h.valid() || GetFileType(h.get()) != FILE_TYPE_DISK || !GetFileSizeEx(h.get(), &size))
        return false;
    const diskfile::InPlaceContent content = diskfile::inPlaceContent(composed, size.QuadPart);
    if (writeAllAt(h.get(), content.padded) && FlushFileBuffers(h.get())) {
        // A file system that refuses to cut the file still holds what reads as the new content.
        if (content.cutTo >= 0 && cutTo(h.get(), content.cutTo))
            FlushFileBuffers(h.get());
        return h.close();
    }
    if (writeAll(h.get(), old))
        FlushFileBuffers(h.get());
    return false;
}

// More than one name (a hard link): a new file put in its place would part it from the others.
bool hasOtherNames(const QString &path) {
    const Handle h(CreateFileW(nativeName(path).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    return h.valid() && GetFileInformationByHandle(h.get(), &info) && info.nNumberOfLinks > 1;
}

bool writable(const QString &path) {
    const std::wstring name = nativeName(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    return Handle(CreateFileW(name.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr))
        .valid();
}

using diskfile::Replaced;

// Writes the new file beside the old one, flushes it to the disk and moves it over the old one with
// the move itself written through, so that a power cut leaves one file or the other whole.
Replaced replaceFile(const QString &folder, const QString &fileName, const QByteArray &bytes) {
    const QDir dir(folder);
    Handle h;
    std::wstring tmp;
    for (int attempt = 0; attempt < 20 && !h.valid(); ++attempt) {
        tmp = nativeName(dir.filePath(temporaryName(fileName)));
        h.reset(
            CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h.valid() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return Replaced::InPlace;
    }
    if (!h.valid())
        return Replaced::InPlace;
    bool ok = writeAll(h.get(), bytes) && FlushFileBuffers(h.get());
    ok = h.close() && ok;
    ok = ok && MoveFileExW(tmp.c_str(), nativeName(dir.filePath(fileName)).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        DeleteFileW(tmp.c_str());
        return Replaced::Failed;
    }
    return Replaced::Done;
}

} // namespace

ReadOutcome readSettingsFile(const QString &path, qint64 limit, QByteArray &bytes) {
    bytes.clear();
    const std::wstring name = nativeName(path);
    // Looked at before it is opened: opening a device or a pipe can block or have effects of its own.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return isMissing(GetLastError()) ? ReadOutcome::Missing : ReadOutcome::Unreadable;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return ReadOutcome::NotASettingsFile;
    Handle h(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid())
        return isMissing(GetLastError()) ? ReadOutcome::Missing : ReadOutcome::Unreadable;
    // The path may have changed between the two looks, and a reserved name (NUL, CON) is no file.
    LARGE_INTEGER size{};
    if (GetFileType(h.get()) != FILE_TYPE_DISK)
        return ReadOutcome::NotASettingsFile;
    if (!GetFileSizeEx(h.get(), &size))
        return ReadOutcome::Unreadable;
    if (size.QuadPart > limit)
        return ReadOutcome::NotASettingsFile;
    return diskfile::readToEnd(size.QuadPart, limit, bytes, [&h](char *to, qint64 max) -> qint64 {
        DWORD n = 0;
        return ReadFile(h.get(), to, DWORD(qMin<qint64>(max, qint64(1) << 30)), &n, nullptr) ? qint64(n) : -1;
    });
}

namespace {

// The settings file while this process holds the save's lock.
class FolderFile : public diskfile::LockedFile {
public:
    FolderFile(const QString &target, const QString &folder, const QString &fileName)
        : target_(target), folder_(folder), fileName_(fileName) {}
    ReadOutcome read(qint64 limit, QByteArray &bytes) override {
        return readSettingsFile(target_, limit, bytes);
    }
    // Marked read-only, or its rights say so.
    bool writable() override { return records::writable(target_); }
    void removeUnfinishedSaves() override { records::removeUnfinishedSaves(folder_, fileName_); }
    bool keptInPlace() override { return hasOtherNames(target_); }
    Replaced replace(const QByteArray &bytes, bool) override {
        return replaceFile(folder_, fileName_, bytes);
    }
    bool rewriteInPlace(const QByteArray &composed, const QByteArray &old) override {
        return records::rewriteInPlace(target_, composed, old);
    }

private:
    const QString target_, folder_, fileName_;
};

} // namespace

bool createEmptyFile(const QString &path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // OPEN_ALWAYS: what is there already is kept as it is.
    Handle h(CreateFileW(nativeName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return h.valid();
}

WriteOutcome saveSettingsFile(const QString &path, qint64 limit, SaveSteps &steps) {
    const QFileInfo info(path);
    const QString target = info.absoluteFilePath();
    const QString folder = info.absolutePath(), fileName = info.fileName();
    if (!QDir().mkpath(folder))
        return WriteOutcome::Failed;
    const SaveLock lock(target);
    if (!lock.locked())
        return lock.made() ? WriteOutcome::Busy : WriteOutcome::Failed;
    FolderFile file(target, folder, fileName);
    return diskfile::saveLocked(file, limit, steps);
}

bool retryBusySaves() {
    return true;
}

} // namespace records
