// SPDX-License-Identifier: GPL-3.0-or-later
// Where the Windows build keeps Zpk.ini: the Windows folder's file while the player can write it,
// otherwise a per-user one that takes the old records over once.
#include "records/settingslocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString &path, const QByteArray &bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class SettingsLocationTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        root_.reset(new QTemporaryDir);
        folders_.windows = root_->filePath(QStringLiteral("Windows"));
        folders_.virtualStore = root_->filePath(QStringLiteral("Local/VirtualStore/Windows"));
        folders_.perUser = root_->filePath(QStringLiteral("Roaming/Zapomnik"));
        QVERIFY(QDir().mkpath(folders_.windows));
    }

    // A first start where the Windows folder takes a file: the game keeps its records there, as always.
    void freshStartInAWritableWindowsFolder() {
        QCOMPARE(records::chooseSettingsPath(folders_), win());
        QCOMPARE(contents(win()), QByteArray());
        QVERIFY(!QFileInfo::exists(folders_.perUser));
        QCOMPARE(records::chooseSettingsPath(folders_), win()); // the save goes where the load read
    }

    // The Windows folder will not take a file (a player without administrator rights).
    void freshStartWhereTheWindowsFolderRefuses() {
        folders_.windows = root_->filePath(QStringLiteral("a-file/Windows"));
        write(root_->filePath(QStringLiteral("a-file")), "x");
        QCOMPARE(records::chooseSettingsPath(folders_), perUser());
        QCOMPARE(records::chooseSettingsPath(folders_), perUser());
    }

    void writableOldFileStaysInUse() {
        write(win(), "[Звук]\r\nАктивный=0\r\n");
        QCOMPARE(records::chooseSettingsPath(folders_), win());
        QVERIFY(!QFileInfo::exists(perUser()));
    }

    // The copy older Windows redirected the game's writes into is what the player last saw.
    void virtualStoreCopyIsTakenOver() {
        write(win(), "old");
        write(vs(), "redirected");
        QCOMPARE(records::chooseSettingsPath(folders_), perUser());
        QCOMPARE(contents(perUser()), QByteArray("redirected"));
        QCOMPARE(contents(win()), QByteArray("old"));
        QCOMPARE(contents(vs()), QByteArray("redirected"));
    }

    // Once the records are the player's own, they stay so, whatever appears in the old places.
    void perUserFileWins() {
        write(perUser(), "mine");
        write(win(), "old");
        write(vs(), "redirected");
        QCOMPARE(records::chooseSettingsPath(folders_), perUser());
        QCOMPARE(contents(perUser()), QByteArray("mine"));
    }

    // A file the player may read but not write: its records move to the per-user file once.
    void readOnlyOldFileIsTakenOver() {
        write(win(), "records");
        QVERIFY(QFile::setPermissions(win(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (QFileInfo(win()).isWritable())
            QSKIP("the file stays writable to this user (root): scripts/unprivileged-tests.sh runs it");
        QCOMPARE(records::chooseSettingsPath(folders_), perUser());
        QCOMPARE(contents(perUser()), QByteArray("records"));
        write(perUser(), "changed");
        QCOMPARE(records::chooseSettingsPath(folders_), perUser());
        QCOMPARE(contents(perUser()), QByteArray("changed"));
        QCOMPARE(contents(win()), QByteArray("records"));
    }

    // Something at the old path that is no file is not copied and not used.
    void folderInPlaceOfTheOldFile() {
        QVERIFY(QDir().mkpath(win()));
        QCOMPARE(records::chooseSettingsPath(folders_), perUser());
        QVERIFY(!QFileInfo::exists(perUser()));
    }

private:
    QString win() const { return folders_.windows + QStringLiteral("/Zpk.ini"); }
    QString vs() const { return folders_.virtualStore + QStringLiteral("/Zpk.ini"); }
    QString perUser() const { return folders_.perUser + QStringLiteral("/Zpk.ini"); }

    std::unique_ptr<QTemporaryDir> root_;
    records::SettingsFolders folders_;
};

QTEST_GUILESS_MAIN(SettingsLocationTest)
#include "tst_settingslocation.moc"
