// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace records {

// A path of the system is bytes, and need not be UTF-8. These two carry it through a QString and back
// unchanged: UTF-8 sequences become their characters, and each byte that is part of none becomes the
// lone surrogate U+DC80..U+DCFF, which no UTF-8 sequence gives and which goes back to the same byte.
QString pathFromNative(const QByteArray &bytes);
QByteArray nativePath(const QString &path);

} // namespace records
