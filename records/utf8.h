// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace records {

// UTF-8 that carries any bytes through a QString and back unchanged: each sequence becomes its
// character, and each byte that is part of none becomes the lone surrogate U+DC80..U+DCFF, which no
// UTF-8 sequence gives and which is written back as that byte. Other lone surrogates are written as
// U+FFFD.
QString decodeUtf8(const QByteArray &bytes);
void appendUtf8(QByteArray &bytes, QStringView text);
bool isEscapedByte(char16_t unit);

} // namespace records
