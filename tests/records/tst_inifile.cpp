#include "records/inifile.h"
#include "support/cp1251.h"

#include <QtTest>

using records::IniFile;

namespace {
using testsupport::cp1251;
} // namespace

class IniFileTest : public QObject {
    Q_OBJECT
private slots:
    void reading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "<missing>" when the default must come back

        const QString missing = QStringLiteral("<missing>");
        QTest::newRow("plain") << "[A]\r\nk=v\r\n"
                               << "A"
                               << "k"
                               << "v";
        QTest::newRow("LF ends") << "[A]\nk=v\nm=w\n"
                                 << "A"
                                 << "m"
                                 << "w";
        QTest::newRow("CRLF ends") << "[A]\r\nk=v\r\nm=w\r\n"
                                   << "A"
                                   << "m"
                                   << "w";
        QTest::newRow("no final line end") << "[A]\r\nk=v"
                                           << "A"
                                           << "k"
                                           << "v";
        QTest::newRow("section case") << "[Статистика]\r\nk=1\r\n"
                                      << "СТАТИСТИКА"
                                      << "k"
                                      << "1";
        QTest::newRow("key case cyrillic") << "[S]\r\nStИгры=7\r\n"
                                           << "S"
                                           << "stигры"
                                           << "7";
        QTest::newRow("key case latin") << "[S]\r\nTOPX=7\r\n"
                                        << "s"
                                        << "topx"
                                        << "7";
        QTest::newRow("missing key") << "[A]\r\nk=v\r\n"
                                     << "A"
                                     << "x" << missing;
        QTest::newRow("missing section") << "[A]\r\nk=v\r\n"
                                         << "B"
                                         << "k" << missing;
        QTest::newRow("key of another section") << "[A]\r\nk=v\r\n[B]\r\nx=1\r\n"
                                                << "A"
                                                << "x" << missing;
        QTest::newRow("empty value is not missing") << "[A]\r\nk=\r\n"
                                                    << "A"
                                                    << "k"
                                                    << "";
        QTest::newRow("blank value is empty") << "[A]\r\nk=   \r\n"
                                              << "A"
                                              << "k"
                                              << "";
        QTest::newRow("blanks trimmed") << "[A]\r\n  k  =  a b  \r\n"
                                        << "A"
                                        << "k"
                                        << "a b";
        QTest::newRow("tabs trimmed") << "[A]\r\nk=\tv\t\r\n"
                                      << "A"
                                      << "k"
                                      << "v";
        QTest::newRow("double quotes") << "[A]\r\nk=\" x \"\r\n"
                                       << "A"
                                       << "k"
                                       << " x ";
        QTest::newRow("single quotes") << "[A]\r\nk='x'\r\n"
                                       << "A"
                                       << "k"
                                       << "x";
        QTest::newRow("one pair only") << "[A]\r\nk=\"\"x\"\"\r\n"
                                       << "A"
                                       << "k"
                                       << "\"x\"";
        QTest::newRow("unmatched quotes kept") << "[A]\r\nk=\"x'\r\n"
                                               << "A"
                                               << "k"
                                               << "\"x'";
        QTest::newRow("lone quote kept") << "[A]\r\nk=\"\r\n"
                                         << "A"
                                         << "k"
                                         << "\"";
        QTest::newRow("quotes after trim") << "[A]\r\nk=  'Я' \r\n"
                                           << "A"
                                           << "k"
                                           << "Я";
        QTest::newRow("equals inside value") << "[A]\r\nk=a=b\r\n"
                                             << "A"
                                             << "k"
                                             << "a=b";
        QTest::newRow("first of duplicates") << "[A]\r\nk=1\r\nk=2\r\n"
                                             << "A"
                                             << "k"
                                             << "1";
        QTest::newRow("blank inside brackets") << "[ A ]\r\nk=v\r\n"
                                               << "A"
                                               << "k"
                                               << "v";
        QTest::newRow("cyrillic value") << "[Лучшие игроки]\r\nКРУТО!=Я люблю Zapomnik!\r\n"
                                        << "лучшие ИГРОКИ"
                                        << "крУто!"
                                        << "Я люблю Zapomnik!";
        QTest::newRow("2047 kept") << "[A]\r\nk=" + QString(2047, 'x') + "\r\n"
                                   << "A"
                                   << "k" << QString(2047, 'x');
        QTest::newRow("2048 cut") << "[A]\r\nk=" + QString(2047, 'x') + "Ж\r\n"
                                  << "A"
                                  << "k" << QString(2047, 'x');
        QTest::newRow("2047 cyrillic") << "[A]\r\nk=" + QString(3000, u'ж') + "\r\n"
                                       << "A"
                                       << "k" << QString(2047, u'ж');
    }
    void reading() {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const IniFile ini(cp1251(text));
        QCOMPARE(ini.value(section, key, QStringLiteral("<missing>")), expected);
    }

    void replacesInPlaceAndKeepsOtherLines() {
        const QByteArray before = cp1251(QStringLiteral("; заметка\r\n"
                                                        "[Статистика]\r\n"
                                                        "Чужой=x y \r\n"
                                                        "  stигры = 5\r\n"
                                                        "строка без знака\r\n"
                                                        "\r\n"
                                                        "[Другое]\r\n"
                                                        "a=1\r\n"));
        IniFile ini(before);
        ini.setValue(QStringLiteral("Статистика"), QStringLiteral("StИгры"), QStringLiteral("12"));
        QCOMPARE(ini.toBytes(), cp1251(QStringLiteral("; заметка\r\n"
                                                      "[Статистика]\r\n"
                                                      "Чужой=x y \r\n"
                                                      "stигры=12\r\n"
                                                      "строка без знака\r\n"
                                                      "\r\n"
                                                      "[Другое]\r\n"
                                                      "a=1\r\n")));
    }

    void addsMissingKeyAtEndOfSectionBeforeBlankLines() {
        IniFile ini(cp1251(QStringLiteral("[A]\r\nk=1\r\n\r\n[B]\r\nm=2\r\n")));
        ini.setValue(QStringLiteral("a"), QStringLiteral("Новый"), QStringLiteral("Ё"));
        ini.setValue(QStringLiteral("B"), QStringLiteral("n"), QStringLiteral("3"));
        QCOMPARE(ini.toBytes(), cp1251(QStringLiteral("[A]\r\nk=1\r\nНовый=Ё\r\n\r\n[B]\r\nm=2\r\nn=3\r\n")));
    }

    void addsMissingSectionAtEnd() {
        IniFile ini(QByteArray("[A]\r\nk=1")); // an unterminated last line gets its end first
        ini.setValue(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("y"));
        ini.setValue(QStringLiteral("C"), QStringLiteral("z"), QString());
        QCOMPARE(ini.toBytes(), QByteArray("[A]\r\nk=1\r\n[B]\r\nx=y\r\n[C]\r\nz=\r\n"));
    }

    void newFileHasCrlfAndLfFileKeepsLf() {
        IniFile fresh;
        fresh.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
        QCOMPARE(fresh.toBytes(), QByteArray("[A]\r\nk=v\r\n"));

        IniFile lfFile(QByteArray("[A]\nk=v\n"));
        lfFile.setValue(QStringLiteral("A"), QStringLiteral("m"), QStringLiteral("w"));
        lfFile.setValue(QStringLiteral("B"), QStringLiteral("n"), QStringLiteral("x"));
        QCOMPARE(lfFile.toBytes(), QByteArray("[A]\nk=v\nm=w\n[B]\nn=x\n"));
    }

    void untouchedBytesSurvive() {
        // Bytes that do not decode cleanly, and a lone CR, must come back unchanged.
        static const char raw[] = "[A]\r\nk=\x98\xff\r\nraw\rline\n[B]\r\n";
        const QByteArray odd(raw, sizeof raw - 1);
        IniFile ini(odd);
        ini.setValue(QStringLiteral("B"), QStringLiteral("n"), QStringLiteral("1"));
        QCOMPARE(ini.toBytes(), odd + "n=1\r\n");
    }

    void writtenValueReadsBack() {
        IniFile ini;
        ini.setValue(QStringLiteral("Звук"), QStringLiteral("Активный"), QStringLiteral("0"));
        const IniFile again(ini.toBytes());
        QCOMPARE(again.value(QStringLiteral("ЗВУК"), QStringLiteral("активный"), QStringLiteral("1")),
                 QStringLiteral("0"));
        QCOMPARE(ini.toBytes(), cp1251(QStringLiteral("[Звук]\r\nАктивный=0\r\n")));
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
