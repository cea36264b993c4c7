// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace records {

// Optional sign and decimal digits only, within the 32-bit signed range; anything else (empty text,
// blanks, letters, trailing characters, overflow) fails and leaves `out` untouched.
bool strictToInt(const QString &text, qint32 &out);

// The report of a failed conversion: "'<text>' is not a valid integer value."
QString notAnIntegerMessage(const QString &text);

// True when every character of `text` has a place in Windows-1251, so that the settings file keeps it.
bool fitsWindows1251(const QString &text);

} // namespace records
