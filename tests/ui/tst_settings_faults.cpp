// Malformed settings files: the program still starts, shows at most the one message the reading
// rules give, keeps every value it could read, and its close leaves those values in the file.

#include "records/settings.h"
#include "ui/mainform.h"
#include "ui/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

namespace {

QByteArray cp1251(const QString &text) {
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// How the settings file is made unusual beyond its bytes.
enum class Place { Content, Folder, ReadOnlyFile, ReadOnlyFolder, ParentIsFile };

struct Collect : records::ErrorSink {
    QStringList messages;
    void error(const QString &message) override { messages << message; }
};

// Answers every message box that opens with OK and keeps its text, for as long as it lives.
class BoxRecorder : public QObject {
public:
    QStringList texts;
    BoxRecorder() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
};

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
    const int i = name.right(1).toInt() - 1;
    if (kind == QLatin1String("name"))
        return s.topNames[i];
    if (kind == QLatin1String("score"))
        return s.topScores[i];
    if (kind == QLatin1String("seconds"))
        return s.topSeconds[i];
    if (kind == QLatin1String("shots"))
        return s.topShots[i];
    qFatal("unknown field %s", qPrintable(name));
}

const QStringList AllFields = [] {
    QStringList f = {QStringLiteral("games"),     QStringLiteral("statShots"), QStringLiteral("statSeconds"),
                     QStringLiteral("statScore"), QStringLiteral("wise"),      QStringLiteral("sound")};
    for (int n = 1; n <= 5; ++n)
        for (const char *k : {"name", "score", "seconds", "shots"})
            f << QString::fromLatin1(k) + QString::number(n);
    return f;
}();

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QtMessageHandler defaultHandler = qInstallMessageHandler(nullptr);

const QString Stats = QStringLiteral("[Статистика]\r\n");

} // namespace

using Values = QMap<QString, QString>;
Q_DECLARE_METATYPE(Place)

class SettingsFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ui::initApplication(*qApp);
        // The offscreen platform cannot fade a window and says so at each of the 256 steps.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.contains(QLatin1String("does not support setting window opacity")))
                defaultHandler(type, context, message);
        });
    }
    void malformedFile_data();
    void malformedFile();
};

