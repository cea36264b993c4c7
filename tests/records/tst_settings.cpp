// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/conversion.h"
#include "records/settings.h"
#include "support/collecterrors.h"
#include "support/cp1251.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using records::Settings;

namespace {

using testsupport::cp1251;

using Collect = testsupport::CollectErrors;

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a test
// that cares about the difference has to check for the file itself.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. A failed check leaves this helper but not the test that called it; Qt
// Test still counts that test as failed. The file is closed on return, so a load that follows sees
// all the bytes.
void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Checks loading and saving of the settings against real files. Apart from the path and number
// tests, each test has its own temporary folder and passes the path in, so the player's own file
// is not touched. Error messages are gathered in a list, which lets a test require both their
// exact text and their absence.
class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void pathIsInTheUsersConfigFolder() {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // An unset variable and an empty one both read as an empty array, so this flag decides
        // whether to set the old value again or remove the variable.
        const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", "/tmp/some-config");
        // The path is only stored here and compared after the variable is back, because a failed
        // QCOMPARE returns at once and would skip the restoring.
        const QString path = records::settingsPath();
        // The tests after this one find their own configuration folder again.
        if (wasSet)
            qputenv("XDG_CONFIG_HOME", saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(path, QStringLiteral("/tmp/some-config/zapomnik/Zpk.ini"));
        QCOMPARE(qgetenv("XDG_CONFIG_HOME"), saved);
    }

