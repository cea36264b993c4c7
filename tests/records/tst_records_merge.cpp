// SPDX-License-Identifier: GPL-3.0-or-later
// Several runs on one records file: every save merges this run's changes onto the file as it stands,
// none writes without the lock, and what could not be written waits for the next save or start.

#include "records/besttable.h"
#include "records/diskfilecommon.h"
#include "records/inifile.h"
#include "records/pending.h"
#include "records/settings.h"
#include "records/statistics.h"
#include "records/waits.h"
#include "support/collecterrors.h"
#include "support/cp1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using records::Settings;
using testsupport::CollectErrors;

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// One records file and the player's state folder, made afresh for each case.
struct Place {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("config"));
    QString path = folder + QStringLiteral("/Zpk.ini");
    QString state = dir.filePath(QStringLiteral("state"));

    Place() { QDir().mkpath(folder); }
    // A second name makes every save rewrite the file where it stands, as a read-only folder does.
    void rewriteInPlace() const {
        if (::link(QFile::encodeName(path).constData(),
                   QFile::encodeName(folder + "/other.ini").constData()) != 0)
            QTest::qFail("the records file got no second name", __FILE__, __LINE__);
    }
    Settings load(CollectErrors &errors) const {
        Settings s;
        records::loadSettings(s, path, state, errors);
        return s;
    }
    Settings nextStart() const {
        CollectErrors errors;
        Settings s = load(errors);
        [&] { QCOMPARE(errors.messages, QStringList()); }();
        return s;
    }
    int pendingLeft() const { return int(records::readPending(records::PendingPlace(state, path)).size()); }
    QStringList stateFiles() const {
        return QDir(state).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

QStringList row(const Settings &s, int i) {
    return {s.topNames[i], s.topScores[i], s.topShots[i], s.topSeconds[i]};
}

// What a reader by the private-profile rules makes of the file: every key there once, each line ended,
// no byte a Windows-1251 text editor would not show.
QString parseProblem(const QByteArray &bytes) {
    if (bytes.contains('\0'))
        return QStringLiteral("a NUL byte");
    if (!bytes.endsWith("\r\n"))
        return QStringLiteral("no line end after the last line");
    const records::IniFile ini(bytes);
    Settings fromFile;
    CollectErrors errors;
    // The program's own reader follows the same rules; a value it cannot convert is a garbled one.
    const QStringList keys = {QStringLiteral("StИгры"), QStringLiteral("StХоды"), QStringLiteral("StСекунд"),
                              QStringLiteral("StОчки")};
    for (const QString &key : keys)
        if (!ini.find(QStringLiteral("Статистика"), key))
            return QStringLiteral("no %1").arg(key);
    if (!ini.find(QStringLiteral("Звук"), QStringLiteral("Активный")))
        return QStringLiteral("no sound key");
    if (!ini.find(QStringLiteral("Лучшие игроки"), QStringLiteral("КРУТО!")))
        return QStringLiteral("no wise words");
    const QString text = testsupport::fromCp1251(bytes);
    for (const QString &key : keys)
        if (text.count(QLatin1Char('\n') + key + QLatin1Char('=')) != 1)
            return QStringLiteral("%1 not once").arg(key);
    return QString();
}

} // namespace

