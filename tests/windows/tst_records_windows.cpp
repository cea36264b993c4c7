// SPDX-License-Identifier: GPL-3.0-or-later
// The records of several instances on Windows: saves at the same moment merge and take turns; one that
// cannot have its turn when the session ends leaves its changes pending for the next start; a rewrite
// in place cut short is completed at the next start.
#include "records/besttable.h"
#include "records/diskfile.h"
#include "records/diskfilecommon.h"
#include "records/pending.h"
#include "records/settings.h"
#include "records/statistics.h"
#include "records/waits.h"
#include "support/collecterrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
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
    // Two instances (a thread each: the save's mutex belongs to a thread) save at the same moment.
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
        std::thread first(saver, std::ref(a), std::ref(results[0]));
        std::thread second(saver, std::ref(b), std::ref(results[1]));
        first.join();
        second.join();
        QCOMPARE(results[0], records::SaveResult::Written);
        QCOMPARE(results[1], records::SaveResult::Written);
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
