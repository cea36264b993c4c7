// SPDX-License-Identifier: GPL-3.0-or-later
// The records of several instances on Windows: saves at the same moment merge and take turns; one that
// cannot have its turn when the session ends leaves its changes pending for the next start; a rewrite
// in place cut short is completed at the next start.
#include "records/besttable.h"
#include "records/diskfile.h"
#include "records/diskfilecommon.h"
#include "records/inifile.h"
#include "records/pending.h"
#include "records/settings.h"
#include "records/statistics.h"
#include "records/waits.h"
#include "support/collecterrors.h"
#include "ui/app/recordskeeper.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <windows.h>

namespace {

QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Place {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Zpk.ini")), state = dir.filePath(QStringLiteral("state"));

    records::Settings load() const {
        testsupport::CollectErrors errors;
        records::Settings s;
        records::loadSettings(s, path, state, errors);
        return s;
    }
};

} // namespace

class RecordsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Two instances (a thread each: the save's mutex belongs to a thread) save at the same moment. The
    // one that finds the other saving does not wait: its changes are pending, and the next start merges
    // them.
    void twoSavesAtOnceKeepBoth() {
        const Place p;
        records::Settings a = p.load(), b = p.load();
        records::countFinishedGame(a, 60, 40, 7142);
        records::storeChampion(a, QStringLiteral("Аня"), QStringLiteral("слова"), 7142, 40, 60);
        records::countFinishedGame(b, 30, 30, 9000);
        records::storeChampion(b, QStringLiteral("Bob"), QStringLiteral("words"), 9000, 30, 30);
        std::atomic<int> ready{0};
        records::SaveResult results[2];
        const auto saver = [&](records::Settings &s, records::SaveResult &result) {
            ++ready;
            while (ready < 2) {
            }
            result = records::saveChanges(s, p.path, p.state, false);
        };
        // Threads of the toolkit's own: the one left pending writes its pending file through the
        // toolkit's objects, which a thread it did not start keeps until a cleanup that crashes under Wine.
        const std::unique_ptr<QThread> first(QThread::create(saver, std::ref(a), std::ref(results[0])));
        const std::unique_ptr<QThread> second(QThread::create(saver, std::ref(b), std::ref(results[1])));
        first->start();
        second->start();
        first->wait();
        second->wait();
        for (const records::SaveResult result : results)
            QVERIFY(result == records::SaveResult::Written || result == records::SaveResult::Pending);
        QVERIFY(results[0] == records::SaveResult::Written || results[1] == records::SaveResult::Written);
        const records::Settings next = p.load();
        QCOMPARE(next.statGames, 2);
        QCOMPARE(next.statSeconds, 90);
        QCOMPARE(next.topNames[0], QStringLiteral("Bob"));
        QCOMPARE(next.topNames[1], QStringLiteral("Аня"));
        QCOMPARE(next.wiseWords, QStringLiteral("words"));
    }

    // A save cut short in the middle of its rewrite in place: the next start puts its content there.
    void rewriteCutShortIsCompletedAtTheNextStart() {
        const Place p;
        records::Settings oldValues;
        oldValues.statGames = 5;
        oldValues.wiseWords = QString(1500, QChar(u'ж'));
        const QByteArray old = records::composeSettings(oldValues, {});
        records::Settings newValues = oldValues;
        newValues.statGames = 6;
        newValues.wiseWords = QStringLiteral("коротко");
        const QByteArray composed = records::composeSettings(newValues, old);
        const records::PendingPlace place(p.state, p.path);
        QVERIFY(records::writeRewrite(place, {old, composed, {}}));
        const QByteArray padded = records::diskfile::inPlaceContent(composed, old.size()).padded;
        {
            QFile f(p.path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(padded.left(old.size() / 2) + old.mid(old.size() / 2));
        }
        const records::Settings next = p.load();
        QCOMPARE(next.statGames, 6);
        QCOMPARE(next.wiseWords, QStringLiteral("коротко"));
        QCOMPARE(contents(p.path), composed);
        QVERIFY(!place.anyLeft());
    }

    // The program's own records while another instance holds the save far longer than a save takes:
    // the program does not wait for it (its timers fire meanwhile), writes nothing without its turn,
    // and its game reaches the file, merged with the other's save, once that has ended.
    void aHeldSaveIsTriedAgainOnATimer() {
        const QString path = records::settingsPath(), state = records::stateFolder();
        const QByteArray before = contents(path);
        const HANDLE inside = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread holder([&] {
            records::saveSettingsFile(path, records::MaxSavedFileSize, [&](const QByteArray &current) {
                SetEvent(inside);
                WaitForSingleObject(release, INFINITE);
                return current + "[Other]\r\nx=1\r\n";
            });
        });
        // However the case ends, the holder lets go and ends: a thread left running would end the
        // program with an abort, whose box nobody answers here.
        const auto letGo = qScopeGuard([&] {
            SetEvent(release);
            if (holder.joinable())
                holder.join();
            CloseHandle(inside);
            CloseHandle(release);
        });
        QCOMPARE(WaitForSingleObject(inside, 60000), DWORD(WAIT_OBJECT_0));
        records::Settings s;
        ui::RecordsKeeper keeper(s);
        testsupport::CollectErrors errors;
        keeper.load(errors);
        const qint32 gamesBefore = s.statGames;
        records::countFinishedGame(s, 60, 40, 7142);
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 100, 60000);
        const bool pendingWhileHeld = records::PendingPlace(state, path).anyLeft();
        const QByteArray whileHeld = contents(path);
        SetEvent(release);
        holder.join();
        QVERIFY(pendingWhileHeld);
        QCOMPARE(whileHeld, before);
        QTRY_VERIFY_WITH_TIMEOUT(!records::PendingPlace(state, path).anyLeft(), 60000);
        QVERIFY(contents(path).contains("x=1"));
        QCOMPARE(records::IniFile(contents(path))
                     .value(QStringLiteral("Статистика"), QStringLiteral("StИгры"), {}),
                 QString::number(gamesBefore + 1));
        QCOMPARE(s.statGames, gamesBefore + 1);
        keeper.close(errors);
        QCOMPARE(errors.messages, QStringList());
    }

    // Another instance holds the save while the session ends: the save writes nothing without its
    // turn and its change waits; the next start merges it. (The end of the session stays: the last case.)
    void endOfSessionDuringAWaitKeepsTheChange() {
        const Place p;
        records::Settings s = p.load();
        records::countFinishedGame(s, 60, 40, 7142);
        const HANDLE inside = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread holder([&] {
            records::saveSettingsFile(p.path, records::MaxSavedFileSize, [&](const QByteArray &current) {
                SetEvent(inside);
                WaitForSingleObject(release, 5000);
                return current + "[Other]\r\nx=1\r\n";
            });
        });
        QCOMPARE(WaitForSingleObject(inside, 5000), DWORD(WAIT_OBJECT_0));
        records::stopWaitingForOthers();
        const records::SaveResult result = records::saveChanges(s, p.path, p.state, true);
        SetEvent(release);
        holder.join();
        CloseHandle(inside);
        CloseHandle(release);
        QCOMPARE(result, records::SaveResult::Pending);
        QVERIFY(records::PendingPlace(p.state, p.path).anyLeft());
        const records::Settings next = p.load();
        QCOMPARE(next.statGames, 1);
        QCOMPARE(next.statScore, 7142);
        QVERIFY(contents(p.path).contains("x=1"));
        QVERIFY(!records::PendingPlace(p.state, p.path).anyLeft());
    }
};

QTEST_GUILESS_MAIN(RecordsWindowsTest)
#include "tst_records_windows.moc"