class RecordsMergeTest : public QObject {
    Q_OBJECT
private slots:
    // Two windows on one file each finish a game and enter it; they save in either order, by renaming
    // or in place: both games count, both results are in the table, wise words with their champion, the
    // sound option as the one window that switched it left it, the other program's key as it was.
    void twoWindowsKeepEachOthersChanges_data() {
        QTest::addColumn<bool>("firstSavesFirst");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("first saves first") << true << false;
        QTest::newRow("second saves first") << false << false;
        QTest::newRow("first saves first, in place") << true << true;
        QTest::newRow("second saves first, in place") << false << true;
    }
    void twoWindowsKeepEachOthersChanges() {
        QFETCH(bool, firstSavesFirst);
        QFETCH(bool, inPlace);
        const Place p;
        writeAll(p.path, testsupport::cp1251(QStringLiteral("[Чужое]\r\nx=1\r\n")));
        if (inPlace)
            p.rewriteInPlace();
        CollectErrors errors;
        Settings a = p.load(errors), b = p.load(errors);
        QCOMPARE(errors.messages, QStringList());

        records::setSound(a, false);
        records::countFinishedGame(a, 100, 40, 2500);
        records::storeChampion(a, QStringLiteral("Аня"), QStringLiteral("слова Ани"), 2500, 40, 100);
        records::countFinishedGame(b, 200, 50, 1000);
        // The second window does not know of the first one's game: to it, it is the champion.
        QCOMPARE(records::qualify(b, 1000, errors), std::optional(records::Qualification::Champion));
        records::storeChampion(b, QStringLiteral("Боря"), QStringLiteral("слова Бори"), 1000, 50, 200);

        Settings &first = firstSavesFirst ? a : b, &second = firstSavesFirst ? b : a;
        QCOMPARE(records::saveChanges(first, p.path, p.state, false), records::SaveResult::Written);
        QCOMPARE(records::saveChanges(second, p.path, p.state, false), records::SaveResult::Written);
        // The window that saved last sees the other's game as well.
        QCOMPARE(second.statGames, 2);
        QVERIFY(second.unsaved.isEmpty());

        const Settings c = p.nextStart();
        QCOMPARE(c.statGames, 2);
        QCOMPARE(c.statSeconds, 300);
        QCOMPARE(c.statShots, 90);
        QCOMPARE(c.statScore, 3500);
        QCOMPARE(row(c, 0), (QStringList{QStringLiteral("Аня"), "2500", "40", "100"}));
        QCOMPARE(row(c, 1), (QStringList{QStringLiteral("Боря"), "1000", "50", "200"}));
        QCOMPARE(row(c, 2), (QStringList{records::NoName, "0", "0", "0"}));
        QCOMPARE(c.wiseWords, QStringLiteral("слова Ани"));
        QVERIFY(!c.sound);
        const QByteArray file = readAll(p.path);
        QCOMPARE(parseProblem(file), QString());
        QCOMPARE(records::IniFile(file).value(QStringLiteral("Чужое"), QStringLiteral("x"), {}),
                 QStringLiteral("1"));
        QCOMPARE(p.stateFiles(), QStringList());
    }

    // A reset is a change like a game: it clears what the file holds when it is saved, whatever other
    // windows had added, and what follows it adds up again.
    void resetClearsWhatTheFileHoldsThen() {
        const Place p;
        CollectErrors errors;
        Settings a = p.load(errors), b = p.load(errors);
        records::countFinishedGame(a, 10, 30, 500);
        records::storePlace(a, QStringLiteral("Аня"), 500, 30, 10, errors);
        QCOMPARE(records::saveChanges(a, p.path, p.state, false), records::SaveResult::Written);
        records::resetStatistics(b);
        records::resetTable(b);
        records::countFinishedGame(b, 20, 40, 300);
        QCOMPARE(records::saveChanges(b, p.path, p.state, false), records::SaveResult::Written);
        const Settings c = p.nextStart();
        QCOMPARE(c.statGames, 1);
        QCOMPARE(c.statSeconds, 20);
        QCOMPARE(c.topNames[1], records::NoName);
        QCOMPARE(c.wiseWords, records::DefaultWiseWords);
    }

