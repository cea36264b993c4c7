// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/utf8.h"

namespace records {

namespace {
constexpr char16_t EscapedByte = 0xDC00;
} // namespace

bool isEscapedByte(char16_t u) {
    return u >= EscapedByte + 0x80 && u <= EscapedByte + 0xFF;
}

QString decodeUtf8(const QByteArray &bytes) {
    QString text;
    text.reserve(bytes.size());
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar lead = b[i];
        if (lead < 0x80) {
            text.append(QChar(char16_t(lead)));
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0, least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            valid = (b[i + k] & 0xC0) == 0x80;
            code = code << 6 | (b[i + k] & 0x3F);
        }
        valid = valid && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            text.append(QChar(char16_t(EscapedByte + lead)));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            text.append(QChar::highSurrogate(code));
            text.append(QChar::lowSurrogate(code));
        } else {
            text.append(QChar(char16_t(code)));
        }
        i += length;
    }
    return text;
}

void appendUtf8(QByteArray &bytes, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        } else if (isEscapedByte(char16_t(c))) {
            bytes.append(char(c - EscapedByte));
            continue;
        } else if (QChar::isSurrogate(c)) {
            c = QChar::ReplacementCharacter;
        }
        if (c < 0x80) {
            bytes.append(char(c));
        } else if (c < 0x800) {
            bytes.append(char(0xC0 | c >> 6));
            bytes.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            bytes.append(char(0xE0 | c >> 12));
            bytes.append(char(0x80 | (c >> 6 & 0x3F)));
            bytes.append(char(0x80 | (c & 0x3F)));
        } else {
            bytes.append(char(0xF0 | c >> 18));
            bytes.append(char(0x80 | (c >> 12 & 0x3F)));
            bytes.append(char(0x80 | (c >> 6 & 0x3F)));
            bytes.append(char(0x80 | (c & 0x3F)));
        }
    }
}

} // namespace records
