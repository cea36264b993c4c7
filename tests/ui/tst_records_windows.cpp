// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/besttable.h"
#include "support/modal.h"
#include "support/recordingsound.h"
#include "ui/app/recordsui.h"
#include "ui/widgets/openmodal.h"
#include "ui/windows/bpform.h"
#include "ui/windows/bpinsform.h"
#include "ui/windows/statform.h"
#include "ui/windows/wwinsform.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using records::Settings;

namespace {

Settings tableOf(const QStringList &scores) {
    Settings s;
    records::resetTable(s);
    for (int i = 0; i < 5; ++i) {
        s.topNames[i] = QStringLiteral("P%1").arg(i + 1);
        s.topScores[i] = scores[i];
    }
    s.wiseWords = QStringLiteral("старые слова");
    return s;
}

QString text(QWidget *w, const char *name) {
    if (auto *l = w->findChild<QLabel *>(QString::fromLatin1(name)))
        return l->text();
    return w->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
}

void click(QWidget *w, const char *name) {
    w->findChild<QPushButton *>(QString::fromLatin1(name))->click();
}

QStringList placeColours(ui::TBPForm *bp) {
    QStringList out;
    for (int p = 1; p <= 5; ++p)
        out << (bp->placeColour(p) == QColor(Qt::red) ? QStringLiteral("red") : QStringLiteral("plain"));
    return out;
}

// Types like a keyboard would, one character at a time, so the field's validator has its say.
void type(QWidget *w, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

int number(QWidget *w, const char *name) {
    return w->findChild<QSpinBox *>(QString::fromLatin1(name))->value();
}

} // namespace

class RecordsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Zapomnik")); }
    void cleanup() { testsupport::verifyModals(); }

    void championFlowAndFieldMemory() {
        Settings s = tableOf({"900", "800", "700", "600", "500"});
        testsupport::RecordingSound sound;
        QWidget owner;
        ui::RecordsUi r(s, sound, owner);
        QStringList seen;

        QPointer<QWidget> entry;
        testsupport::onNextModal("WWInsForm", [&](QWidget *w) {
            seen << w->objectName() << text(w, "Edit1") << text(w, "Edit2");
            auto *name = w->findChild<QLineEdit *>("Edit1");
            auto *words = w->findChild<QLineEdit *>("Edit2");
            QCOMPARE(name->maxLength(), 25);
            QCOMPARE(words->maxLength(), 50);
            name->selectAll();
            type(name, QStringLiteral("Вася☺ Ё"));
            words->setText(QStringLiteral("Ура!"));
            testsupport::onNextModal("BPForm", [&](QWidget *bp) {
                seen << bp->objectName() << placeColours(r.bpForm()).join(',') << text(bp, "wowUpper")
                     << text(bp, "wowLower") << text(bp, "n1") << text(bp, "sc1") << text(bp, "n2");
                click(bp, "BitBtn1");
            });
            click(w, "BitBtn1");
            entry = w;
        });
        r.qualify(1000, 33, 77);
        QVERIFY(testsupport::waitForModals());
        // The entry window went with the table's close.
        const QWidget *left = entry.data();
        seen << (left && left->isVisible() ? "entry still shown" : "entry closed");
        QCOMPARE(seen, QStringList({"WWInsForm", "Нет имени", "У меня сильная память!!", "BPForm",
                                    "red,plain,plain,plain,plain", "Мудрые слова Вася Ё:", "Ура!", "Вася Ё",
                                    "1000", "P1", "entry closed"}));
        QCOMPARE(sound.played, QList<game::Sound>{game::Sound::Crowd});
        QCOMPARE(s.topNames[0], QStringLiteral("Вася Ё"));
        QCOMPARE(s.topShots[0], QStringLiteral("33"));
        QCOMPARE(s.topSeconds[0], QStringLiteral("77"));
        QCOMPARE(s.topNames[4], QStringLiteral("P4"));
        QCOMPARE(s.wiseWords, QStringLiteral("Ура!"));

        // The second champion finds what the first typed; the close box stores nothing.
        seen.clear();
        testsupport::onNextModal("WWInsForm", [&](QWidget *w) {
            seen << text(w, "Edit1") << text(w, "Edit2");
            QTest::keyClick(w, Qt::Key_Escape);
            seen << (w->isVisible() ? "escape ignored" : "closed by escape");
            w->close();
        });
        const Settings before = s;
        r.qualify(2000, 1, 1);
        QVERIFY(testsupport::waitForModals());
        QCOMPARE(seen, QStringList({"Вася Ё", "Ура!", "escape ignored"}));
        QCOMPARE(s.topNames, before.topNames);
        QCOMPARE(s.topScores, before.topScores);
        QCOMPARE(sound.played, QList<game::Sound>(2, game::Sound::Crowd));

        // From the menu, no place is marked.
        testsupport::onNextModal("BPForm", [&](QWidget *bp) {
            seen = placeColours(r.bpForm());
            bp->close();
        });
        r.showBestPlayers();
        QVERIFY(testsupport::waitForModals());
        QCOMPARE(seen, QStringList({"plain", "plain", "plain", "plain", "plain"}));
    }

