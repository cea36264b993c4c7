#include "game/types.h"
#include "ui/soundplayer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Installs this build into a temporary prefix, as a packager or `cmake --install` would, and looks at
// what arrived there.
class InstallTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void files_data();
    void files();
    void icons_data();
    void icons();
    void soundsAreFoundFromTheInstalledProgram();
    void desktopEntryPointsAtWhatIsInstalled();
    void metainfoNamesTheDesktopEntry();

private:
    QString path(const QString &relative) const { return QDir(prefix.path()).filePath(relative); }
    static QString appId() { return QStringLiteral(ZAPOMNIK_APP_ID); }
    QTemporaryDir prefix;
};

void InstallTest::initTestCase() {
    QVERIFY(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(ZAPOMNIK_CMAKE),
                  {"--install", QStringLiteral(ZAPOMNIK_BUILD_DIR), "--prefix", prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
}

void InstallTest::files_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("program") << "bin/zapomnik";
    for (game::Sound s : {game::Sound::Pop1, game::Sound::Bonus, game::Sound::Crowd, game::Sound::NewGame})
        QTest::newRow(qPrintable(game::soundFileName(s)))
            << "share/zapomnik/sounds/" + game::soundFileName(s);
    QTest::newRow("desktop entry") << "share/applications/" + appId() + ".desktop";
    QTest::newRow("metainfo") << "share/metainfo/" + appId() + ".metainfo.xml";
    QTest::newRow("screenshot") << "share/zapomnik/screenshot.png";
}

void InstallTest::files() {
    QFETCH(QString, file);
    const QFileInfo info(path(file));
    QVERIFY2(info.isFile(), qPrintable(info.filePath()));
    QVERIFY(info.size() > 0);
    if (file.startsWith("bin/"))
        QVERIFY(info.isExecutable());
}

void InstallTest::icons_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void InstallTest::icons() {
    QFETCH(int, size);
    const QString file = path(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId()));
    const QImage icon(file);
    QVERIFY2(!icon.isNull(), qPrintable(file));
    QCOMPARE(icon.size(), QSize(size, size)); // a theme folder holds its own size only
}

void InstallTest::soundsAreFoundFromTheInstalledProgram() {
    const QString found = ui::SoundPlayer::soundDirectoryFor(path("bin"));
    QCOMPARE(found, QFileInfo(path("share/zapomnik/sounds")).canonicalFilePath());
    QVERIFY(QFileInfo(QDir(found).filePath(game::soundFileName(game::Sound::Crowd))).isFile());
}

void InstallTest::desktopEntryPointsAtWhatIsInstalled() {
    QFile file(path("share/applications/" + appId() + ".desktop"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QHash<QString, QString> entry;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            entry.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    QCOMPARE(entry.value("Type"), QStringLiteral("Application"));
    QCOMPARE(entry.value("Name"), QStringLiteral("Zapomnik"));
    QCOMPARE(entry.value("GenericName[ru]"), QStringLiteral("Игра на память"));
    QVERIFY(!entry.contains("Name[ru]")); // the program's name is not translated
    QCOMPARE(entry.value("Categories"), QStringLiteral("Game;CardGame;"));
    QCOMPARE(entry.value("Icon"), appId());
    // Exec names the program as it lies in the prefix's bin, found on PATH.
    QCOMPARE(entry.value("Exec"), QStringLiteral("zapomnik"));
    QVERIFY(QFileInfo(path("bin/" + entry.value("Exec"))).isExecutable());
}

void InstallTest::metainfoNamesTheDesktopEntry() {
    QFile file(path("share/metainfo/" + appId() + ".metainfo.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    QVERIFY(xml.contains("<id>" + appId() + "</id>"));
    QVERIFY(xml.contains("<launchable type=\"desktop-id\">" + appId() + ".desktop</launchable>"));
    QVERIFY(xml.contains("<binary>zapomnik</binary>"));
    QVERIFY(xml.contains("<screenshot type=\"default\">"));
}

QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
