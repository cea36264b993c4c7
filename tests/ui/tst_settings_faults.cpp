// SPDX-License-Identifier: GPL-3.0-or-later
// Malformed settings files: the program still starts, shows at most the one message the reading
// rules give, keeps every value it could read, and its close leaves those values in the file.

#include "records/settings.h"
#include "support/collecterrors.h"
#include "support/cp1251.h"
#include "support/quietopacity.h"
#include "ui/app/startup.h"
#include "ui/support/modal.h"
#include "ui/windows/mainform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

using testsupport::cp1251;

// How the settings file is made unusual beyond its bytes.
enum class Place { Content, Folder, ReadOnlyFile, ReadOnlyFolder, ReadOnlyFileAndFolder, ParentIsFile };

// What the close does to the file.
enum class Outcome {
    Saved,              // every value read is in the file again
    // Checked in two parts: the reloaded values must match as for Saved, and the file must still
    // start with the row's original bytes.
    SavedAfterOldBytes, // and the old bytes are its start: nothing was rewritten, only added
    // Differs from LeftAlone in the messages only: here the close reports the failed save, while
    // for LeftAlone it stays silent. Both need the path to hold the same as before.
    KeptAsItWas,        // a refused save
    LeftAlone,          // not a settings file: reported at the start only
};

using Collect = testsupport::CollectErrors;

// Each message the program is to report, in order, answered with OK as it comes.
void expectReports(const QStringList &messages) {
    for (const QString &m : messages)
        testsupport::answerNextBox(QMessageBox::Ok, m);
}

// Turns one setting into text, so that rows can state expected values as plain strings and the
// test can compare two Settings name by name. The names are the test's own, not the keys in the
// file.
QString field(const records::Settings &s, const QString &name) {
    static const QStringList table = {QStringLiteral("name"), QStringLiteral("score"),
                                      QStringLiteral("seconds"), QStringLiteral("shots")};
    if (name == QLatin1String("games"))
        return QString::number(s.statGames);
    if (name == QLatin1String("statShots"))
        return QString::number(s.statShots);
    if (name == QLatin1String("statSeconds"))
        return QString::number(s.statSeconds);
    if (name == QLatin1String("statScore"))
        return QString::number(s.statScore);
    if (name == QLatin1String("wise"))
        return s.wiseWords;
    if (name == QLatin1String("sound"))
        return s.sound ? QStringLiteral("1") : QStringLiteral("0");
    // name1 .. shots5
    const QString kind = name.chopped(1);
    // The last character is the place in the table, counted from 1: "score3" gives the kind
    // "score" and index 2. Names without a place have all returned above and are never split.
    const int i = name.right(1).toInt() - 1;
    if (kind == QLatin1String("name"))
        return s.topNames[i];
    if (kind == QLatin1String("score"))
        return s.topScores[i];
    if (kind == QLatin1String("seconds"))
        return s.topSeconds[i];
    if (kind == QLatin1String("shots"))
        return s.topShots[i];
    // Ends the whole run, so a misspelled name in a row cannot pass as an empty value.
    qFatal("unknown field %s", qPrintable(name));
}

// The 6 single settings and 4 columns for each of 5 places, 26 names in all. Each must be known to
// field(); a setting missing here is not compared after the save.
const QStringList AllFields = [] {
    QStringList f = {QStringLiteral("games"),     QStringLiteral("statShots"), QStringLiteral("statSeconds"),
                     QStringLiteral("statScore"), QStringLiteral("wise"),      QStringLiteral("sound")};
    for (int n = 1; n <= 5; ++n)
        for (const char *k : {"name", "score", "seconds", "shots"})
            f << QString::fromLatin1(k) + QString::number(n);
    return f;
}();

// Gives empty bytes for a missing file or a folder as well as for an empty file, so callers that
// must tell these apart need a further check.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString Stats = QStringLiteral("[Статистика]\r\n");

} // namespace

using Values = QMap<QString, QString>;
// addColumn and QFETCH find their types through Qt's meta-type system. The macro has to stand
// outside any namespace, even for types declared inside one.
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Outcome)

class SettingsFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ui::initApplication(*qApp);
        testsupport::quietOpacityWarnings();
    }
    void cleanup() { testsupport::verifyModals(); }
    void malformedFile_data();
    void malformedFile();
    void refusedFileLosesNothing();
    void closeWaitsForTheSaveReport();
};

