// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/cp1251.h"

#include <QHash>

namespace records {

namespace {

// 0x80..0xBF; 0xC0..0xFF are А..я in order. 0x98 has no character of its own and stands for U+0098.
constexpr char16_t High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char16_t toUnicode(unsigned char b) {
    if (b < 0x80)
        return b;
    if (b >= 0xC0)
        return char16_t(0x0410 + (b - 0xC0));
    return High[b - 0x80];
}

const QHash<char16_t, char> &reverseHigh() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 64; ++i)
            t.insert(High[i], char(0x80 + i));
        return t;
    }();
    return table;
}

} // namespace

QString decodeCp1251(const QByteArray &bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(toUnicode(static_cast<unsigned char>(bytes[i])));
    return text;
}

QByteArray encodeCp1251(QStringView text, bool *ok) {
    QByteArray bytes;
    bytes.reserve(text.size());
    appendCp1251(bytes, text, ok);
    return bytes;
}

void appendCp1251(QByteArray &bytes, QStringView text, bool *ok) {
    if (ok)
        *ok = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes.append(char(c));
        } else if (c >= 0x0410 && c <= 0x044F) {
            bytes.append(char(0xC0 + (c - 0x0410)));
        } else if (auto it = reverseHigh().constFind(c); it != reverseHigh().constEnd()) {
            bytes.append(*it);
        } else {
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;           // one substitute for the whole character
            bytes.append('?'); // what Windows writes for it
            if (ok)
                *ok = false;
        }
    }
}

} // namespace records