    // The value column counts only where ok is true. In the other rows its 0 is a filler that
    // strictConversion() does not compare.
    void strictConversion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("plus") << "+15" << true << 15;
        QTest::newRow("minus") << "-15" << true << -15;
        QTest::newRow("leading zeros") << "007" << true << 7;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        // Written as a subtraction because 2147483648 does not fit an int, and the minus sign
        // would be applied only after the literal.
        QTest::newRow("min") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("above max") << "2147483648" << false << 0;
        QTest::newRow("below min") << "-2147483649" << false << 0;
        QTest::newRow("huge") << "99999999999999999999" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        // The conversion does no trimming of its own. Blanks around a number in the settings file
        // are gone before that, since IniFile trims the value.
        QTest::newRow("blank") << " 1" << false << 0;
        QTest::newRow("trailing") << "1x" << false << 0;
        QTest::newRow("hex") << "0x10" << false << 0;
        // Unicode classes this character as a digit, but only the ASCII digits are accepted.
        QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0661") << false << 0;
    }
    void strictConversion() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        // The value -77 occurs in no row, so finding it afterwards proves that a failed conversion
        // left the output alone.
        qint32 out = -77;
        QCOMPARE(records::strictToInt(text, out), ok);
        QCOMPARE(out, ok ? value : -77);
    }

    // The first load makes the missing folders and an empty file and fills in the defaults. The
    // save after it must give exactly the stored sample file.
    void freshInstallation() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/new/folder/Zpk.ini";
        Settings s;
        Collect errors;
        records::loadSettings(s, path, errors);
        QVERIFY(errors.messages.isEmpty());
        QCOMPARE(readAll(path), QByteArray()); // an empty file is created at once
        // Needed beside the check above, which would also pass if there were no file.
        QVERIFY(QFile::exists(path));
        QCOMPARE(s.statGames, 0);
        QCOMPARE(s.topNames[4], QStringLiteral("Нет имени"));
        QCOMPARE(s.topScores[0], QStringLiteral("0"));
        QCOMPARE(s.topShots[2], QStringLiteral("0"));
        QCOMPARE(s.wiseWords, QStringLiteral("Я люблю Zapomnik!"));
        QVERIFY(s.sound);

        QVERIFY(records::saveSettings(s, path, errors));
        QVERIFY(errors.messages.isEmpty());
        const QByteArray expected = readAll(QFINDTESTDATA("fresh-install.ini"));
        // A sample file that was not found would read as empty; this stops the test here instead
        // of letting it look like a wrong save.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readAll(path), expected);
    }

    // Saves one Settings object and loads the file into a fresh one, so a field that is left out
    // of either direction shows up as a default.
    void everyValueSurvivesARestart() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/Zpk.ini";
        Settings s;
        Collect errors;
        records::loadSettings(s, path, errors);
        // The statistics are integers and include a negative number and the largest 32-bit value.
        // The table of best players holds strings, so its numbers are passed as text.
        s.statGames = 3;
        s.statShots = -4;
        s.statSeconds = 2147483647;
        s.statScore = 12345;
        for (int i = 0; i < 5; ++i) {
            s.topNames[i] = QStringLiteral("Игрок №%1 «Ёж»").arg(i);
            s.topScores[i] = QString::number(1000 - i);
            s.topSeconds[i] = QString::number(60 + i);
            s.topShots[i] = QString::number(30 + i);
        }
        // The semicolon, equals sign and brackets are special elsewhere in an INI file, but here
        // they come after the first equals sign of the line and must be kept as text.
        s.wiseWords = QStringLiteral("Память — это всё; = и [ ] тоже");
        s.sound = false;
        QVERIFY(records::saveSettings(s, path, errors));
        Settings back;
        records::loadSettings(back, path, errors);
        QVERIFY(errors.messages.isEmpty());
        QCOMPARE(back.statGames, s.statGames);
        QCOMPARE(back.statShots, s.statShots);
        QCOMPARE(back.statSeconds, s.statSeconds);
        QCOMPARE(back.statScore, s.statScore);
        QCOMPARE(back.topNames, s.topNames);
        QCOMPARE(back.topScores, s.topScores);
        QCOMPARE(back.topSeconds, s.topSeconds);
        QCOMPARE(back.topShots, s.topShots);
        QCOMPARE(back.wiseWords, s.wiseWords);
        QCOMPARE(back.sound, false);
    }

    void fileWrittenOnWindowsIsReadAsItStands() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/Zpk.ini";
        // Another program's spelling of the names, blanks and quotes, and keys we do not know.
        const QByteArray original = cp1251(QStringLiteral("[СТАТИСТИКА]\r\n"
                                                          "stигры= 4\r\n"
                                                          "Прочее=оставить\r\n"
                                                          "[Лучшие игроки]\r\n"
                                                          "TopИмя1=  Вася  \r\n"
                                                          "TopОчки1=777\r\n"
                                                          "КРУТО!=\"  Ура  \"\r\n"
                                                          "[Цвет карт]\r\n"
                                                          "Текущий=Red\r\n"
                                                          "[Чужое]\r\n"
                                                          "x=1\r\n"));
        // The sample is written as Windows-1251 without a mark, with keys left out on purpose so
        // that defaults and values from the file are mixed in one load.
        writeAll(path, original);
        Settings s;
        Collect errors;
        records::loadSettings(s, path, errors);
        QVERIFY(errors.messages.isEmpty());
        QCOMPARE(s.statGames, 4);
        QCOMPARE(s.statScore, 0);
        QCOMPARE(s.topNames[0], QStringLiteral("Вася"));
        QCOMPARE(s.topScores[0], QStringLiteral("777"));
        QCOMPARE(s.topNames[1], QStringLiteral("Нет имени"));
        QCOMPARE(s.topSeconds[0], QStringLiteral("0"));
        // The quotes protected the blanks on reading, while the blanks around the unquoted name
        // Вася were trimmed.
        QCOMPARE(s.wiseWords, QStringLiteral("  Ура  "));
        QVERIFY(s.sound);

        // The missing keys go at the end of their sections, the colour becomes Blue, the rest stays.
        QVERIFY(records::saveSettings(s, path, errors));
        QString places;
        // Builds the lines that the save has to add. The name and score of place 1 are already in
        // the file and are rewritten where they stand, so for n = 1 only the seconds and shots are
        // new; the other places need all four keys.
        for (int n = 1; n <= 5; ++n) {
            if (n > 1)
                places += QStringLiteral("TopИмя%1=Нет имени\r\nTopОчки%1=0\r\n").arg(n);
            places += QStringLiteral("TopСекунды%1=0\r\nTopХоды%1=0\r\n").arg(n);
        }
        // Rewritten keys keep the spelling of the file, as in stигры=4, and the quotes around the
        // last value are not written back.
        const QString head = QStringLiteral("[СТАТИСТИКА]\r\nstигры=4\r\nПрочее=оставить\r\n"
                                            "StХоды=0\r\nStСекунд=0\r\nStОчки=0\r\n"
                                            "[Лучшие игроки]\r\nTopИмя1=Вася\r\nTopОчки1=777\r\n"
                                            "КРУТО!=  Ура  \r\n");
        const QString tail = QStringLiteral("[Цвет карт]\r\nТекущий=Blue\r\n[Чужое]\r\nx=1\r\n"
                                            "[Звук]\r\nАктивный=1\r\n");
        const QByteArray expected = cp1251(head + places + tail);
        QCOMPARE(readAll(path), expected);
    }

    void soundOption_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("on");
        // A null array means that the key is left out. It differs from the last row, where the key
        // is present with an empty value.
        QTest::newRow("missing") << QByteArray() << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("blanked 0") << QByteArray("  0 ") << false;
        QTest::newRow("-0") << QByteArray("-0") << false;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("other integer") << QByteArray("-5") << true;
        QTest::newRow("not a number") << QByteArray("нет") << true;
        QTest::newRow("empty") << QByteArray("") << true;
    }
    void soundOption() {
        QFETCH(QByteArray, file);
        QFETCH(bool, on);
        QTemporaryDir dir;
        const QString path = dir.path() + "/Zpk.ini";
        // The section is written in either case; just the key line depends on the row.
        QByteArray text = cp1251(QStringLiteral("[Звук]\r\n"));
        if (!file.isNull())
            text += cp1251(QStringLiteral("Активный=")) + cp1251(QString::fromUtf8(file)) + "\r\n";
        writeAll(path, text);
        Settings s;
        // Starts from the opposite of the expected result, so the test fails if loading leaves the
        // field alone.
        s.sound = !on;
        Collect errors;
        records::loadSettings(s, path, errors);
        QCOMPARE(s.sound, on);
        QVERIFY(errors.messages.isEmpty()); // the sound option never reports
    }

    // Two bad numbers among good values: each is reported and becomes 0, and the values after them
    // are still loaded. The messages must come in this order.
    void badStatisticsValueIsReportedAndDefaulted() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/Zpk.ini";
        writeAll(path, cp1251(QStringLiteral(
                           "[Статистика]\r\nStИгры=\r\nStОчки=5000\r\nStХоды=12x\r\nStСекунд=300\r\n"
                           "[Лучшие игроки]\r\nTopИмя1=Петя\r\nTopОчки1=900\r\n"
                           "КРУТО!=Мудро\r\n[Звук]\r\nАктивный=0\r\n")));
        Settings s;
        // A value that is not the default, to show that a bad entry resets the field and does not
        // leave its earlier content.
        s.statGames = 99;
        Collect errors;
        records::loadSettings(s, path, errors);
        QCOMPARE(errors.messages, QStringList({QStringLiteral("'' is not a valid integer value."),
                                               QStringLiteral("'12x' is not a valid integer value.")}));
        QCOMPARE(s.statGames, 0);
        QCOMPARE(s.statScore, 5000);
        QCOMPARE(s.statShots, 0);
        QCOMPARE(s.statSeconds, 300);
        QCOMPARE(s.topNames[0], QStringLiteral("Петя"));
        QCOMPARE(s.topScores[0], QStringLiteral("900"));
        QCOMPARE(s.wiseWords, QStringLiteral("Мудро"));
        QCOMPARE(s.sound, false);

        // The list keeps growing between calls, so it is emptied before the check that the saved
        // file loads without a message. The bad entries were saved as 0.
        errors.messages.clear();
        QVERIFY(records::saveSettings(s, path, errors));
        Settings back;
        records::loadSettings(back, path, errors);
        QVERIFY(errors.messages.isEmpty());
        QCOMPARE(back.statScore, 5000);
        QCOMPARE(back.statSeconds, 300);
        QCOMPARE(back.topNames[0], QStringLiteral("Петя"));
        QCOMPARE(back.wiseWords, QStringLiteral("Мудро"));
        QCOMPARE(back.sound, false);
    }

    void writeCutShortKeepsTheOldFile() {
        // A file size limit makes the write fail part way, as a full disk would, even for root.
        QTemporaryDir dir;
        const QString path = dir.path() + "/Zpk.ini";
        const QByteArray old = cp1251(QStringLiteral("[Статистика]\r\nStИгры=7\r\n[Свое]\r\nq=1\r\n"));
        writeAll(path, old);
        Settings s;
        s.statGames = 8;
        Collect errors;
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. While it is
        // ignored, the write returns an error that the code can handle. This has to come before
        // the limit is set.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
        // set again without special rights.
        rlimit small = saved;
        // The old file takes 37 bytes and fits, but the names of the keys to be saved alone need
        // more than 100, so the write breaks off part way.
        small.rlim_cur = 100;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool ok = records::saveSettings(s, path, errors);
        // The limit holds for the whole process, so it is lifted before the checks, which may
        // return early or write to a log file.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!ok);
        QCOMPARE(errors.messages, QStringList{QStringLiteral("Unable to write to Zpk.ini.")});
        QCOMPARE(readAll(path), old);
        // Hidden files are counted too, as a temporary file may have a name that starts with a
        // dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no stray temporary
    }

    // A file the player may not write is refused, as Windows refuses it, whether or not its folder
    // would take a new file in its place.
    void refusedWriteKeepsTheOldFile_data() {
        QTest::addColumn<bool>("folderWritable");
        QTest::newRow("read-only file") << true;
        QTest::newRow("read-only file in a read-only folder") << false;
    }
    void refusedWriteKeepsTheOldFile() {
        QFETCH(bool, folderWritable);
        if (::geteuid() == 0)
            QSKIP("root writes through permission bits; scripts/unprivileged-tests.sh runs this as nobody");
        QTemporaryDir dir;
        const QString folder = dir.path() + "/cfg";
        // A folder inside the temporary one, so that its permissions can be changed while the
        // outer folder stays writable.
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/Zpk.ini";
        const QByteArray old = cp1251(QStringLiteral("[Статистика]\r\nStИгры=7\r\n[Свое]\r\nq=1\r\n"));
        writeAll(path, old);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        // Without write permission on the folder no new file can be created in it, so the save can
        // neither write the file nor put another in its place.
        if (!folderWritable)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

        Settings s;
        s.statGames = 8;
        Collect errors;
        const bool saved = records::saveSettings(s, path, errors);
        // Done before the checks, because a failed one returns at once and QTemporaryDir could not
        // then empty a read-only folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!saved);
        QCOMPARE(errors.messages, QStringList{QStringLiteral("Unable to write to Zpk.ini.")});
        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Zpk.ini")});
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