// A row lists only the values that show its point; the test itself compares the full set before
// and after the save. The content is not used for Folder and ParentIsFile, where no settings file
// is written.
void SettingsFaultsTest::malformedFile_data() {
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("startMessages"); // what the load reports
    QTest::addColumn<QStringList>("closeMessages"); // what the save reports
    QTest::addColumn<Values>("expected");           // values that must have been read
    QTest::addColumn<Outcome>("outcome");

    const QStringList none;
    const QString unableToWrite = QStringLiteral("Unable to write to Zpk.ini.");

    // The fixed seed yields the same 4096 bytes on each run, so a failure can be repeated.
    QRandomGenerator random(1251);
    QByteArray junk(4096, '\0');
    for (char &c : junk)
        c = char(random.bounded(256));
    // The line break after the junk ends whatever line the random bytes left open; without it the
    // section header would not start a line.
    QTest::newRow("binary junk before a section")
        << Place::Content << junk + cp1251("\r\n" + Stats + "StИгры=3\r\n") << none << none
        << Values{{"games", "3"}, {"name1", records::NoName}} << Outcome::Saved;

    // Windows reads a value up to its NUL.
    QTest::newRow("NUL byte inside a name")
        << Place::Content << cp1251("[Лучшие игроки]\r\nTopИмя1=Ан") + QByteArray(1, '\0') + cp1251("я\r\n")
        << none << none << Values{{"name1", QStringLiteral("Ан")}} << Outcome::Saved;

    {
        // Nearly the largest file that is read: lines the program does not know, inside the section it
        // reads most. A few more lines make it too large to be a settings file, which is left alone.
        QByteArray big = cp1251("[Лучшие игроки]\r\nTopИмя1=Маша\r\n");
        // 42 bytes a line, so the loop below stops less than 42 bytes short of its bound.
        const QByteArray filler = "padding=0123456789abcdef0123456789abcdef\r\n";
        // Placed last, so reading it shows that the reader got through all the filler.
        const QByteArray end = cp1251("КРУТО!=В конце\r\n");
        // Room is left for the keys the save adds.
        while (big.size() + filler.size() + end.size() <= records::MaxSettingsFileSize - 4096)
            big += filler;
        QTest::newRow("file of nearly the size limit")
            << Place::Content << big + end << none << none
            << Values{{"name1", "Маша"}, {"wise", "В конце"}, {"score1", "0"}} << Outcome::Saved;
        // The loop stopped because big, filler and end together exceed the limit less 4096. Adding
        // 4096 semicolons therefore passes the limit by at least one byte, whatever its value.
        QTest::newRow("file over the size limit")
            << Place::Content << big + QByteArray(4096, ';') + filler + end
            << QStringList{"Unable to read Zpk.ini."} << none
            << Values{{"name1", records::NoName}, {"wise", records::DefaultWiseWords}} << Outcome::LeftAlone;
    }
    // The value is 102400 characters, one byte each in Windows-1251. It is cut to 2047, and the
    // key on the next line must still be found.
    QTest::newRow("100 KB line") << Place::Content
                                 << cp1251("[Лучшие игроки]\r\nКРУТО!=" + QString(100 * 1024, u'ж') +
                                           "\r\nTopИмя2=Оля\r\n")
                                 << none << none << Values{{"wise", QString(2047, u'ж')}, {"name2", "Оля"}}
                                 << Outcome::Saved;
    // Without a mark the bytes are taken as Windows-1251, so the section names match nothing and
    // the defaults stand. The save then adds its own sections after the old text.
    QTest::newRow("UTF-8 instead of Windows-1251")
        << Place::Content << (Stats + "StИгры=8\r\n[Лучшие игроки]\r\nTopИмя1=Вова\r\n").toUtf8() << none
        << none << Values{{"games", "0"}, {"name1", records::NoName}} << Outcome::SavedAfterOldBytes;
    // An editor's "UTF-8" save: the file is UTF-8 after its mark, for Windows as for us.
    QTest::newRow("UTF-8 after its byte-order mark")
        << Place::Content << testsupport::utf8bom(Stats + "StИгры=4\r\n[Лучшие игроки]\r\nTopИмя1=Вова\r\n")
        << none << none << Values{{"games", "4"}, {"name1", "Вова"}} << Outcome::Saved;
    // The mark decides: the Cyrillic bytes after it are not valid UTF-8, so the section is not
    // recognised.
    QTest::newRow("Windows-1251 after a UTF-8 byte-order mark")
        << Place::Content << "\xEF\xBB\xBF" + cp1251(Stats + "StИгры=4\r\n") << none << none
        << Values{{"games", "0"}} << Outcome::SavedAfterOldBytes;
    // The byte 0x98 is read as U+0098, and must come through the save and the second load
    // unchanged.
    QTest::newRow("byte Windows-1251 does not define")
        << Place::Content << cp1251("[Лучшие игроки]\r\nTopИмя1=а") + "\x98" + cp1251("б\r\n") << none << none
        << Values{{"name1", QStringLiteral("а\u0098б")}} << Outcome::Saved;
    // The first match wins for keys and sections alike: games is 5, not 6, and the 7 in the second
    // section is never seen, which leaves statShots at 0.
    QTest::newRow("duplicated sections and keys")
        << Place::Content << cp1251(Stats + "StИгры=5\r\nStИгры=6\r\n" + Stats + "StХоды=7\r\n") << none
        << none << Values{{"games", "5"}, {"statShots", "0"}} << Outcome::Saved;
    QTest::newRow("keys outside any section")
        << Place::Content << cp1251("StИгры=9\r\n" + Stats + "StХоды=3\r\n") << none << none
        << Values{{"games", "0"}, {"statShots", "3"}} << Outcome::Saved;
    // A line without its ] opens no section, as Windows reads it.
    QTest::newRow("missing ]") << Place::Content << cp1251("[Статистика\r\nStИгры=2\r\n") << none << none
                               << Values{{"games", "0"}} << Outcome::SavedAfterOldBytes;
    // 2147483648 is one more than a 32-bit int holds, so it is reported and games stays 0. The
    // negative value is the lowest that fits and is accepted, and reading goes on to the 12 after
    // the bad line.
    QTest::newRow("number out of range")
        << Place::Content << cp1251(Stats + "StИгры=2147483648\r\nStОчки=-2147483648\r\nStХоды=12\r\n")
        << QStringList{"'2147483648' is not a valid integer value."} << none
        << Values{{"games", "0"}, {"statScore", "-2147483648"}, {"statShots", "12"}} << Outcome::Saved;
    QTest::newRow("+5") << Place::Content << cp1251(Stats + "StИгры=+5\r\n") << none << none
                        << Values{{"games", "5"}} << Outcome::Saved;
    QTest::newRow("blanks around 7") << Place::Content << cp1251(Stats + "StИгры= 7 \r\n") << none << none
                                     << Values{{"games", "7"}} << Outcome::Saved;
    // An empty number is an error like any other bad one, yet the following key is still read.
    QTest::newRow("empty value") << Place::Content << cp1251(Stats + "StИгры=\r\nStСекунд=30\r\n")
                                 << QStringList{"'' is not a valid integer value."} << none
                                 << Values{{"games", "0"}, {"statSeconds", "30"}} << Outcome::Saved;
    // Unlike the statistics, these raise no message: an empty sound value counts as on, and a
    // table score is text that may stay empty.
    QTest::newRow("empty sound value and table value")
        << Place::Content << cp1251("[Звук]\r\nАктивный=\r\n[Лучшие игроки]\r\nTopОчки1=\r\n") << none << none
        << Values{{"sound", "1"}, {"score1", ""}} << Outcome::Saved;
    QTest::newRow("file is a folder")
        << Place::Folder << QByteArray() << QStringList{"Unable to read Zpk.ini."} << none
        << Values{{"games", "0"}, {"wise", records::DefaultWiseWords}} << Outcome::LeftAlone;
    // A plain file stands where the settings folder should be, so both the start and the close
    // fail and each reports it.
    QTest::newRow("folder cannot be made")
        << Place::ParentIsFile << QByteArray() << QStringList{"Unable to create Zpk.ini."}
        << QStringList{unableToWrite} << Values{{"games", "0"}} << Outcome::KeptAsItWas;
    QTest::newRow("read-only file") << Place::ReadOnlyFile << cp1251(Stats + "StИгры=6\r\n") << none
                                    << QStringList{unableToWrite} << Values{{"games", "6"}}
                                    << Outcome::KeptAsItWas;
    // The file is the player's own and writable: it is rewritten in place.
    QTest::newRow("read-only folder") << Place::ReadOnlyFolder << cp1251(Stats + "StИгры=6\r\n") << none
                                      << none << Values{{"games", "6"}} << Outcome::Saved;
    QTest::newRow("read-only file in a read-only folder")
        << Place::ReadOnlyFileAndFolder << cp1251(Stats + "StИгры=6\r\n") << none
        << QStringList{unableToWrite} << Values{{"games", "6"}} << Outcome::KeptAsItWas;
}

