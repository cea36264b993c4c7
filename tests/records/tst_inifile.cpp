// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/diskfilecommon.h"
#include "records/inifile.h"
#include "support/cp1251.h"

#include <QtTest>

using records::IniFile;

namespace {
using testsupport::cp1251;
using testsupport::utf16be;
using testsupport::utf16le;
using testsupport::utf8bom;

const QByteArray Utf8Mark("\xEF\xBB\xBF");
} // namespace

class IniFileTest : public QObject {
    Q_OBJECT
private slots:
    void reading_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "<missing>" when the default must come back

        const QString missing = QStringLiteral("<missing>");
        QTest::newRow("plain") << cp1251("[A]\r\nk=v\r\n") << "A"
                               << "k"
                               << "v";
        QTest::newRow("LF ends") << cp1251("[A]\nk=v\nm=w\n") << "A"
                                 << "m"
                                 << "w";
        QTest::newRow("CRLF ends") << cp1251("[A]\r\nk=v\r\nm=w\r\n") << "A"
                                   << "m"
                                   << "w";
        QTest::newRow("no final line end") << cp1251("[A]\r\nk=v") << "A"
                                           << "k"
                                           << "v";
        QTest::newRow("section case") << cp1251("[Статистика]\r\nk=1\r\n") << "СТАТИСТИКА"
                                      << "k"
                                      << "1";
        QTest::newRow("key case cyrillic") << cp1251("[S]\r\nStИгры=7\r\n") << "S"
                                           << "stигры"
                                           << "7";
        QTest::newRow("key case latin") << cp1251("[S]\r\nTOPX=7\r\n") << "s"
                                        << "topx"
                                        << "7";
        QTest::newRow("missing key") << cp1251("[A]\r\nk=v\r\n") << "A"
                                     << "x" << missing;
        QTest::newRow("missing section") << cp1251("[A]\r\nk=v\r\n") << "B"
                                         << "k" << missing;
        QTest::newRow("key of another section") << cp1251("[A]\r\nk=v\r\n[B]\r\nx=1\r\n") << "A"
                                                << "x" << missing;
        QTest::newRow("empty value is not missing") << cp1251("[A]\r\nk=\r\n") << "A"
                                                    << "k"
                                                    << "";
        QTest::newRow("blank value is empty") << cp1251("[A]\r\nk=   \r\n") << "A"
                                              << "k"
                                              << "";
        QTest::newRow("blanks trimmed") << cp1251("[A]\r\n  k  =  a b  \r\n") << "A"
                                        << "k"
                                        << "a b";
        QTest::newRow("tabs trimmed") << cp1251("[A]\r\nk=\tv\t\r\n") << "A"
                                      << "k"
                                      << "v";
        QTest::newRow("double quotes") << cp1251("[A]\r\nk=\" x \"\r\n") << "A"
                                       << "k"
                                       << " x ";
        QTest::newRow("single quotes") << cp1251("[A]\r\nk='x'\r\n") << "A"
                                       << "k"
                                       << "x";
        QTest::newRow("one pair only") << cp1251("[A]\r\nk=\"\"x\"\"\r\n") << "A"
                                       << "k"
                                       << "\"x\"";
        QTest::newRow("unmatched quotes kept") << cp1251("[A]\r\nk=\"x'\r\n") << "A"
                                               << "k"
                                               << "\"x'";
        QTest::newRow("lone quote kept") << cp1251("[A]\r\nk=\"\r\n") << "A"
                                         << "k"
                                         << "\"";
        QTest::newRow("quotes after trim") << cp1251("[A]\r\nk=  'Я' \r\n") << "A"
                                           << "k"
                                           << "Я";
        QTest::newRow("equals inside value") << cp1251("[A]\r\nk=a=b\r\n") << "A"
                                             << "k"
                                             << "a=b";
        QTest::newRow("first of duplicates") << cp1251("[A]\r\nk=1\r\nk=2\r\n") << "A"
                                             << "k"
                                             << "1";
        QTest::newRow("blank inside brackets") << cp1251("[ A ]\r\nk=v\r\n") << "A"
                                               << "k"
                                               << "v";
        QTest::newRow("cyrillic value")
            << cp1251("[Лучшие игроки]\r\nКРУТО!=Я люблю Zapomnik!\r\n") << "лучшие ИГРОКИ"
            << "крУто!"
            << "Я люблю Zapomnik!";
        QTest::newRow("2047 kept") << cp1251("[A]\r\nk=" + QString(2047, 'x') + "\r\n") << "A"
                                   << "k" << QString(2047, 'x');
        QTest::newRow("2048 cut") << cp1251("[A]\r\nk=" + QString(2047, 'x') + "Ж\r\n") << "A"
                                  << "k" << QString(2047, 'x');
        QTest::newRow("2047 cyrillic") << cp1251("[A]\r\nk=" + QString(3000, u'ж') + "\r\n") << "A"
                                       << "k" << QString(2047, u'ж');

