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

} // namespace testsupport
