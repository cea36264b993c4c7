// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/nativepath.h"

#include "records/utf8.h"

namespace records {

QString pathFromNative(const QByteArray &bytes) {
    return decodeUtf8(bytes);
}

QByteArray nativePath(const QString &path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    appendUtf8(bytes, path);
    return bytes;
}

} // namespace records
