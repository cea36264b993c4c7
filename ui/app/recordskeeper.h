// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/errorsink.h"
#include "records/settings.h"

#include <QTimer>

namespace ui {

// Keeps the records of the whole program in the settings file: reads them at the start, saves each
// change as soon as the handler that made it has returned (so that no ending of the program but an
// unfinished game loses anything, and other windows on the same file see it), and saves at the close.
// Several windows may share the file: each save merges, and what cannot be written yet waits in the
// player's state folder. A save never waits for another window's: it tries once, and where the file is
// busy a timer tries again, soon at first and then less often, until the file is had or the run ends.
class RecordsKeeper {
public:
    explicit RecordsKeeper(records::Settings &settings);

    void load(records::ErrorSink &errors);
    // The last save; tells once, and only then, that some of the run's changes are not in the file.
    void close(records::ErrorSink &errors);

private:
    void saveNow(bool everyKey);
    void retryLater();

    records::Settings &settings_;
    QString path_, stateFolder_;
    QTimer soon_, retry_;
    bool notInFile_ = false, lost_ = false, closed_ = false;
};

} // namespace ui
