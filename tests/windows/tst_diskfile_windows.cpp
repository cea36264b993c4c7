// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's disk operations on Windows: a save puts a whole new file in place and leaves the
// player's own files beside it alone, clears away what killed saves left, refuses a read-only file, and
// never opens what is no file. A file with other names is rewritten in place so that it reads as the old
// content or the new at every moment; a save never waits for another one.
#include "records/diskfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <thread>
#include <windows.h>

namespace {

constexpr qint64 Limit = 1024 * 1024;

QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

records::WriteOutcome save(const QString &path, const QByteArray &bytes, QByteArray *seen = nullptr) {
    return records::saveSettingsFile(path, Limit, [&](const QByteArray &current) {
        if (seen)
            *seen = current;
        return bytes;
    });
}

std::wstring wide(const QString &path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

BY_HANDLE_FILE_INFORMATION identity(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info))
        info.nNumberOfLinks = 0;
    return info;
}

BY_HANDLE_FILE_INFORMATION identity(const QString &path) {
    const HANDLE h =
        CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (h != INVALID_HANDLE_VALUE) {
        info = identity(h);
        CloseHandle(h);
    }
    return info;
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b) {
    return a.nNumberOfLinks && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Puts `hook` in the program's import table in place of the system function `name`, and returns what
// was there: the save's calls to the system then pass through the test.
void *replaceImport(const char *name, void *hook) {
    auto *base = reinterpret_cast<BYTE *>(GetModuleHandleW(nullptr));
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    void *old = nullptr;
    for (auto *module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
         module->Name; ++module) {
        if (!module->OriginalFirstThunk)
            continue;
        auto *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + module->OriginalFirstThunk);
        auto *entry = reinterpret_cast<IMAGE_THUNK_DATA *>(base + module->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++entry) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto *byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), name) != 0)
                continue;
            DWORD was = 0;
            VirtualProtect(&entry->u1.Function, sizeof entry->u1.Function, PAGE_READWRITE, &was);
            old = reinterpret_cast<void *>(entry->u1.Function);
            entry->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
            VirtualProtect(&entry->u1.Function, sizeof entry->u1.Function, was, &was);
        }
    }
    return old;
}

// What the save does to one file, in order, and what the file reads as when it is cut.
struct Journal {
    BY_HANDLE_FILE_INFORMATION file{};
    QString path;
    QStringList calls;
    QByteArray readAtCut;
};
Journal *currentJournal = nullptr;
decltype(&WriteFile) realWriteFile = nullptr;
decltype(&FlushFileBuffers) realFlushFileBuffers = nullptr;
decltype(&SetEndOfFile) realSetEndOfFile = nullptr;

bool journalled(HANDLE h) {
    return currentJournal && sameFile(identity(h), currentJournal->file);
}

BOOL WINAPI writeFileHook(HANDLE h, LPCVOID data, DWORD size, LPDWORD done, LPOVERLAPPED overlapped) {
    if (journalled(h))
        currentJournal->calls << QStringLiteral("write");
    return realWriteFile(h, data, size, done, overlapped);
}

BOOL WINAPI flushHook(HANDLE h) {
    if (journalled(h))
        currentJournal->calls << QStringLiteral("flush");
    return realFlushFileBuffers(h);
}

BOOL WINAPI setEndOfFileHook(HANDLE h) {
    if (journalled(h)) {
        currentJournal->calls << QStringLiteral("cut");
        currentJournal->readAtCut = contents(currentJournal->path);
    }
    return realSetEndOfFile(h);
}

// The save's file operations on `path` are journalled while it lives.
class Journalling {
public:
    explicit Journalling(const QString &path) {
        j_.path = path;
        j_.file = identity(path);
        currentJournal = &j_;
        realWriteFile =
            decltype(realWriteFile)(replaceImport("WriteFile", reinterpret_cast<void *>(writeFileHook)));
        realFlushFileBuffers = decltype(realFlushFileBuffers)(
            replaceImport("FlushFileBuffers", reinterpret_cast<void *>(flushHook)));
        realSetEndOfFile = decltype(realSetEndOfFile)(
            replaceImport("SetEndOfFile", reinterpret_cast<void *>(setEndOfFileHook)));
    }
    ~Journalling() {
        currentJournal = nullptr;
        replaceImport("WriteFile", reinterpret_cast<void *>(realWriteFile));
        replaceImport("FlushFileBuffers", reinterpret_cast<void *>(realFlushFileBuffers));
        replaceImport("SetEndOfFile", reinterpret_cast<void *>(realSetEndOfFile));
    }
    bool hooked() const { return realWriteFile && realFlushFileBuffers && realSetEndOfFile; }
    const Journal &seen() const { return j_; }

private:
    Journal j_;
};

} // namespace

class DiskFileWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dir_.reset(new QTemporaryDir);
        path_ = dir_->filePath(QStringLiteral("Zpk.ini"));
    }

    void firstSaveMakesTheFolderAndTheFile() {
        const QString deep = dir_->filePath(QStringLiteral("Zapomnik/Zpk.ini"));
        QCOMPARE(save(deep, "[a]\r\n"), records::WriteOutcome::Written);
        QCOMPARE(contents(deep), QByteArray("[a]\r\n"));
    }

    // The compose step sees the file as it stands; the new bytes replace it whole, shorter or longer,
    // and nothing else in the folder is touched or left behind.
    void saveReplacesTheFileAndNothingElse() {
        write(path_, "old content that is longer\r\n");
        write(dir_->filePath(QStringLiteral("Zpk.ini.backup")), "backup");
        write(dir_->filePath(QStringLiteral(".Zpk.ini.zapomnik-unfinished-save-mine")), "a player's file");
        QByteArray seen;
        QCOMPARE(save(path_, "new\r\n", &seen), records::WriteOutcome::Written);
        QCOMPARE(seen, QByteArray("old content that is longer\r\n"));
        QCOMPARE(contents(path_), QByteArray("new\r\n"));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({".Zpk.ini.zapomnik-unfinished-save-mine", "Zpk.ini", "Zpk.ini.backup"}));
        QCOMPARE(contents(dir_->filePath(QStringLiteral("Zpk.ini.backup"))), QByteArray("backup"));
    }

    void leftoversOfKilledSavesAreCleared() {
        write(path_, "x");
        write(dir_->filePath(QStringLiteral(".Zpk.ini.zapomnik-unfinished-save-Ab3dEf9h")), "half");
        QCOMPARE(save(path_, "y"), records::WriteOutcome::Written);
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Zpk.ini"}));
    }

    // As the system's profile functions refuse it: the file stays as it was.
    void readOnlyFileIsRefused() {
        write(path_, "kept");
        QVERIFY(SetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path_).utf16()),
                                   FILE_ATTRIBUTE_READONLY));
        QCOMPARE(save(path_, "new"), records::WriteOutcome::Failed);
        QCOMPARE(contents(path_), QByteArray("kept"));
        SetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path_).utf16()),
                           FILE_ATTRIBUTE_NORMAL);
    }

    // A file that was read is saved whatever the save makes of its size: the records are never dropped.
    void aLargeResultIsWritten() {
        write(path_, "kept");
        const QByteArray large(Limit + 1, 'x');
        QCOMPARE(save(path_, large), records::WriteOutcome::Written);
        QCOMPARE(contents(path_), large);
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Zpk.ini"}));
    }

    // A new file in its place would part the file from its other names: it is rewritten where it is.
    void aFileWithOtherNamesKeepsThem() {
        write(path_, "old content\r\n");
        const QString other = dir_->filePath(QStringLiteral("Other.ini"));
        QVERIFY(CreateHardLinkW(wide(other).c_str(), wide(path_).c_str(), nullptr));
        const BY_HANDLE_FILE_INFORMATION before = identity(path_);
        QCOMPARE(before.nNumberOfLinks, DWORD(2));
        QCOMPARE(save(path_, "new content, longer than the old\r\n"), records::WriteOutcome::Written);
        QCOMPARE(contents(path_), QByteArray("new content, longer than the old\r\n"));
        QCOMPARE(contents(other), QByteArray("new content, longer than the old\r\n"));
        QVERIFY(sameFile(identity(path_), before));
        QCOMPARE(identity(path_).nNumberOfLinks, DWORD(2));
    }

    // In place, the file reads as the old content until one write puts the new content, padded with
    // blanks to the old length, over it; that is flushed to the disk before the file is cut.
    void aRewriteInPlaceReadsAsOldOrNewAtEveryMoment_data() {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QByteArray>("composed");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QByteArray>("readAtCut");
        const QByteArray longer("[Stat]\r\nStGames=12\r\n[Wise]\r\nWords=long words of the champion");
        const QByteArray shorter("[Stat]\r\nStGames=13\r\n");
        const QByteArray padded = shorter.leftJustified(longer.size(), ' ');
        const QStringList flushedBeforeTheCut({"write", "flush", "cut", "flush"});
        QTest::newRow("shorter") << longer << shorter << shorter << flushedBeforeTheCut << padded;
        // What the new content keeps of the blanks a cut-off rewrite left goes, instead of adding up.
        QTest::newRow("blanks left by a cut-off rewrite")
            << padded << padded + "   " << shorter << flushedBeforeTheCut << padded;
        QTest::newRow("longer") << shorter << longer << longer << QStringList({"write", "flush"})
                                << QByteArray();
    }
    void aRewriteInPlaceReadsAsOldOrNewAtEveryMoment() {
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, composed);
        QFETCH(QByteArray, saved);
        QFETCH(QStringList, calls);
        QFETCH(QByteArray, readAtCut);
        write(path_, old);
        // Another name makes the save rewrite the file in place.
        QVERIFY(CreateHardLinkW(wide(dir_->filePath(QStringLiteral("Other.ini"))).c_str(),
                                wide(path_).c_str(), nullptr));
        {
            Journalling journalling(path_);
            QVERIFY(journalling.hooked());
            QCOMPARE(save(path_, composed), records::WriteOutcome::Written);
            QCOMPARE(journalling.seen().calls, calls);
            QCOMPARE(journalling.seen().readAtCut, readAtCut);
        }
        QCOMPARE(contents(path_), saved);
    }

    void whatIsNoFileIsLeftAlone_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("read");
        QTest::newRow("folder") << QStringLiteral("folder") << int(records::ReadOutcome::NotASettingsFile);
        QTest::newRow("device NUL") << QStringLiteral("NUL") << int(records::ReadOutcome::NotASettingsFile);
        QTest::newRow("missing") << QStringLiteral("none/Zpk.ini") << int(records::ReadOutcome::Missing);
    }
    void whatIsNoFileIsLeftAlone() {
        QFETCH(QString, path);
        QFETCH(int, read);
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("folder")));
        const QString full = path == QLatin1String("NUL") ? path : dir_->filePath(path);
        QByteArray bytes("stale");
        QCOMPARE(int(records::readSettingsFile(full, Limit, bytes)), read);
        QVERIFY(bytes.isEmpty());
        if (read == int(records::ReadOutcome::NotASettingsFile))
            QCOMPARE(save(full, "x"), records::WriteOutcome::LeftAlone);
    }

    void largerThanTheLimitIsNoSettingsFile() {
        write(path_, QByteArray(Limit + 1, 'x'));
        QByteArray bytes;
        QCOMPARE(records::readSettingsFile(path_, Limit, bytes), records::ReadOutcome::NotASettingsFile);
        QVERIFY(bytes.isEmpty());
    }

    void createEmptyFileKeepsWhatIsThere() {
        write(path_, "kept");
        QVERIFY(records::createEmptyFile(path_));
        QCOMPARE(contents(path_), QByteArray("kept"));
        const QString fresh = dir_->filePath(QStringLiteral("new/Zpk.ini"));
        QVERIFY(records::createEmptyFile(fresh));
        QCOMPARE(contents(fresh), QByteArray());
    }

    // Another instance holds the file's save far too long (stuck, stopped in a debugger): a save does
    // not wait for it, since it runs on the thread that answers the window system. It writes nothing
    // without its turn and is Busy (its changes wait elsewhere, for the next try); once the other save
    // has ended, the next try writes.
    void aSaveNeverWaitsForAnother() {
        write(path_, "old");
        const HANDLE inside = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        records::WriteOutcome held = records::WriteOutcome::Failed;
        std::thread holder([&] {
            held = records::saveSettingsFile(path_, Limit, [&](const QByteArray &) {
                SetEvent(inside);
                // Held until the save below has returned: a save that waited for it would never end.
                WaitForSingleObject(release, INFINITE);
                return QByteArray("from the slow save");
            });
        });
        QCOMPARE(WaitForSingleObject(inside, 5000), DWORD(WAIT_OBJECT_0));
        const records::WriteOutcome outcome = save(path_, "from the close");
        SetEvent(release);
        holder.join();
        CloseHandle(inside);
        CloseHandle(release);
        QCOMPARE(outcome, records::WriteOutcome::Busy);
        QCOMPARE(held, records::WriteOutcome::Written);
        QCOMPARE(contents(path_), QByteArray("from the slow save"));
        QCOMPARE(save(path_, "tried again"), records::WriteOutcome::Written);
        QCOMPARE(contents(path_), QByteArray("tried again"));
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

QTEST_GUILESS_MAIN(DiskFileWindowsTest)
#include "tst_diskfile_windows.moc"
