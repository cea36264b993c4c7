// SPDX-License-Identifier: GPL-3.0-or-later
// Our code page table against the system's own (MultiByteToWideChar / WideCharToMultiByte for code
// page 1251), and the tests' chart against it too, since on Windows the chart stands in for Qt's codec.
#include "records/cp1251.h"
#include "support/cp1251.h"

#include <QtTest>

#include <windows.h>

namespace {

QString systemDecode(const QByteArray &bytes) {
    std::wstring wide(size_t(bytes.size()), L'\0');
    const int n =
        MultiByteToWideChar(1251, 0, bytes.constData(), int(bytes.size()), wide.data(), int(wide.size()));
    return QString::fromWCharArray(wide.data(), n);
}

// The system's byte for one character, or nothing where the code page has none (no best fit: a
// substitute is not the character).
QByteArray systemEncode(char16_t c) {
    const wchar_t in = wchar_t(c);
    char out[8] = {};
    BOOL usedDefault = FALSE;
    const int n =
        WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, &in, 1, out, sizeof out, nullptr, &usedDefault);
    return n == 1 && !usedDefault ? QByteArray(out, 1) : QByteArray();
}

} // namespace

class Cp1251WindowsTest : public QObject {
    Q_OBJECT
private slots:
    void everyByteDecodesAsTheSystemDoes() {
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all.append(char(b));
        const QString system = systemDecode(all);
        const QString ours = records::decodeCp1251(all);
        QCOMPARE(ours.size(), system.size());
        for (int i = 0; i < ours.size(); ++i) {
            // 0x98 has no character: the system gives it its own code or a substitute.
            if (all.at(i) == '\x98')
                continue;
            QVERIFY2(ours.at(i) == system.at(i), qPrintable(QString::number(uchar(all.at(i)), 16)));
        }
    }
    void everyCharacterEncodesAsTheSystemDoes() {
        for (int c = 1; c < 0x10000; ++c) {
            if (QChar::isSurrogate(char16_t(c)) || c == 0x98)
                continue;
            const QByteArray expected = systemEncode(char16_t(c));
            bool ok = true;
            const QByteArray ours = records::encodeCp1251(QString(QChar(char16_t(c))), &ok);
            QVERIFY2(ours == (expected.isEmpty() ? QByteArray("?") : expected),
                     qPrintable(QString::number(c, 16)));
            QCOMPARE(ok, !expected.isEmpty());
        }
    }
    void testChartMatchesTheSystem() {
        QByteArray high;
        for (int b = 0x80; b < 0x100; ++b)
            high.append(char(b));
        const QString system = systemDecode(high);
        for (int i = 0; i < 128; ++i) {
            if (i == 0x18)
                continue; // 0x98, as above
            QVERIFY2(testsupport::cp1251Chart().at(i) == system.at(i),
                     qPrintable(QString::number(0x80 + i, 16)));
        }
        QCOMPARE(testsupport::fromCp1251(testsupport::cp1251(QStringLiteral("Статистика №1"))),
                 QStringLiteral("Статистика №1"));
    }
};

QTEST_GUILESS_MAIN(Cp1251WindowsTest)
#include "tst_cp1251_windows.moc"