    // Another process holds the lock all the while: nothing is written without it; the change waits in
    // the state folder, and the next start merges it once.
    void lockHeldLeavesTheChangePendingForTheNextStart() {
        const Place p;
        const QByteArray before = testsupport::cp1251(QStringLiteral("[Статистика]\r\nStИгры=2\r\n"));
        writeAll(p.path, before);
        CollectErrors errors;
        Settings a = p.load(errors);
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            const int fd = ::open(QFile::encodeName(p.folder).constData(), O_RDONLY | O_DIRECTORY);
            ::flock(fd, LOCK_EX);
            [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        char c;
        QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
        records::countFinishedGame(a, 10, 20, 30);
        const records::SaveResult result = records::saveChanges(a, p.path, p.state, false);
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        QCOMPARE(result, records::SaveResult::Pending);
        QCOMPARE(readAll(p.path), before);
        QCOMPARE(p.pendingLeft(), 1);
        QCOMPARE(a.statGames, 3); // the window shows it all the same

        const Settings next = p.nextStart();
        QCOMPARE(next.statGames, 3);
        QCOMPARE(next.statSeconds, 10);
        QCOMPARE(p.pendingLeft(), 0);
        QCOMPARE(p.stateFiles(), QStringList());
        QCOMPARE(p.nextStart().statGames, 3); // merged once, not at every start
    }

    // A save cut short, as the next start finds it: the journal of its rewrite and the pending change
    // it had taken. Its content is put in place when the file shows it half written; a save that never
    // touched the file leaves the pending change to be merged; one that finished is not done twice.
    void cutSaveIsCompletedAtTheNextStart_data() {
        QTest::addColumn<QString>("fileShows");
        QTest::addColumn<int>("games");
        QTest::newRow("half written") << "mix" << 6;
        QTest::newRow("not touched yet") << "old" << 6;
        QTest::newRow("written, not tidied") << "new" << 6;
        QTest::newRow("written, not cut") << "padded" << 6;
    }
    void cutSaveIsCompletedAtTheNextStart() {
        QFETCH(QString, fileShows);
        QFETCH(int, games);
        const Place p;
        Settings oldValues;
        oldValues.statGames = 5;
        oldValues.wiseWords = QString(1500, QChar(u'ж'));
        const QByteArray old = records::composeSettings(oldValues, {});
        Settings newValues = oldValues;
        newValues.statGames = 6;
        newValues.wiseWords = QStringLiteral("коротко");
        const QByteArray composed = records::composeSettings(newValues, old);
        QVERIFY(composed.size() < old.size());
        const records::PendingPlace place(p.state, p.path);
        QVERIFY(records::writePending(place, {records::Change::of(records::Change::Kind::Game, 1, 1, 1)}));
        const QList<records::PendingFile> pending = records::readPending(place);
        QCOMPARE(pending.size(), 1);
        QVERIFY(records::writeRewrite(place, {old, composed, {pending[0].name}}));
        const QByteArray padded = records::diskfile::inPlaceContent(composed, old.size()).padded;
        const qsizetype half = old.size() / 2;
        const QByteArray shown = fileShows == "mix"      ? padded.left(half) + old.mid(half)
                                 : fileShows == "old"    ? old
                                 : fileShows == "padded" ? padded
                                                         : composed;
        QVERIFY(shown != old || fileShows == "old");
        writeAll(p.path, shown);

        const Settings next = p.nextStart();
        QCOMPARE(next.statGames, games);
        QCOMPARE(next.wiseWords, fileShows == "old" ? oldValues.wiseWords : newValues.wiseWords);
        QCOMPARE(p.stateFiles(), QStringList());
        if (fileShows == "mix")
            QCOMPARE(readAll(p.path), composed);
        QCOMPARE(p.nextStart().statGames, games);
    }

    // What the start refused to read (a folder stands where the file should be) loses nothing: the
    // run's changes wait, the close is told, and the next start that can read the file merges them.
    void refusedFileKeepsTheChangesForTheNextStart() {
        const Place p;
        QVERIFY(QDir().mkpath(p.path));
        CollectErrors errors;
        Settings a = p.load(errors);
        QCOMPARE(errors.messages, QStringList{QStringLiteral("Unable to read Zpk.ini.")});
        QCOMPARE(records::saveChanges(a, p.path, p.state, true),
                 records::SaveResult::Written); // nothing lost
        records::countFinishedGame(a, 10, 20, 30);
        records::storeChampion(a, QStringLiteral("Аня"), QStringLiteral("слова"), 30, 20, 10);
        QCOMPARE(records::saveChanges(a, p.path, p.state, true), records::SaveResult::NotInFile);
        QVERIFY(QFileInfo(p.path).isDir());
        QCOMPARE(p.pendingLeft(), 1);

        QVERIFY(QDir(p.path).removeRecursively());
        writeAll(p.path, testsupport::cp1251(QStringLiteral("[Статистика]\r\nStИгры=3\r\n")));
        const Settings next = p.nextStart();
        QCOMPARE(next.statGames, 4);
        QCOMPARE(next.topNames[0], QStringLiteral("Аня"));
        QCOMPARE(next.wiseWords, QStringLiteral("слова"));
        QCOMPARE(p.pendingLeft(), 0);
        QCOMPARE(records::IniFile(readAll(p.path))
                     .value(QStringLiteral("Статистика"), QStringLiteral("StИгры"), {}),
                 QStringLiteral("4"));
    }

    // Eight processes that loaded the same file save at the same instant, told to wait for no one (a
    // logout): at most one has the lock at a time, the others leave their changes pending; after the
    // next start every game counts, the table holds the five best of the eight results in order with
    // the champion's words, the one sound change is kept, and the file reads whole.
    // ZAPOMNIK_MERGE_ROUNDS sets the number of rounds (3 by default).
    void eightProcessesSaveAtOnce_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("new file renamed into place") << false;
        QTest::newRow("rewritten in place") << true;
    }
    void eightProcessesSaveAtOnce() {
        QFETCH(bool, inPlace);
        const int rounds = qEnvironmentVariableIsSet("ZAPOMNIK_MERGE_ROUNDS")
                               ? qEnvironmentVariableIntValue("ZAPOMNIK_MERGE_ROUNDS")
                               : 3;
        constexpr int Processes = 8;
        int written = 0, pending = 0, garbled = 0, lost = 0;
        for (int round = 0; round < rounds; ++round) {
            const Place p;
            writeAll(p.path,
                     testsupport::cp1251(QStringLiteral("[Чужое]\r\nx=1\r\n[Звук]\r\nАктивный=1\r\n")));
            if (inPlace)
                p.rewriteInPlace();
            int gate[2];
            QCOMPARE(::pipe(gate), 0);
            pid_t children[Processes];
            for (int i = 0; i < Processes; ++i) {
                children[i] = ::fork();
                if (children[i] == 0) {
                    ::close(gate[1]);
                    CollectErrors errors;
                    Settings s;
                    records::loadSettings(s, p.path, p.state, errors);
                    records::countFinishedGame(s, i + 1, 10 + i, 100 * (i + 1));
                    records::storeChampion(s, QStringLiteral("P%1").arg(i), QStringLiteral("W%1").arg(i),
                                           100 * (i + 1), 10 + i, i + 1);
                    if (i == 0)
                        records::setSound(s, false);
                    char go;
                    [[maybe_unused]] ssize_t n = ::read(gate[0], &go, 1); // all at the same instant
                    records::stopWaitingForOthers();
                    ::_exit(int(records::saveChanges(s, p.path, p.state, true)));
                }
            }
            ::close(gate[0]);
            ::close(gate[1]);
            for (pid_t child : children) {
                int status = 0;
                ::waitpid(child, &status, 0);
                QVERIFY(WIFEXITED(status));
                switch (records::SaveResult(WEXITSTATUS(status))) {
                case records::SaveResult::Written:
                    ++written;
                    break;
                case records::SaveResult::Pending:
                    ++pending;
                    break;
                case records::SaveResult::NotInFile:
                case records::SaveResult::Lost:
                    ++lost;
                    break;
                }
            }
            const Settings s = p.nextStart();
            const QByteArray file = readAll(p.path);
            const QString problem = parseProblem(file);
            const bool whole =
                problem.isEmpty() && s.statGames == Processes && s.statSeconds == 36 && s.statShots == 108 &&
                s.statScore == 3600 && !s.sound && s.wiseWords == QStringLiteral("W7") &&
                s.topNames == std::array<QString, 5>{"P7", "P6", "P5", "P4", "P3"} &&
                s.topScores == std::array<QString, 5>{"800", "700", "600", "500", "400"} &&
                records::IniFile(file).value(QStringLiteral("Чужое"), QStringLiteral("x"), {}) == "1" &&
                p.stateFiles().isEmpty() &&
                QDir(p.folder).entryList(QDir::Files | QDir::Hidden).size() == (inPlace ? 2 : 1);
            if (!whole) {
                ++garbled;
                qWarning("round %d: %s; %d games, names %s, state %s", round, qPrintable(problem),
                         s.statGames, qPrintable(QStringList(s.topNames.begin(), s.topNames.end()).join(',')),
                         qPrintable(p.stateFiles().join(',')));
            }
        }
        qInfo("%d rounds: %d saves written, %d left pending, %d not kept, %d rounds garbled or short", rounds,
              written, pending, lost, garbled);
        QCOMPARE(garbled, 0);
        QCOMPARE(lost, 0);
        QVERIFY(written >= rounds); // each round, the first to take the lock writes
    }
};

QTEST_GUILESS_MAIN(RecordsMergeTest)
#include "tst_records_merge.moc"
