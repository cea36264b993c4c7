// SPDX-License-Identifier: GPL-3.0-or-later
// A save reaches the disk before it counts: the new file is flushed before it replaces the old one, and
// the folder after, so that a power cut leaves one whole file or the other. This program puts its own
// fsync() and renameat() in front of the C library's to see the order in which the save calls them.

#include "records/settings.h"
#include "support/collecterrors.h"
#include "support/cp1251.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QStringList *journal = nullptr;

QString pathOf(int fd) {
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}

} // namespace

extern "C" int fsync(int fd) {
    if (journal)
        journal->append(QStringLiteral("flush ") + pathOf(fd));
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int ftruncate(int fd, off_t length) noexcept {
    if (journal)
        journal->append(QStringLiteral("cut ") + pathOf(fd));
    return int(::syscall(SYS_ftruncate, fd, length));
}

extern "C" int renameat(int fromDir, const char *from, int toDir, const char *to) noexcept {
    if (journal)
        journal->append(
            QStringLiteral("rename %1 to %2").arg(QFile::decodeName(from), QFile::decodeName(to)));
    return int(::syscall(SYS_renameat, fromDir, from, toDir, to));
}

namespace {

using Collect = testsupport::CollectErrors;

} // namespace

class DurabilityTest : public QObject {
    Q_OBJECT
private slots:
    void saveIsFlushedInOrder_data() {
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<bool>("secondName");      // a hard link: rewritten in place, over a longer file
        QTest::addColumn<QStringList>("expected"); // <folder> and <temporary> stand for the names

        const QStringList beside = {QStringLiteral("flush <folder>/<temporary>"),
                                    QStringLiteral("rename <temporary> to Zpk.ini"),
                                    QStringLiteral("flush <folder>")};
        QTest::newRow("first save") << false << true << false << beside;
        QTest::newRow("file replaced") << true << true << false << beside;
        QTest::newRow("rewritten in place, read-only folder")
            << true << false << false << QStringList{QStringLiteral("flush <folder>/Zpk.ini")};
        // The new content, padded to the old length, is on the disk before the file is cut to it.
        QTest::newRow("rewritten in place over a longer file")
            << true << true << true
            << QStringList{QStringLiteral("flush <folder>/Zpk.ini"), QStringLiteral("cut <folder>/Zpk.ini"),
                           QStringLiteral("flush <folder>/Zpk.ini")};
    }
    void saveIsFlushedInOrder() {
        QFETCH(bool, oldFile);
        QFETCH(bool, folderWritable);
        QFETCH(bool, secondName);
        QFETCH(QStringList, expected);
        if (!folderWritable && ::geteuid() == 0)
            QSKIP("root writes through permission bits; scripts/unprivileged-tests.sh runs this as nobody");
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).canonicalPath(), path = folder + QStringLiteral("/Zpk.ini");
        if (oldFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[A]\r\nb=c\r\n");
            if (secondName) // wise words that the save shortens
                f.write(
                    testsupport::cp1251(QStringLiteral("[Лучшие игроки]\r\nКРУТО!=") + QString(8000, u'x')));
        }
        if (secondName)
            QCOMPARE(::link(QFile::encodeName(path).constData(),
                            QFile::encodeName(folder + QStringLiteral("/other.ini")).constData()),
                     0);
        if (!folderWritable)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

        records::Settings s;
        s.statGames = 9;
        Collect errors;
        QStringList calls;
        journal = &calls;
        const bool saved = records::saveSettings(s, path, errors);
        journal = nullptr;
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(saved);
        QCOMPARE(errors.messages, QStringList());

        const QRegularExpression temporary(
            QStringLiteral("\\.Zpk\\.ini\\.zapomnik-unfinished-save-[A-Za-z0-9]{8}"));
        for (QString &c : calls)
            c.replace(folder, QStringLiteral("<folder>")).replace(temporary, QStringLiteral("<temporary>"));
        QCOMPARE(calls, expected);
    }
};

QTEST_GUILESS_MAIN(DurabilityTest)
#include "tst_settings_durability.moc"
