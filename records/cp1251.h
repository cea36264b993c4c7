// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace records {

// The Windows-1251 (Cyrillic) code page, one byte per character. A table of our own: it is all the
// settings file needs, and it keeps the character-set library out of the program's start-up.
QString decodeCp1251(const QByteArray &bytes);

// Characters the code page has no byte for become "?" (one per character), as Windows writes them,
// and clear `*ok`.
QByteArray encodeCp1251(QStringView text, bool *ok = nullptr);

// The same, appended to `out`.
void appendCp1251(QByteArray &out, QStringView text, bool *ok = nullptr);

} // namespace records
