// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/cp1251.h"
#include "support/cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

// Our own table against the system's character-set library, over the whole code page.
class Cp1251Test : public QObject {
    Q_OBJECT
private slots:
    void everyByteDecodesAsTheSystemDoes() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QStringDecoder system("windows-1251");
        QCOMPARE(records::decodeCp1251(all), QString(system.decode(all)));
    }
    void everyCharacterEncodesAsTheSystemDoes() {
        for (int c = 1; c < 0x10000; ++c) {
            if (QChar::isSurrogate(char16_t(c)))
                continue;
            const QString text = QString(QChar(char16_t(c)));
            QStringEncoder system("windows-1251");
            const QByteArray expected = system.encode(text);
            const bool mapped = !system.hasError() && expected.size() == 1;
            bool ok = true;
            const QByteArray ours = records::encodeCp1251(text, &ok);
            // Where the system has a byte, ours is the same byte; anything else (the library also
            // silently drops a few invisible characters) is refused with one substitute.
            QVERIFY2(ours == (mapped ? expected : QByteArray("?")), qPrintable(QString::number(c, 16)));
            QCOMPARE(ok, mapped);
        }
    }
    // The tests' own chart, which stands in for the library where Qt has none (Windows).
    void testChartMatchesTheSystem() {
        QByteArray high;
        for (int b = 0x80; b < 0x100; ++b)
            high.append(char(b));
        QStringDecoder system("windows-1251");
        QCOMPARE(testsupport::cp1251Chart(), QString(system.decode(high)));
    }
    void characterOutsideTheBasicPlaneIsOneSubstitute() {
        bool ok = true;
        QCOMPARE(records::encodeCp1251(QStringLiteral("a😀б"), &ok), QByteArray("a?\xE1"));
        QVERIFY(!ok);
    }
};

QTEST_GUILESS_MAIN(Cp1251Test)
#include "tst_cp1251.moc"
