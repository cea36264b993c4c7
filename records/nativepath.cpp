// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/nativepath.h"

namespace records {

namespace {

constexpr char16_t EscapedByte = 0xDC00;

bool escapedByte(char16_t u) {
    return u >= EscapedByte + 0x80 && u <= EscapedByte + 0xFF;
}

} // namespace

QString pathFromNative(const QByteArray &bytes) {
    QString text;
    text.reserve(bytes.size());
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar lead = b[i];
        int length = 0;
        char32_t code = lead, least = 0;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, code = lead & 0x1F, least = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, code = lead & 0x0F, least = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, code = lead & 0x07, least = 0x10000;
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

QByteArray nativePath(const QString &path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t u = path[i].unicode();
        if (escapedByte(u)) {
            bytes.append(char(u - EscapedByte));
            continue;
        }
        qsizetype length = 1;
        if (QChar::isHighSurrogate(u) && i + 1 < path.size() && path[i + 1].isLowSurrogate())
            length = 2;
        bytes += QStringView(path).mid(i, length).toUtf8();
        i += length - 1;
    }
    return bytes;
}

} // namespace records
