#include "records/conversion.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    // A round trip catches anything the encoder quietly replaced.
    QStringDecoder decoder("windows-1251");
    return QString(decoder.decode(bytes)) == text;
}

} // namespace records
