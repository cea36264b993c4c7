// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/recordskeeper.h"

namespace ui {

RecordsKeeper::RecordsKeeper(records::Settings &settings) : settings_(settings) {
    soon_.setSingleShot(true);
    soon_.setInterval(0);
    QObject::connect(&soon_, &QTimer::timeout, [this] { saveNow(false); });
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
}

void RecordsKeeper::saveNow(bool everyKey) {
    switch (records::saveChanges(settings_, path_, stateFolder_, everyKey)) {
    case records::SaveResult::Written:
    case records::SaveResult::Pending: // another window is saving; it or the next start merges it
        notInFile_ = false;
        break;
    case records::SaveResult::NotInFile:
        notInFile_ = true;
        break;
    case records::SaveResult::Lost:
        lost_ = true;
        break;
    }
}

void RecordsKeeper::close(records::ErrorSink &errors) {
    if (closed_)
        return;
    closed_ = true;
    soon_.stop();
    // As every close always has, the file gets every key it lacks.
    saveNow(true);
    settings_.changed = nullptr;
    if (notInFile_ || lost_)
        errors.error(QStringLiteral("Unable to write to %1.").arg(records::SettingsFileName));
}

} // namespace ui