void SettingsFaultsTest::malformedFile_data() {
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("startMessages"); // what the load reports
    QTest::addColumn<QStringList>("closeMessages"); // what the save reports
    QTest::addColumn<Values>("expected");           // values that must have been read

    const QStringList none;
    const QString unableToWrite = QStringLiteral("Unable to write to Zpk.ini.");

    QRandomGenerator random(1251);
    QByteArray junk(4096, '\0');
    for (char &c : junk)
        c = char(random.bounded(256));
    QTest::newRow("binary junk before a section")
        << Place::Content << junk + cp1251("\r\n" + Stats + "StИгры=3\r\n") << none << none
        << Values{{"games", "3"}, {"name1", records::NoName}};

    QTest::newRow("NUL byte inside a name")
        << Place::Content << cp1251("[Лучшие игроки]\r\nTopИмя1=Ан") + QByteArray(1, '\0') + cp1251("я\r\n")
        << none << none << Values{{"name1", QStringLiteral("Ан") + QChar(0) + QStringLiteral("я")}};

    {
        // Ten megabytes of lines the program does not know, inside the section it reads most.
        QByteArray big = cp1251("[Лучшие игроки]\r\nTopИмя1=Маша\r\n");
        const QByteArray filler = "padding=0123456789abcdef0123456789abcdef\r\n";
        while (big.size() < 10 * 1024 * 1024)
            big += filler;
        big += cp1251("КРУТО!=В конце\r\n");
        QTest::newRow("10 MB file") << Place::Content << big << none << none
                                    << Values{{"name1", "Маша"}, {"wise", "В конце"}, {"score1", "0"}};
    }
    QTest::newRow("100 KB line") << Place::Content
                                 << cp1251("[Лучшие игроки]\r\nКРУТО!=" + QString(100 * 1024, u'ж') +
                                           "\r\nTopИмя2=Оля\r\n")
                                 << none << none << Values{{"wise", QString(2047, u'ж')}, {"name2", "Оля"}};
    QTest::newRow("UTF-8 instead of Windows-1251")
        << Place::Content << (Stats + "StИгры=8\r\n[Лучшие игроки]\r\nTopИмя1=Вова\r\n").toUtf8() << none
        << none << Values{{"games", "0"}, {"name1", records::NoName}};
    QTest::newRow("byte-order mark") << Place::Content << "\xEF\xBB\xBF" + cp1251(Stats + "StИгры=4\r\n")
                                     << none << none << Values{{"games", "4"}};
    QTest::newRow("byte Windows-1251 does not define")
        << Place::Content << cp1251("[Лучшие игроки]\r\nTopИмя1=а") + "\x98" + cp1251("б\r\n") << none << none
        << Values{{"name1", QStringLiteral("а\u0098б")}};
    QTest::newRow("duplicated sections and keys")
        << Place::Content << cp1251(Stats + "StИгры=5\r\nStИгры=6\r\n" + Stats + "StХоды=7\r\n") << none
        << none << Values{{"games", "5"}, {"statShots", "0"}};
    QTest::newRow("keys outside any section")
        << Place::Content << cp1251("StИгры=9\r\n" + Stats + "StХоды=3\r\n") << none << none
        << Values{{"games", "0"}, {"statShots", "3"}};
    QTest::newRow("missing ]") << Place::Content << cp1251("[Статистика\r\nStИгры=2\r\n") << none << none
                               << Values{{"games", "2"}};
    QTest::newRow("number out of range")
        << Place::Content << cp1251(Stats + "StИгры=2147483648\r\nStОчки=-2147483648\r\nStХоды=12\r\n")
        << QStringList{"'2147483648' is not a valid integer value."} << none
        << Values{{"games", "0"}, {"statScore", "-2147483648"}, {"statShots", "12"}};
    QTest::newRow("+5") << Place::Content << cp1251(Stats + "StИгры=+5\r\n") << none << none
                        << Values{{"games", "5"}};
    QTest::newRow("blanks around 7") << Place::Content << cp1251(Stats + "StИгры= 7 \r\n") << none << none
                                     << Values{{"games", "7"}};
    QTest::newRow("empty value") << Place::Content << cp1251(Stats + "StИгры=\r\nStСекунд=30\r\n")
                                 << QStringList{"'' is not a valid integer value."} << none
                                 << Values{{"games", "0"}, {"statSeconds", "30"}};
    QTest::newRow("empty sound value and table value")
        << Place::Content << cp1251("[Звук]\r\nАктивный=\r\n[Лучшие игроки]\r\nTopОчки1=\r\n") << none << none
        << Values{{"sound", "1"}, {"score1", ""}};
    QTest::newRow("file is a folder")
        << Place::Folder << QByteArray() << QStringList{"Unable to read Zpk.ini."}
        << QStringList{unableToWrite} << Values{{"games", "0"}, {"wise", records::DefaultWiseWords}};
    QTest::newRow("folder cannot be made")
        << Place::ParentIsFile << QByteArray() << QStringList{"Unable to create Zpk.ini."}
        << QStringList{unableToWrite} << Values{{"games", "0"}};
    QTest::newRow("read-only file") << Place::ReadOnlyFile << cp1251(Stats + "StИгры=6\r\n") << none
                                    << QStringList{unableToWrite} << Values{{"games", "6"}};
    QTest::newRow("read-only folder") << Place::ReadOnlyFolder << cp1251(Stats + "StИгры=6\r\n") << none
                                      << QStringList{unableToWrite} << Values{{"games", "6"}};
}

void SettingsFaultsTest::malformedFile() {
    QFETCH(Place, place);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, startMessages);
    QFETCH(QStringList, closeMessages);
    QFETCH(Values, expected);

    if ((place == Place::ReadOnlyFile || place == Place::ReadOnlyFolder) && ::geteuid() == 0)
        QSKIP("root writes through permission bits, so nothing is read-only for this run");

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
    if (place == Place::ReadOnlyFile)
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    if (place == Place::ReadOnlyFolder)
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray before = readAll(path);

    BoxRecorder boxes;
    auto program = std::make_unique<ui::Program>();
    ui::TMainForm *main = program->MainForm;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(boxes.texts, startMessages);

    const records::Settings read = main->settings();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(field(read, it.key()), it.value());

    boxes.texts.clear();
    main->setFadeStepMs(0); // the fade's pace plays no part here
    main->close();
    QTRY_VERIFY(!main->isVisible());
    QCOMPARE(boxes.texts, closeMessages);
    program.reset();

    if (place == Place::ReadOnlyFolder)
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!closeMessages.isEmpty()) {
        // A refused save leaves the file as it was.
        QCOMPARE(readAll(path), before);
        return;
    }
    // The file now holds every value the program read, and the lines it does not know.
    Collect errors;
    records::Settings reloaded;
    records::loadSettings(reloaded, path, errors);
    QCOMPARE(errors.messages, QStringList());
    for (const QString &name : AllFields)
        QCOMPARE(field(reloaded, name), field(read, name));
    if (place == Place::Content && QTest::currentDataTag() == QByteArray("UTF-8 instead of Windows-1251"))
        QVERIFY(readAll(path).startsWith(content));
}

QTEST_MAIN(SettingsFaultsTest)
#include "tst_settings_faults.moc"
