// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/recordskeeper.h"

#include "records/diskfile.h"
#include "records/pending.h"
#include "records/waits.h"

namespace ui {

namespace {
// Another window's save holds the file a few milliseconds; one that holds it longer (stopped in a
// debugger, a slow network folder) is asked less often.
constexpr int FirstRetryMs = 20, LastRetryMs = 1000;
} // namespace

RecordsKeeper::RecordsKeeper(records::Settings &settings) : settings_(settings) {
    soon_.setSingleShot(true);
    soon_.setInterval(0);
    QObject::connect(&soon_, &QTimer::timeout, [this] { saveNow(false); });
    retry_.setSingleShot(true);
    QObject::connect(&retry_, &QTimer::timeout, [this] { saveNow(false); });
}

void RecordsKeeper::load(records::ErrorSink &errors) {
    path_ = records::settingsPath();
    stateFolder_ = records::stateFolder();
    records::loadSettings(settings_, path_, stateFolder_, errors);
    // A game's statistics and its place in the table come a moment apart and go in one save.
    settings_.changed = [this] {
        if (!closed_)
            soon_.start();
    };
    // What earlier runs left pending and the load could not merge (another window was saving) goes
    // into the file as soon as it is free.
    if (!settings_.fileRefused && records::PendingPlace(stateFolder_, path_).anyLeft())
        retryLater();
}

void RecordsKeeper::saveNow(bool everyKey) {
    const records::SaveResult result = records::saveChanges(settings_, path_, stateFolder_, everyKey);
    switch (result) {
    case records::SaveResult::Written:
    case records::SaveResult::Pending: // another window is saving; tried again, or merged by the next start
        notInFile_ = false;
        break;
    case records::SaveResult::NotInFile:
        notInFile_ = true;
        break;
    case records::SaveResult::Lost:
        lost_ = true;
        break;
    }
    if (result != records::SaveResult::Pending) {
        retry_.stop();
        retry_.setInterval(0);
    } else if (!retry_.isActive()) {
        retryLater();
    }
}

void RecordsKeeper::retryLater() {
    if (closed_ || records::waitingForOthersStopped() || !records::retryBusySaves())
        return;
    retry_.setInterval(qBound(FirstRetryMs, retry_.interval() * 5 / 4, LastRetryMs));
    retry_.start();
}

void RecordsKeeper::close(records::ErrorSink &errors) {
    if (closed_)
        return;
    closed_ = true;
    soon_.stop();
    retry_.stop();
    // As every close always has, the file gets every key it lacks. One try, like every save: where
    // another window holds the file, the run's changes are in the pending file already or go there now.
    saveNow(true);
    settings_.changed = nullptr;
    if (notInFile_ || lost_)
        errors.error(QStringLiteral("Unable to write to %1.").arg(records::SettingsFileName));
}

} // namespace ui
