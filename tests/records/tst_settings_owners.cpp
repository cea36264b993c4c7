// SPDX-License-Identifier: GPL-3.0-or-later
// Whose the settings file is: a file of the player's group, another user's file in the player's folder
// or in a shared sticky folder. The save keeps the file's owner, group, mode and identity, as Windows'
// rewrite in place does. Each case is set up as root, then played by the unprivileged user nobody in a
// child process with a time limit, since permissions are what is tested and root has none.

#include "childprocess.h"
#include "records/inifile.h"
#include "records/settings.h"
#include "support/collecterrors.h"
#include "support/cp1251.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::cp1251;

constexpr uid_t Player = 65534;      // nobody
constexpr gid_t PlayerGroup = 65534; // nogroup
constexpr uid_t OtherUser = 1;       // daemon
constexpr gid_t SharedGroup = 100;   // users

struct Setup {
    mode_t folderMode;
    uid_t folderOwner;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t fileMode;
    bool throughLink; // the player's Zpk.ini is a link to the file in a shared folder
    bool playerInSharedGroup;
};

} // namespace

Q_DECLARE_METATYPE(Setup)

class OwnersTest : public QObject {
    Q_OBJECT
private slots:
    void ownerGroupAndModeKept_data();
    void ownerGroupAndModeKept();
};

void OwnersTest::ownerGroupAndModeKept_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("saved");

    QTest::newRow("file of the player's group, 0660")
        << Setup{0755, Player, Player, SharedGroup, 0660, false, true} << true;
    QTest::newRow("file of the player's group, 0640, through a link")
        << Setup{0775, Player, Player, SharedGroup, 0640, true, true} << true;
    // Of the player's group too, so that only the owner tells the files apart.
    QTest::newRow("another user's file in the player's folder")
        << Setup{0755, Player, OtherUser, PlayerGroup, 0666, false, false} << true;
    QTest::newRow("another user's file of another group in the player's folder")
        << Setup{0755, Player, OtherUser, SharedGroup, 0666, false, false} << true;
    QTest::newRow("another user's file in a sticky folder")
        << Setup{01777, 0, OtherUser, PlayerGroup, 0666, false, false} << true;
    QTest::newRow("another user's file in a sticky folder, through a link")
        << Setup{01777, 0, OtherUser, PlayerGroup, 0666, true, false} << true;
    QTest::newRow("another user's file the player may not write")
        << Setup{01777, 0, OtherUser, SharedGroup, 0644, false, false} << false;
}

void OwnersTest::ownerGroupAndModeKept() {
    QFETCH(Setup, setup);
    QFETCH(bool, saved);
    if (::geteuid() != 0)
        QSKIP("the cases are set up as root and played as nobody");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString folder = dir.path() + QStringLiteral("/shared");
    const QString file = folder + QStringLiteral("/Zpk.ini");
    QString path = file;
    const QByteArray old = cp1251(QStringLiteral("[Статистика]\r\nStИгры=2\r\n[Чужое]\r\nx=1\r\n"));
    QVERIFY(QDir().mkpath(folder));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(old), old.size());
    }
    QCOMPARE(::chown(QFile::encodeName(file).constData(), setup.fileOwner, setup.fileGroup), 0);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), setup.fileMode), 0);
    QCOMPARE(::chown(QFile::encodeName(folder).constData(), setup.folderOwner, SharedGroup), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), setup.folderMode), 0);
    if (setup.throughLink) {
        const QString own = dir.path() + QStringLiteral("/player");
        QVERIFY(QDir().mkpath(own));
        path = own + QStringLiteral("/Zpk.ini");
        QVERIFY(QFile::link(QStringLiteral("../shared/Zpk.ini"), path));
        QCOMPARE(::lchown(QFile::encodeName(path).constData(), Player, PlayerGroup), 0);
        QCOMPARE(::chown(QFile::encodeName(own).constData(), Player, PlayerGroup), 0);
    }
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);
    // The player's own state folder, where the journal of a rewrite in place goes.
    const QString state = dir.path() + QStringLiteral("/state");
    QVERIFY(QDir().mkpath(state));
    QCOMPARE(::chown(QFile::encodeName(state).constData(), Player, PlayerGroup), 0);

    const ChildResult child = runInChild(
        [&] {
            QVariantMap o;
            qputenv("XDG_STATE_HOME", QFile::encodeName(state));
            const gid_t groups[] = {SharedGroup};
            if (::setgroups(setup.playerInSharedGroup ? 1 : 0, groups) != 0 ||
                ::setresgid(PlayerGroup, PlayerGroup, PlayerGroup) != 0 ||
                ::setresuid(Player, Player, Player) != 0)
                return o;
            testsupport::CollectErrors errors;
            records::Settings s;
            records::loadSettings(s, path, errors);
            o["games"] = s.statGames;
            s.statGames += 1;
            o["saved"] = records::saveSettings(s, path, errors);
            o["messages"] = errors.messages;
            return o;
        },
        20000);
    QVERIFY2(child.finished(), qPrintable(child.describe()));
    QCOMPARE(child.observed.value("games"), QVariant(2));
    QCOMPARE(child.observed.value("saved").toBool(), saved);
    QCOMPARE(child.observed.value("messages").toStringList(),
             saved ? QStringList() : QStringList{QStringLiteral("Unable to write to Zpk.ini.")});

    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &after), 0);
    // A file of the player's own may be replaced by a new one given the same group; another user's
    // stays the very same file.
    if (setup.fileOwner != Player)
        QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, setup.fileOwner);
    QCOMPARE(after.st_gid, setup.fileGroup);
    QCOMPARE(after.st_mode & 07777, setup.fileMode);
    if (setup.throughLink) {
        struct stat link {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &link), 0);
        QVERIFY(S_ISLNK(link.st_mode));
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const records::IniFile now(f.readAll());
    QCOMPARE(now.value(QStringLiteral("Статистика"), QStringLiteral("StИгры"), {}),
             saved ? QStringLiteral("3") : QStringLiteral("2"));
    QCOMPARE(now.value(QStringLiteral("Чужое"), QStringLiteral("x"), {}), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(OwnersTest)
#include "tst_settings_owners.moc"
