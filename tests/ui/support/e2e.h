// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers for the tests that play whole games through the real windows: clicks on the board's cells,
// key presses into fields, the recording sound, a guard against unanswered modal windows and a
// reader of the settings file as written.

#include "game/game.h"
#include "records/settings.h"
#include "support/cp1251.h"
#include "support/quietopacity.h"
#include "ui/support/modal.h"
#include "ui/support/recordingsound.h"
#include "ui/widgets/drawgrid.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QtTest>

namespace e2e {

// The centre of a cell, in the board's pixels; cells are indexed column x 5 + row.
inline QPoint cellCentre(int index) {
    const int col = index / game::Game::Rows, row = index % game::Game::Rows;
    return {col * ui::DrawGrid::CellSize + ui::DrawGrid::CellSize / 2,
            row * ui::DrawGrid::CellSize + ui::DrawGrid::CellSize / 2};
}

// A press and a release of a mouse button over a cell of the board.
inline void clickCell(QWidget *board, int index, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(board, button, Qt::NoModifier, cellCentre(index));
}

struct Pair {
    int first = -1, second = -1;
};

// The 25 pairs of the deal as cell indices, in the order their first cards lie on the board.
inline QList<Pair> pairsOf(const game::Game &g) {
    QList<Pair> pairs;
    for (int i = 0; i < game::Game::CellCount; ++i)
        for (int j = i + 1; j < game::Game::CellCount; ++j)
            if (g.cards()[i] == g.cards()[j])
                pairs.append({i, j});
    std::sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) { return a.first < b.first; });
    return pairs;
}

// Opens every pair of the deal through the main window's board handler and turns each back but the
// last, whose second card ends the game.
template <class MainWindow> void playToTheEnd(MainWindow *main) {
    const QList<Pair> pairs = pairsOf(main->game());
    for (int i = 0; i < pairs.size(); ++i) {
        for (int cell : {pairs[i].first, pairs[i].second}) {
            const QPoint at = cellCentre(cell);
            main->DrawGrid1MouseUp(game::MouseButton::Left, at.x(), at.y());
        }
        if (i + 1 < pairs.size())
            main->DrawGrid1MouseUp(game::MouseButton::Right, 0, 0);
    }
}

// Whether the box that a finished single-player game shows is up.
inline bool gameOverBoxIsUp() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->text().startsWith(QStringLiteral("Конец игры!"));
}

// Types text key by key into a widget: Latin text through QTest::keyClicks, any other character as a
// key press that carries it, as a keyboard layout would deliver it.
inline void typeText(QWidget *w, const QString &text) {
    QString latin;
    auto flush = [&] {
        QTest::keyClicks(w, latin);
        latin.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            latin += c;
            continue;
        }
        flush();
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    flush();
}

// Selects all of a field with Ctrl+A and types the new text over it.
inline void retype(QLineEdit *field, const QString &text) {
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    typeText(field, text);
}

// Closes a modal window that shows while no test waits for one, just after it shows, so a window the test
// did not expect fails the test instead of hanging it; `stray` names every window it had to close.
class ModalWatchdog {
public:
    ModalWatchdog() {
        testsupport::onUnwatchedModal([this](QWidget *modal) {
            QString what = modal->objectName() + QLatin1Char(' ') + modal->windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                what += QLatin1Char(' ') + box->text();
            stray << what;
            testsupport::closeModal(modal);
        });
    }
    ~ModalWatchdog() { testsupport::onUnwatchedModal({}); }
    ModalWatchdog(const ModalWatchdog &) = delete;
    ModalWatchdog &operator=(const ModalWatchdog &) = delete;
    QStringList stray;
};

using testsupport::quietOpacityWarnings;

// The settings file as the player would read it: Windows-1251 decoded, one entry per CRLF-ended line.
// A file that does not end in CRLF gives its last piece as a line that starts with "<unterminated>".
inline QStringList iniLines(const QString &path, bool *decodedCleanly = nullptr) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<cannot open %1>").arg(path)};
    const QString text = testsupport::fromCp1251(file.readAll(), decodedCleanly);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    else
        lines.last().prepend(QStringLiteral("<unterminated>"));
    return lines;
}

// The lines a save writes into a file that was empty, in the order it writes them.
inline QStringList expectedSettingsFile(const records::Settings &s) {
    QStringList lines = {QStringLiteral("[Статистика]"),
                         QStringLiteral("StИгры=%1").arg(s.statGames),
                         QStringLiteral("StХоды=%1").arg(s.statShots),
                         QStringLiteral("StСекунд=%1").arg(s.statSeconds),
                         QStringLiteral("StОчки=%1").arg(s.statScore),
                         QStringLiteral("[Цвет карт]"),
                         QStringLiteral("Текущий=Blue"),
                         QStringLiteral("[Лучшие игроки]")};
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        lines << QStringLiteral("TopИмя") + n + '=' + s.topNames[i]
              << QStringLiteral("TopОчки") + n + '=' + s.topScores[i]
              << QStringLiteral("TopСекунды") + n + '=' + s.topSeconds[i]
              << QStringLiteral("TopХоды") + n + '=' + s.topShots[i];
    }
    lines << QStringLiteral("КРУТО!=") + s.wiseWords << QStringLiteral("[Звук]")
          << QStringLiteral("Активный=") + (s.sound ? '1' : '0');
    return lines;
}

// The values of a fresh installation.
inline records::Settings freshSettings() {
    records::Settings s;
    for (int i = 0; i < 5; ++i) {
        s.topNames[i] = records::NoName;
        s.topScores[i] = s.topSeconds[i] = s.topShots[i] = QStringLiteral("0");
    }
    s.wiseWords = records::DefaultWiseWords;
    return s;
}

} // namespace e2e
