// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/errorsink.h"
#include "records/settings.h"

#include <optional>

namespace records {

enum class Qualification { None, Champion, Place };

// Strictly above the first place: a new champion; else strictly above the fifth: a place below.
// A stored score that is not an integer is reported and gives nothing (the fifth is converted only
// when the first is not beaten).
std::optional<Qualification> qualify(const Settings &s, qint32 score, ErrorSink &errors);

// Every place moves down one (the fifth is lost), the new game takes the first place and its saying
// becomes the wise words.
void storeChampion(Settings &s, const QString &name, const QString &wiseWords, qint32 score, qint32 shots,
                   qint32 seconds);

// Stores a game that beat the fifth place but not the first, below any equal stored score, and returns
// its place 2..5. A stored score that is not an integer is reported and nothing is stored.
std::optional<int> storePlace(Settings &s, const QString &name, qint32 score, qint32 shots, qint32 seconds,
                              ErrorSink &errors);

// Five empty places and the default wise words.
void resetTable(Settings &s);

// Inserts a result stored by some run (a Champion or Place change) into the table as `s` holds it, by
// the rules above: strictly above the first place it leads, with its wise words; else strictly above
// the fifth it takes the place below every equal score; else it is out.
void mergeEntry(Settings &s, const Change &entry);

} // namespace records
