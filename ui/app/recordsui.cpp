// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/recordsui.h"

#include "records/besttable.h"
#include "records/statistics.h"
#include "ui/widgets/boxerrorsink.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/openmodal.h"
#include "ui/windows/bpform.h"
#include "ui/windows/bpinsform.h"
#include "ui/windows/statform.h"
#include "ui/windows/wwinsform.h"

namespace ui {

RecordsUi::RecordsUi(records::Settings &settings, SoundSink &sound, QWidget &parent, Contents contents)
    : settings_(settings), parent_(parent) {
    statForm_ = new TStatForm(settings, &parent, contents);
    bpForm_ = new TBPForm(settings, &parent, contents);
    bpInsForm_ = new TBPInsForm(settings, bpForm_, sound, &parent, contents);
    wwInsForm_ = new TWWInsForm(settings, bpForm_, sound, &parent, contents);
}

void RecordsUi::countFinishedGame(int seconds, int shots, int score) {
    records::countFinishedGame(settings_, seconds, shots, score);
}

void RecordsUi::qualify(int score, int shots, int seconds, std::function<void()> then) {
    BoxErrorSink errors(&parent_);
    const auto q = records::qualify(settings_, score, errors);
    EntryWindow *entry = nullptr;
    if (q && *q == records::Qualification::Champion)
        entry = wwInsForm_;
    else if (q && *q == records::Qualification::Place)
        entry = bpInsForm_;
    if (!entry) {
        // What follows waits for the report of a bad stored score, if one came.
        MessageBoxes::whenClosed(&parent_, [then = std::move(then)] {
            if (then)
                then();
        });
        return;
    }
    entry->setGame(score, shots, seconds);
    openModal(entry, [then = std::move(then)](int) {
        if (then)
            then();
    });
}

void RecordsUi::showStatistics() {
    openModal(statForm_);
}

void RecordsUi::showBestPlayers() {
    bpForm_->markPlace(0);
    openModal(bpForm_);
}

TStatForm *RecordsUi::statForm() {
    return statForm_;
}
TBPForm *RecordsUi::bpForm() {
    return bpForm_;
}
TBPInsForm *RecordsUi::bpInsForm() {
    return bpInsForm_;
}
TWWInsForm *RecordsUi::wwInsForm() {
    return wwInsForm_;
}

} // namespace ui