void SettingsFaultsTest::malformedFile() {
    QFETCH(Place, place);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, startMessages);
    QFETCH(QStringList, closeMessages);
    QFETCH(Values, expected);
    QFETCH(Outcome, outcome);

    const bool readOnlyFile = place == Place::ReadOnlyFile || place == Place::ReadOnlyFileAndFolder;
    const bool readOnlyFolder = place == Place::ReadOnlyFolder || place == Place::ReadOnlyFileAndFolder;
    if ((readOnlyFile || readOnlyFolder) && ::geteuid() == 0)
        QSKIP("root writes through permission bits; scripts/unprivileged-tests.sh runs this as nobody");

    QTemporaryDir config;
    QVERIFY(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString folder = config.filePath(QStringLiteral("zapomnik"));
    const QString path = records::settingsPath();
    QCOMPARE(path, folder + QStringLiteral("/Zpk.ini"));
    switch (place) {
    case Place::ParentIsFile: {
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        break;
    }
    case Place::Folder:
        QVERIFY(QDir().mkpath(path));
        break;
    default: {
        QVERIFY(QDir().mkpath(folder));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), content.size());
    }
    }
    if (readOnlyFile)
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray before = readAll(path);
    const bool wasFolder = QFileInfo(path).isDir();

    expectReports(startMessages);
    auto program = std::make_unique<ui::Program>();
    ui::TMainForm *main = program->MainForm;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(ui::MessageBoxes::queuedAnswers(), 0); // every report of the load came

    const records::Settings read = main->settings();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(field(read, it.key()), it.value());

    expectReports(closeMessages);
    main->setFadeStepMs(0); // the fade's pace plays no part here
    main->close();
    QTRY_VERIFY(!main->isVisible());
    QCOMPARE(ui::MessageBoxes::queuedAnswers(), 0);
    program.reset();

    if (readOnlyFolder)
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (outcome == Outcome::KeptAsItWas || outcome == Outcome::LeftAlone) {
        QCOMPARE(readAll(path), before);
        QCOMPARE(QFileInfo(path).isDir(), wasFolder);
        return;
    }
    // The file now holds every value the program read, and the lines it does not know.
    Collect errors;
    records::Settings reloaded;
    records::loadSettings(reloaded, path, errors);
    QCOMPARE(errors.messages, QStringList());
    for (const QString &name : AllFields)
        QCOMPARE(field(reloaded, name), field(read, name));
    if (outcome == Outcome::SavedAfterOldBytes)
        QVERIFY(readAll(path).startsWith(content));
}

