// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace records {

// A path of the system is bytes, and need not be UTF-8. These two carry it through a QString and back
// unchanged (see utf8.h), where Qt's own file names would put U+FFFD for a byte that is no character.
QString pathFromNative(const QByteArray &bytes);
QByteArray nativePath(const QString &path);

} // namespace records
