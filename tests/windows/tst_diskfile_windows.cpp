// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's disk operations on Windows: a save puts a whole new file in place and leaves the
// player's own files beside it alone, clears away what killed saves left, refuses a read-only file, and
// never opens what is no file.
#include "records/diskfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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

    void tooLargeAResultIsNotWritten() {
        write(path_, "kept");
        QCOMPARE(save(path_, QByteArray(Limit + 1, 'x')), records::WriteOutcome::Failed);
        QCOMPARE(contents(path_), QByteArray("kept"));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Zpk.ini"}));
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

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

QTEST_GUILESS_MAIN(DiskFileWindowsTest)
#include "tst_diskfile_windows.moc"
