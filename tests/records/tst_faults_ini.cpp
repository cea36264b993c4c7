// Odd bytes at the edges of the ini reader that editors and crashes leave behind.

#include "records/inifile.h"
#include "support/cp1251.h"

#include <QtTest>

using records::IniFile;

namespace {

using testsupport::cp1251;

const QByteArray Mark("\xEF\xBB\xBF");

} // namespace

class IniFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void byteOrderMarkDoesNotHideTheFirstSection() {
        const QByteArray bytes = Mark + cp1251(QStringLiteral("[Статистика]\r\nStИгры=4\r\n"));
        IniFile ini(bytes);
        QCOMPARE(ini.find(QStringLiteral("Статистика"), QStringLiteral("StИгры")), QStringLiteral("4"));
        QCOMPARE(ini.toBytes(), bytes);
        ini.setValue(QStringLiteral("Статистика"), QStringLiteral("StИгры"), QStringLiteral("5"));
        QCOMPARE(ini.toBytes(), Mark + cp1251(QStringLiteral("[Статистика]\r\nStИгры=5\r\n")));
    }

    void byteOrderMarkAloneGetsSectionsAfterIt() {
        IniFile ini(Mark);
        ini.setValue(QStringLiteral("Звук"), QStringLiteral("Активный"), QStringLiteral("0"));
        QCOMPARE(ini.toBytes(), Mark + cp1251(QStringLiteral("[Звук]\r\nАктивный=0\r\n")));
    }

    // A no-break space (0xA0) is a character of names and values, not a blank to drop.
    void noBreakSpaceIsNotTrimmed() {
        const IniFile ini(cp1251(QStringLiteral("[A]\r\nk\u00A0=x\r\nm=\u00A0y\u00A0\r\n")));
        QCOMPARE(ini.find(QStringLiteral("A"), QStringLiteral("k")), std::nullopt);
        QCOMPARE(ini.find(QStringLiteral("A"), QStringLiteral("m")), QStringLiteral("\u00A0y\u00A0"));
    }

    // The last line, without a line end, is read and rewritten like any other.
    void unterminatedLastKey() {
        IniFile ini(cp1251(QStringLiteral("[Звук]\r\nАктивный=0")));
        QCOMPARE(ini.find(QStringLiteral("звук"), QStringLiteral("АКТИВНЫЙ")), QStringLiteral("0"));
        ini.setValue(QStringLiteral("Звук"), QStringLiteral("Активный"), QStringLiteral("1"));
        QCOMPARE(ini.toBytes(), cp1251(QStringLiteral("[Звук]\r\nАктивный=1")));
    }
};

QTEST_GUILESS_MAIN(IniFaultsTest)
#include "tst_faults_ini.moc"