// A folder stands where the file should be: the start says so, the run's records wait in the state
// folder, the close says once that they could not be written, and the next start that finds a file it
// can read has them.
void SettingsFaultsTest::refusedFileLosesNothing() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(config.filePath(QStringLiteral("state"))));
    const QString path = records::settingsPath();
    QVERIFY(QDir().mkpath(path));

    expectReports({QStringLiteral("Unable to read Zpk.ini.")});
    auto program = std::make_unique<ui::Program>();
    ui::TMainForm *main = program->MainForm;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(ui::MessageBoxes::queuedAnswers(), 0);
    main->Sound1Click(); // off
    program->countStatistics({60, 40, 4166});
    QTRY_VERIFY(main->settings().unsaved.isEmpty()); // kept aside at once, not held until the close
    expectReports({QStringLiteral("Unable to write to Zpk.ini.")});
    main->setFadeStepMs(0);
    main->close();
    QTRY_VERIFY(!main->isVisible());
    QCOMPARE(ui::MessageBoxes::queuedAnswers(), 0);
    program.reset();
    QVERIFY(QFileInfo(path).isDir());

    QVERIFY(QDir(path).removeRecursively());
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cp1251(Stats + "StИгры=2\r\n"));
    }
    Collect errors;
    records::Settings next;
    records::loadSettings(next, path, errors);
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(next.statGames, 3);
    QCOMPARE(next.statScore, 4166);
    QVERIFY(!next.sound);
}

// A save that fails at the close is reported over the window, which goes only once the report is read.
void SettingsFaultsTest::closeWaitsForTheSaveReport() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(config.filePath(QStringLiteral("state"))));
    QVERIFY(QDir().mkpath(records::settingsPath())); // a folder where the file should be: never written

    expectReports({QStringLiteral("Unable to read Zpk.ini.")});
    auto program = std::make_unique<ui::Program>();
    ui::TMainForm *main = program->MainForm;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    main->Sound1Click(); // a change the file cannot take
    bool upWithTheWindow = false;
    testsupport::showNextBoxForReal(QStringLiteral("Unable to write to Zpk.ini."),
                                    [main, &upWithTheWindow](QMessageBox *box) {
                                        upWithTheWindow = main->isVisible();
                                        box->accept();
                                    });
    main->setFadeStepMs(0);
    main->close();
    QTRY_VERIFY(!main->isVisible());
    QVERIFY(upWithTheWindow);
}

QTEST_MAIN(SettingsFaultsTest)
#include "tst_settings_faults.moc"