        // What editors and crashes leave behind.
        QTest::newRow("byte-order mark before the first section")
            << Utf8Mark + cp1251("[Stats]\r\nGames=4\r\n") << "stats"
            << "games"
            << "4";
        // After the UTF-8 mark the file is UTF-8, as Windows reads it.
        QTest::newRow("UTF-8 with its mark") << utf8bom("[Статистика]\r\nStИгры=4\r\n") << "статистика"
                                             << "STИГРЫ"
                                             << "4";
        QTest::newRow("UTF-8 beyond Windows-1251") << utf8bom("[A]\r\nk= «€ ✓ 😀» \r\n") << "A"
                                                   << "k"
                                                   << "«€ ✓ 😀»";
        QTest::newRow("Windows-1251 bytes after a UTF-8 mark match nothing")
            << Utf8Mark + cp1251("[Статистика]\r\nStИгры=4\r\n") << "Статистика"
            << "StИгры" << missing;
        QTest::newRow("UTF-8: a byte that is no character reads as U+FFFD")
            << utf8bom("[A]\r\nk=a") + "\xFF\xC3" + QByteArray("b\r\n") << "A"
            << "k"
            << "a\uFFFD\uFFFDb";
        QTest::newRow("UTF-16BE with its mark")
            << utf16be("[Лучшие игроки]\r\nTopИмя1=Вася\r\n") << "лучшие игроки"
            << "topимя1"
            << "Вася";
        QTest::newRow("section named up to its last bracket")
            << cp1251("[s]\r\nk=1\r\n[s]x]\r\nk=2\r\n") << "s]x"
            << "k"
            << "2";
        QTest::newRow("text after the last bracket") << cp1251("[s] ; note\r\nk=1\r\n") << "s"
                                                     << "k"
                                                     << "1";
        QTest::newRow("no closing bracket opens no section") << cp1251("[a]\r\n[b\r\nk=1\r\n") << "a"
                                                             << "k"
                                                             << "1";
        QTest::newRow("no closing bracket is no section of that name")
            << cp1251("[a]\r\n[b\r\nk=1\r\n") << "b"
            << "k" << missing;
        QTest::newRow("a value ends at a NUL") << QByteArray("[A]\r\nk=ab\0cd\r\n", 15) << "A"
                                               << "k"
                                               << "ab";
        QTest::newRow("quotes are looked for before the NUL") << QByteArray("[A]\r\nk='ab'\0'\r\n", 15) << "A"
                                                              << "k"
                                                              << "ab";
        QTest::newRow("a section name ends at a NUL, blanks before it dropped")
            << QByteArray("[  section1\0]\r\nk=1\r\n", 20) << "section1"
            << "k"
            << "1";
        QTest::newRow("a key name ends at a NUL before the equals sign")
            << QByteArray("[A]\r\nkey \0x=5\r\n", 15) << "A"
            << "key"
            << "5";
        QTest::newRow("a key cut at its NUL is that key only") << QByteArray("[A]\r\nke\0y=5\r\n", 13) << "A"
                                                               << "key" << missing;
        QTest::newRow("two quotes alone read as empty") << cp1251("[A]\r\nk=\"\"\r\n") << "A"
                                                        << "k"
                                                        << "";
        QTest::newRow("one quote alone is kept") << cp1251("[A]\r\nk=\"\r\n") << "A"
                                                 << "k"
                                                 << "\"";
        QTest::newRow("UTF-16LE: a value ends at a NUL")
            << utf16le(QStringLiteral("[A]\r\nk=ab") + QChar(0) + QStringLiteral("cd\r\n")) << "A"
            << "k"
            << "ab";
        QTest::newRow("a bare key line first reads as missing")
            << cp1251("[Звук]\r\nАктивный\r\nАктивный=0\r\n") << "Звук"
            << "Активный" << missing;
        QTest::newRow("a bare line of another name is passed over")
            << cp1251("[Звук]\r\nстрока\r\nАктивный=0\r\n") << "Звук"
            << "Активный"
            << "0";
        QTest::newRow("DOS end-of-file mark after the last value")
            << cp1251("[Звук]\r\nАктивный=0\x1A") << "Звук"
            << "Активный"
            << "0";
        QTest::newRow("DOS end-of-file mark on a line of its own")
            << cp1251("[Звук]\r\nАктивный=0\r\n\x1A") << "Звук"
            << "Активный"
            << "0";
        QTest::newRow("no-break space is part of a name") << cp1251("[A]\r\nk\u00A0=x\r\n") << "A"
                                                          << "k" << missing;
        QTest::newRow("no-break space is part of a value") << cp1251("[A]\r\nm=\u00A0y\u00A0\r\n") << "A"
                                                           << "m"
                                                           << "\u00A0y\u00A0";
        QTest::newRow("unterminated last key, other case") << cp1251("[Звук]\r\nАктивный=0") << "звук"
                                                           << "АКТИВНЫЙ"
                                                           << "0";
        // Windows ends a line at a lone CR too.
        QTest::newRow("CR-only ends") << cp1251("[A]\rk=v\rm=w\r") << "A"
                                      << "m"
                                      << "w";
        QTest::newRow("lone CR inside a CRLF file") << cp1251("[A]\r\nk=v\rm=w\r\n") << "A"
                                                    << "k"
                                                    << "v";
        QTest::newRow("key after a lone CR") << cp1251("[A]\r\nk=v\rm=w\r\n") << "A"
                                             << "m"
                                             << "w";
        QTest::newRow("section after a lone CR") << cp1251("[A]\r\nk=v\r[B]\r\nk=w\r\n") << "B"
                                                 << "k"
                                                 << "w";
        QTest::newRow("CR before CRLF") << cp1251("[A]\r\nk=v\r\r\nm=w\r\n") << "A"
                                        << "m"
                                        << "w";
        // An editor's "Unicode": UTF-16LE after its byte-order mark.
        QTest::newRow("UTF-16LE") << utf16le("[Лучшие игроки]\r\nTopИмя1=Вася\r\n") << "лучшие игроки"
                                  << "topимя1"
                                  << "Вася";
        QTest::newRow("UTF-16LE, CR-only") << utf16le("[A]\rk=Ё\rm=ж\r") << "A"
                                           << "m"
                                           << "ж";
        QTest::newRow("UTF-16LE beyond Windows-1251") << utf16le("[A]\r\nk= «€ ✓» \r\n") << "A"
                                                      << "k"
                                                      << "«€ ✓»";
        QTest::newRow("UTF-16LE cut to an odd length") << utf16le("[A]\r\nk=v") + 'x' << "A"
                                                       << "k"
                                                       << "v";
        QTest::newRow("UTF-16LE quotes and blanks") << utf16le("[A]\r\nk=  'Я' \r\n") << "A"
                                                    << "k"
                                                    << "Я";
    }
    void reading() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const IniFile ini(file);
        QCOMPARE(ini.value(section, key, QStringLiteral("<missing>")), expected);
    }

    // Each write is section, key and value; the values read back as written.
    void writing_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("replaced in place, every other line kept")
            << cp1251("; заметка\r\n[Статистика]\r\nЧужой=x y \r\n  stигры = 5\r\nстрока без знака\r\n\r\n"
                      "[Другое]\r\na=1\r\n")
            << QStringList{"Статистика", "StИгры", "12"}
            << cp1251("; заметка\r\n[Статистика]\r\nЧужой=x y \r\nstигры=12\r\nстрока без знака\r\n\r\n"
                      "[Другое]\r\na=1\r\n");
        QTest::newRow("missing key at the end of its section, before blank lines")
            << cp1251("[A]\r\nk=1\r\n\r\n[B]\r\nm=2\r\n") << QStringList{"a", "Новый", "Ё", "B", "n", "3"}
            << cp1251("[A]\r\nk=1\r\nНовый=Ё\r\n\r\n[B]\r\nm=2\r\nn=3\r\n");
        QTest::newRow("missing sections at the end, after the last line is ended")
            << QByteArray("[A]\r\nk=1") << QStringList{"B", "x", "y", "C", "z", ""}
            << QByteArray("[A]\r\nk=1\r\n[B]\r\nx=y\r\n[C]\r\nz=\r\n");
        QTest::newRow("new file") << QByteArray() << QStringList{"Звук", "Активный", "0"}
                                  << cp1251("[Звук]\r\nАктивный=0\r\n");
        QTest::newRow("LF file keeps LF")
            << QByteArray("[A]\nk=v\n") << QStringList{"A", "m", "w", "B", "n", "x"}
            << QByteArray("[A]\nk=v\nm=w\n[B]\nn=x\n");
        QTest::newRow("CR-only file keeps CR")
            << cp1251("[A]\rk=v\r") << QStringList{"A", "k", "Ж", "A", "m", "w", "B", "n", "x"}
            << cp1251("[A]\rk=Ж\rm=w\r[B]\rn=x\r");
        QTest::newRow("CR-only file without a final line end")
            << cp1251("[A]\rk=v") << QStringList{"A", "m", "w"} << cp1251("[A]\rk=v\rm=w\r");
        QTest::newRow("CR file: a line added before an empty LF line ends in CRLF")
            << cp1251("[A]\rk=v\n\n[B]\r") << QStringList{"A", "m", "w"}
            << cp1251("[A]\rk=v\nm=w\r\n\n[B]\r");
        QTest::newRow("lone CR in a CRLF file: added lines take CRLF")
            << cp1251("[A]\r\nk=v\rm=w\r\n") << QStringList{"A", "m", "1", "A", "n", "2"}
            << cp1251("[A]\r\nk=v\rm=1\r\nn=2\r\n");
        {
            // Bytes that do not decode cleanly survive where nothing is written.
            static const char raw[] = "[A]\r\nk=\x98\xff\x00\r\nraw\rline\n[B]\r\n";
            const QByteArray odd(raw, sizeof raw - 1);
            QTest::newRow("untouched bytes survive") << odd << QStringList{"B", "n", "1"} << odd + "n=1\r\n";
        }
        QTest::newRow("UTF-8 file stays UTF-8")
            << utf8bom("[Статистика]\r\nStИгры=4\r\n")
            << QStringList{"Статистика", "StИгры", "5", "Звук", "Активный", "Ё"}
            << utf8bom("[Статистика]\r\nStИгры=5\r\n[Звук]\r\nАктивный=Ё\r\n");
        QTest::newRow("byte-order mark alone, UTF-8 sections after it")
            << Utf8Mark << QStringList{"Звук", "Активный", "0"} << utf8bom("[Звук]\r\nАктивный=0\r\n");
        QTest::newRow("UTF-8: bytes that are no character survive on lines not written")
            << utf8bom("[A]\r\nk=") + "\xC0\xFF\xED\xA0\x80" + QByteArray("\r\n")
            << QStringList{"A", "m", "ж"}
            << utf8bom("[A]\r\nk=") + "\xC0\xFF\xED\xA0\x80" + utf8bom("\r\nm=ж\r\n").mid(3);
        QTest::newRow("UTF-16BE file stays UTF-16BE")
            << utf16be("[Звук]\r\nАктивный=0\r\n")
            << QStringList{"звук", "Активный", "1", "Статистика", "StИгры", "4"}
            << utf16be("[Звук]\r\nАктивный=1\r\n[Статистика]\r\nStИгры=4\r\n");
        QTest::newRow("bare key line rewritten in place")
            << cp1251("[Звук]\r\n  Активный \r\nАктивный=0\r\n") << QStringList{"Звук", "Активный", "1"}
            << cp1251("[Звук]\r\nАктивный=1\r\nАктивный=0\r\n");
        QTest::newRow("section line with two brackets rewritten in its section")
            << cp1251("[s]x]\r\nk=1\r\n[s]\r\nk=2\r\n") << QStringList{"s]x", "k", "3", "s", "k", "4"}
            << cp1251("[s]x]\r\nk=3\r\n[s]\r\nk=4\r\n");
        QTest::newRow("line without its bracket: the section is added at the end")
            << cp1251("[a]\r\n[b\r\nk=1\r\n") << QStringList{"b", "k", "2", "a", "k", "3"}
            << cp1251("[a]\r\n[b\r\nk=3\r\n[b]\r\nk=2\r\n");
        QTest::newRow("a key with a NUL keeps its name up to the NUL")
            << QByteArray("[A]\r\nk\0x=ab\0cd\r\n", 16) << QStringList{"A", "k", "v"}
            << QByteArray("[A]\r\nk=v\r\n");
        QTest::newRow("unterminated last key rewritten")
            << cp1251("[Звук]\r\nАктивный=0") << QStringList{"Звук", "Активный", "1"}
            << cp1251("[Звук]\r\nАктивный=1");
        QTest::newRow("UTF-16LE file stays UTF-16LE")
            << utf16le("[Звук]\r\nАктивный=0\r\n")
            << QStringList{"звук", "Активный", "1", "Статистика", "StИгры", "4"}
            << utf16le("[Звук]\r\nАктивный=1\r\n[Статистика]\r\nStИгры=4\r\n");
        QTest::newRow("UTF-16LE, CR-only, odd last byte kept")
            << utf16le("[A]\rk=v\r") + 'x' << QStringList{"A", "k", "€"} << utf16le("[A]\rk=€\r") + 'x';
        {
            // A unit that is no character (half a surrogate pair) survives where nothing is written.
            const QString lone = QStringLiteral("[A]\r\nk=") + QChar(0xD800) + QStringLiteral("\r\n");
            QTest::newRow("UTF-16LE odd unit survives") << utf16le(lone) << QStringList{"B", "n", "1"}
                                                        << utf16le(lone + QStringLiteral("[B]\r\nn=1\r\n"));
        }
    }
    // A rewrite in place puts the new content over the old file and then cuts it: what is left is the
    // new content alone, whatever the encoding and whichever is longer.
    void rewriteInPlaceLeavesTheNewContent_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("old");
        const QString longer = QStringLiteral("[Звук]\r\nАктивный=1\r\n[Лучшие игроки]\r\nTopИмя1=Вася\r\n");
        const QString shorter = QStringLiteral("[Звук]\r\nАктивный=0\r\n");
        QTest::newRow("Windows-1251, shorter") << cp1251(shorter) << cp1251(longer);
        QTest::newRow("Windows-1251, longer") << cp1251(longer) << cp1251(shorter);
        QTest::newRow("UTF-8, shorter") << utf8bom(shorter) << utf8bom(longer);
        QTest::newRow("UTF-16LE, shorter") << utf16le(shorter) << utf16le(longer);
        QTest::newRow("UTF-16BE, shorter") << utf16be(shorter) << utf16be(longer);
        QTest::newRow("UTF-16 of odd length, shorter") << utf16le(shorter) + 'x' << utf16le(longer) + 'x';
        QTest::newRow("UTF-16 of odd length, longer") << utf16le(longer) + 'x' << utf16le(shorter) + 'x';
    }
    void rewriteInPlaceLeavesTheNewContent() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, old);
        const records::diskfile::InPlaceContent rewrite =
            records::diskfile::inPlaceContent(content, old.size());
        QByteArray file = old;
        file.replace(0, rewrite.padded.size(), rewrite.padded);
        if (rewrite.cutTo >= 0)
            file.truncate(rewrite.cutTo);
        QCOMPARE(file, content);
    }
    void padding_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("appended"); // false: given back as it is
        QTest::newRow("Windows-1251, last line ended") << cp1251("[Звук]\r\nАктивный=0\r\n") << 100 << true;
        QTest::newRow("last value not ended") << cp1251("[Звук]\r\nАктивный=0") << 100 << true;
        QTest::newRow("quoted last value") << cp1251("[A]\r\nКРУТО!=\" x \"") << 50 << true;
        QTest::newRow("last line a section") << cp1251("[A]\r\nk=1\r\n[B]") << 50 << true;
        QTest::newRow("UTF-8") << utf8bom("[Звук]\r\nАктивный=0") << 71 << true;
        QTest::newRow("UTF-16LE, odd difference") << utf16le("[Звук]\r\nАктивный=0") << 71 << true;
        QTest::newRow("UTF-16BE") << utf16be("[Звук]\r\nАктивный=0") << 80 << true;
        QTest::newRow("UTF-16 of odd length") << utf16le("[Звук]\r\nАктивный=0") + 'x' << 80 << false;
        QTest::newRow("already long enough") << cp1251("[Звук]\r\nАктивный=0") << 3 << false;
    }
    // What a rewrite in place writes over a longer old file reads as the new content alone.
    void padding() {
        QFETCH(QByteArray, content);
        QFETCH(int, length);
        QFETCH(bool, appended);
        const QByteArray padded = IniFile::paddedTo(content, length);
        QVERIFY(padded.startsWith(content));
        if (!appended) {
            QCOMPARE(padded, content);
            return;
        }
        QVERIFY(padded.size() >= length && padded.size() <= length + 1);
        const IniFile plain(content), blanked(padded);
        for (const auto &[section, key] :
             {std::pair{"Звук", "Активный"}, {"A", "КРУТО!"}, {"A", "k"}, {"B", "x"}})
            QCOMPARE(blanked.find(section, key), plain.find(section, key));
        IniFile written(padded);
        written.setValue(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("1"));
        QCOMPARE(IniFile(written.toBytes()).find(QStringLiteral("Звук"), QStringLiteral("Активный")),
                 plain.find(QStringLiteral("Звук"), QStringLiteral("Активный")));
    }

    void writing() {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, writes);
        QFETCH(QByteArray, after);
        IniFile ini(before);
        for (int i = 0; i + 2 < writes.size(); i += 3)
            ini.setValue(writes[i], writes[i + 1], writes[i + 2]);
        QCOMPARE(ini.toBytes(), after);
        const IniFile again(after);
        for (int i = 0; i + 2 < writes.size(); i += 3) {
            QCOMPARE(again.find(writes[i].toUpper(), writes[i + 1].toLower()), writes[i + 2]);
            QCOMPARE(ini.find(writes[i], writes[i + 1]), writes[i + 2]);
        }
        QCOMPARE(again.toBytes(), after);
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
