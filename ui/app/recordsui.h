// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/types.h"
#include "records/settings.h"
#include "ui/widgets/deferredcontents.h"

#include <functional>

class QWidget;

namespace ui {

class SoundSink;
class TStatForm;
class TBPForm;
class TBPInsForm;
class TWWInsForm;

// The windows of the records: statistics, best players and the two record entry windows, created
// once and only shown and hidden afterwards, so the entry fields keep what was typed. The windows are
// children of `parent`, which owns them; this object only opens them.
class RecordsUi {
public:
    // `sound` is what the entry windows' cheer goes to, the sound option included. With
    // Contents::AtFirstShowing the statistics, best players and the two entry windows are made empty, and
    // their owner builds each before it first shows.
    RecordsUi(records::Settings &settings, SoundSink &sound, QWidget &parent,
              Contents contents = Contents::Now);

    // The statistics step of the end of a single-player game.
    void countFinishedGame(int seconds, int shots, int score);
    // Opens the champion or the places window modally when the score earns it; a stored score that is
    // not an integer is reported instead. Returns at once; `then` runs once the window or the report
    // has closed, or at once when the score earns nothing.
    void qualify(int score, int shots, int seconds, std::function<void()> then = {});
    void showStatistics();  // "Статистика"
    void showBestPlayers(); // "Лучшие игроки": no place marked

    TStatForm *statForm();
    TBPForm *bpForm();
    TBPInsForm *bpInsForm();
    TWWInsForm *wwInsForm();

private:
    records::Settings &settings_;
    QWidget &parent_;
    TStatForm *statForm_;
    TBPForm *bpForm_;
    TBPInsForm *bpInsForm_;
    TWWInsForm *wwInsForm_;
};

} // namespace ui
