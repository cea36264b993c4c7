// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace testsupport {

// 0x80..0xFF of the code page as its chart prints them, for a Qt without ICU (the Windows build),
// where Qt has no codec for it. 0x98 has no character; U+0098 stands in for it.
inline const QString &cp1251Chart() {
    static const QString chart = QStringLiteral("ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
                                                "ђ‘’“”•–—\u0098™љ›њќћџ"
                                                "\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
                                                "°±Ііґµ¶·ё№є»јЅѕї"
                                                "АБВГДЕЖЗИЙКЛМНОП"
                                                "РСТУФХЦЧШЩЪЫЬЭЮЯ"
                                                "абвгдежзийклмноп"
                                                "рстуфхцчшщъыьэюя");
    return chart;
}

// Text as a Windows editor saves it into the settings file, encoded by Qt's own codec (or the chart
// above) rather than by the table under test. A character the code page lacks becomes '?'.
inline QByteArray cp1251(const QString &text) {
    QStringEncoder encoder("windows-1251");
    if (encoder.isValid())
        return encoder.encode(text);
    QByteArray bytes;
    for (QChar c : text) {
        const qsizetype at = c.unicode() < 0x80 ? -1 : cp1251Chart().indexOf(c);
        bytes.append(c.unicode() < 0x80 ? char(c.unicode()) : at >= 0 ? char(0x80 + at) : '?');
    }
    return bytes;
}

// The settings file's bytes as a Windows editor shows them; `clean` tells whether every byte had a
// character.
inline QString fromCp1251(const QByteArray &bytes, bool *clean = nullptr) {
    QStringDecoder decoder("windows-1251");
    if (decoder.isValid()) {
        const QString text = decoder.decode(bytes);
        if (clean)
            *clean = !decoder.hasError();
        return text;
    }
    QString text;
    for (char b : bytes) {
        const uchar u = uchar(b);
        text.append(u < 0x80 ? QChar(u) : cp1251Chart().at(u - 0x80));
    }
    if (clean)
        *clean = true;
    return text;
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

} // namespace testsupport
