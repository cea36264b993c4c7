// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/conversion.h"

#include "records/cp1251.h"

namespace records {

bool strictToInt(const QString &text, qint32 &out) {
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return false;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
        if (value > qint64(2147483648LL))
            return false;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL || value < -2147483648LL)
        return false;
    out = qint32(value);
    return true;
}

QString notAnIntegerMessage(const QString &text) {
    return QStringLiteral("'%1' is not a valid integer value.").arg(text);
}

bool fitsWindows1251(const QString &text) {
    bool ok = true;
    encodeCp1251(text, &ok);
    return ok;
}

} // namespace records