    void placeFlow() {
        Settings s = tableOf({"900", "800", "700", "600", "500"});
        QWidget owner;
        testsupport::RecordingSound sound;
        ui::RecordsUi r(s, sound, owner);
        QStringList seen;
        testsupport::onNextModal("BPInsForm", [&](QWidget *w) {
            seen << w->objectName() << text(w, "Edit1");
            w->findChild<QLineEdit *>("Edit1")->setText(QStringLiteral("Аня"));
            testsupport::onNextModal("BPForm", [&](QWidget *bp) {
                seen << placeColours(r.bpForm()).join(',') << text(bp, "n4") << text(bp, "sc4")
                     << text(bp, "n5");
                auto *sc4 = bp->findChild<QLabel *>("sc4");
                seen << QString::number(sc4->geometry().right() + 1);
                click(bp, "BitBtn1");
            });
            click(w, "BitBtn1");
        });
        r.qualify(650, 20, 50);
        QVERIFY(testsupport::waitForModals());
        QCOMPARE(seen, QStringList({"BPInsForm", "Нет имени", "plain,plain,plain,red,plain", "Аня", "650",
                                    "P4", "317"}));
        QCOMPARE(s.wiseWords, QStringLiteral("старые слова"));
    }

    // A pasted text comes in whole or not at all: a line break or another control character would split
    // or spoil the value's line in the settings file, so the field refuses it and keeps what it had.
    void pasteIntoEntryFields_data() {
        QTest::addColumn<int>("score"); // 1000 opens the champion's window, 650 the places window
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        const QString kept = QStringLiteral("Нет имени");
        const QString keptWords = QStringLiteral("У меня сильная память!!");
        QTest::newRow("champion's name, line feed") << 1000 << "Edit1"
                                                    << "Петя\nВася" << kept;
        QTest::newRow("champion's name, plain") << 1000 << "Edit1"
                                                << "Петя Ё"
                                                << "Петя Ё";
        QTest::newRow("wise words, CR LF") << 1000 << "Edit2"
                                           << "Первая\r\nвторая" << keptWords;
        QTest::newRow("wise words, carriage return") << 1000 << "Edit2"
                                                     << "Раз\rдва" << keptWords;
        QTest::newRow("wise words, plain") << 1000 << "Edit2"
                                           << "Раз, два!"
                                           << "Раз, два!";
        QTest::newRow("place name, tab") << 650 << "Edit1"
                                         << "Аня\tБоря" << kept;
        QTest::newRow("place name, delete") << 650 << "Edit1"
                                            << "Аня\x7f" << kept;
        QTest::newRow("place name, plain") << 650 << "Edit1"
                                           << "Аня"
                                           << "Аня";
    }
    void pasteIntoEntryFields() {
        QFETCH(int, score);
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        Settings s = tableOf({"900", "800", "700", "600", "500"});
        QWidget owner;
        testsupport::RecordingSound sound;
        ui::RecordsUi r(s, sound, owner);
        QString shown;
        testsupport::onNextModal(score == 1000 ? "WWInsForm" : "BPInsForm", [&](QWidget *w) {
            auto *edit = w->findChild<QLineEdit *>(field);
            QApplication::clipboard()->setText(pasted);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            shown = edit->text();
            testsupport::onNextModal("BPForm", [&](QWidget *bp) { click(bp, "BitBtn1"); });
            click(w, "BitBtn1");
        });
        r.qualify(score, 20, 50);
        QVERIFY(testsupport::waitForModals());
        QCOMPARE(shown, expected);
        const QString stored = field == QLatin1String("Edit2") ? s.wiseWords
                               : score == 1000                 ? s.topNames[0]
                                                               : s.topNames[3];
        QCOMPARE(stored, expected);
    }

