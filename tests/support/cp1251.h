// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

namespace testsupport {

// Text as a Windows editor saves it into the settings file, encoded by Qt's own codec rather than by
// the table under test.
inline QByteArray cp1251(const QString &text) {
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// As a Windows editor saves "Unicode": UTF-16LE after its byte-order mark.
inline QByteArray utf16le(const QString &text) {
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// As a Windows editor saves "Unicode big endian": UTF-16BE after its byte-order mark.
inline QByteArray utf16be(const QString &text) {
    QByteArray bytes("\xFE\xFF");
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

// As a Windows editor saves "UTF-8": the text after the UTF-8 byte-order mark.
inline QByteArray utf8bom(const QString &text) {
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace testsupport