    void badStoredScore() {
        // In the qualification: reported, no entry window.
        Settings s = tableOf({"9 00", "800", "700", "600", "500"});
        testsupport::RecordingSound sound;
        QWidget owner;
        ui::RecordsUi r(s, sound, owner);
        ui::BoxQuestion report;
        testsupport::answerNextBox(QMessageBox::Ok, QStringLiteral("'9 00' is not a valid integer value."),
                                   [&](const ui::BoxQuestion &q) { report = q; });
        r.qualify(5000, 1, 1);
        QVERIFY(testsupport::waitForModals());
        QCOMPARE(report.title, QStringLiteral("Zapomnik"));
        QCOMPARE(report.icon, QMessageBox::Critical);
        QCOMPARE(report.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(sound.played.isEmpty());

        // While choosing the place: reported, nothing stored, the table does not open.
        s = tableOf({"900", "800", "x", "600", "500"});
        const Settings before = s;
        QStringList seen;
        testsupport::onNextModal("BPInsForm", [&](QWidget *w) {
            seen << w->objectName();
            testsupport::answerNextBox(QMessageBox::Ok, QStringLiteral("'x' is not a valid integer value."));
            click(w, "BitBtn1");
            seen << (w->isVisible() ? "entry still shown" : "entry closed");
        });
        r.qualify(650, 1, 1);
        QVERIFY(testsupport::waitForModals());
        QCOMPARE(seen, QStringList({"BPInsForm", "entry closed"}));
        QCOMPARE(s.topNames, before.topNames);
        QVERIFY(!r.bpForm()->isVisible());
    }

    void bestPlayersReset() {
        Settings s = tableOf({"900", "800", "700", "600", "500"});
        QWidget owner;
        testsupport::RecordingSound sound;
        ui::RecordsUi r(s, sound, owner);
        r.bpForm()->markPlace(3);
        QStringList seen;
        testsupport::onNextModal("BPForm", [&](QWidget *bp) {
            testsupport::answerNextBox(QMessageBox::No, QStringLiteral("Вы уверены?"));
            click(bp, "BitBtn2");
            seen << text(bp, "n1") << text(bp, "wowLower") << placeColours(r.bpForm()).join(',');
            testsupport::answerNextBox(QMessageBox::Yes, QStringLiteral("Вы уверены?"));
            click(bp, "BitBtn2");
            seen << text(bp, "wowUpper") << text(bp, "wowLower") << text(bp, "n5") << text(bp, "sh5")
                 << text(bp, "t5") << text(bp, "sc5") << placeColours(r.bpForm()).join(',');
            click(bp, "BitBtn1");
        });
        ui::openModal(r.bpForm());
        QVERIFY(testsupport::waitForModals());
        QCOMPARE(seen, QStringList({"P1", "старые слова", "plain,plain,red,plain,plain",
                                    "Мудрые слова Нет имени:", "Я люблю Zapomnik!", "Нет имени", "0", "0",
                                    "0", "plain,plain,plain,plain,plain"}));
        QCOMPARE(s.topScores[0], QStringLiteral("0"));
        QCOMPARE(s.wiseWords, QStringLiteral("Я люблю Zapomnik!"));
    }

    void wiseWordsCentredOnThePanel_data() {
        QTest::addColumn<QString>("words");
        QTest::newRow("short") << QStringLiteral("Ум");
        QTest::newRow("wider than the panel") << QString(50, u'Ж');
    }
    void wiseWordsCentredOnThePanel() {
        QFETCH(QString, words);
        Settings s = tableOf({"900", "800", "700", "600", "500"});
        s.wiseWords = words;
        QWidget owner;
        testsupport::RecordingSound sound;
        ui::RecordsUi r(s, sound, owner);
        r.bpForm()->FormActivate();
        auto *panel = r.bpForm()->findChild<QWidget *>("Panel1");
        for (const char *name : {"wowUpper", "wowLower"}) {
            auto *l = r.bpForm()->findChild<QLabel *>(name);
            QCOMPARE(l->x(), (panel->width() - l->width()) / 2);
        }
        auto *lower = r.bpForm()->findChild<QLabel *>("wowLower");
        QCOMPARE(lower->x() < 0, lower->width() > panel->width());
    }

    void statisticsWindow_data() {
        QTest::addColumn<QList<int>>("totals"); // games, seconds, shots, score
        QTest::addColumn<QList<int>>("shown");  // games, seconds, shots, score
        QTest::newRow("none") << QList<int>{0, 0, 0, 0} << QList<int>{0, 0, 0, 0};
        QTest::newRow("two games") << QList<int>{2, 301, 75, 2001} << QList<int>{2, 150, 37, 1000};
        QTest::newRow("thirds") << QList<int>{3, 100, 0, 0} << QList<int>{3, 33, 0, 0};
        QTest::newRow("negative games") << QList<int>{-3, 100, 50, 9} << QList<int>{-3, 0, 0, 0};
        QTest::newRow("large") << QList<int>{1, 2147483647, 5, -2147483647 - 1}
                               << QList<int>{1, 2147483647, 5, -2147483647 - 1};
    }
    void statisticsWindow() {
        QFETCH(QList<int>, totals);
        QFETCH(QList<int>, shown);
        Settings s;
        s.statGames = totals[0];
        s.statSeconds = totals[1];
        s.statShots = totals[2];
        s.statScore = totals[3];
        QWidget owner;
        testsupport::RecordingSound sound;
        ui::RecordsUi r(s, sound, owner);
        QList<int> seen;
        testsupport::onNextModal("StatForm", [&](QWidget *w) {
            seen << number(w, "neGames") << number(w, "neSeconds") << number(w, "neShots")
                 << number(w, "neScore");
            w->findChild<QSpinBox *>("neShots")->setValue(12345); // typed values are not kept
            click(w, "BitBtn1");
        });
        r.showStatistics();
        QVERIFY(testsupport::waitForModals());
        QCOMPARE(seen, shown);
        r.statForm()->FormActivate();
        QCOMPARE(number(r.statForm(), "neShots"), shown[2]);
    }

    void statisticsReset() {
        Settings s;
        s.statGames = 2;
        s.statSeconds = 301;
        s.statShots = 75;
        s.statScore = 2001;
        QWidget owner;
        testsupport::RecordingSound sound;
        ui::RecordsUi r(s, sound, owner);
        r.countFinishedGame(99, 25, 1000); // the window shows the totals as counted
        QList<int> seen;
        testsupport::onNextModal("StatForm", [&](QWidget *w) {
            seen << number(w, "neGames") << number(w, "neSeconds");
            testsupport::answerNextBox(QMessageBox::No, QStringLiteral("Вы уверены?"));
            click(w, "BitBtn2");
            seen << number(w, "neGames") << s.statGames;
            testsupport::answerNextBox(QMessageBox::Yes, QStringLiteral("Вы уверены?"));
            click(w, "BitBtn2");
            seen << number(w, "neGames") << number(w, "neSeconds") << number(w, "neShots")
                 << number(w, "neScore");
            click(w, "BitBtn1");
        });
        r.showStatistics();
        QVERIFY(testsupport::waitForModals());
        QCOMPARE(seen, (QList<int>{3, 133, 3, 3, 0, 0, 0, 0}));
        QCOMPARE((QList<int>{s.statGames, s.statSeconds, s.statShots, s.statScore}),
                 (QList<int>{0, 0, 0, 0}));
    }

    void layout() {
        Settings s;
        records::resetTable(s);
        QWidget owner;
        testsupport::RecordingSound sound;
        ui::RecordsUi r(s, sound, owner);
        QCOMPARE(r.statForm()->size(), QSize(226, 179));
        QCOMPARE(r.bpForm()->size(), QSize(341, 259));
        QCOMPARE(r.bpInsForm()->size(), QSize(260, 150));
        QCOMPARE(r.wwInsForm()->size(), QSize(274, 213));
        QCOMPARE(r.statForm()->windowTitle(), QStringLiteral("Статистика"));
        QCOMPARE(r.bpForm()->windowTitle(), QStringLiteral("Лучшие игроки"));
        QCOMPARE(r.bpInsForm()->windowTitle(), QStringLiteral("Очки"));
        QCOMPARE(r.wwInsForm()->windowTitle(), QStringLiteral("Счет"));
        QCOMPARE(r.statForm()->findChild<QWidget *>("neScore")->geometry(), QRect(112, 100, 101, 22));
        QCOMPARE(r.bpForm()->findChild<QWidget *>("Panel1")->geometry(), QRect(5, 5, 331, 206));
        QCOMPARE(r.bpForm()->findChild<QWidget *>("o5")->pos(), QPoint(13, 176));
        QCOMPARE(r.wwInsForm()->findChild<QWidget *>("Edit2")->geometry(), QRect(15, 130, 231, 21));
        QVERIFY(r.wwInsForm()->findChild<QPushButton *>("BitBtn1")->isDefault());
        QVERIFY(r.bpInsForm()->findChild<QPushButton *>("BitBtn1")->isDefault());
        QCOMPARE(r.bpForm()->findChild<QPushButton *>("BitBtn2")->text(), QStringLiteral("&Сброс"));
        QCOMPARE(r.statForm()->findChild<QPushButton *>("BitBtn2")->text(), QStringLiteral("&Сбросить"));
        QCOMPARE(r.statForm()->findChild<QPushButton *>("BitBtn2")->icon().pixmap(17, 17).size(),
                 QSize(17, 17));
    }
};

QTEST_MAIN(RecordsWindowsTest)
#include "tst_records_windows.moc"
