// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/types.h"
#include "ui/sound/soundplayer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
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
    void soundsAreFoundFromTheInstalledProgram_data();
    void soundsAreFoundFromTheInstalledProgram();
    void desktopEntryPointsAtWhatIsInstalled();
    void metainfoNamesTheDesktopEntry();
    void metainfoStatesTheLicences();
    void manualPageIsInSectionSix();
    void copyrightIsMachineReadable();
    void copyrightLicenceOf_data();
    void copyrightLicenceOf();

private:
    // Only joins the names: a path that does not exist is returned just the same, so callers check
    // the file themselves.
    QString path(const QString &relative) const { return QDir(prefix.path()).filePath(relative); }
    // The build passes the id in as a string literal, which QStringLiteral needs.
    static QString appId() { return QStringLiteral(ZAPOMNIK_APP_ID); }
    // Created and removed together with the test object. All tests look at the one installation
    // that initTestCase() puts here.
    QTemporaryDir prefix;
};

// Runs once before all tests; if it fails, Qt Test runs none of them, so the others may rely on a
// finished installation.
void InstallTest::initTestCase() {
    QVERIFY(prefix.isValid());
    QProcess install;
    // With both channels merged, the failure message below also shows what the install wrote to
    // its error output.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(ZAPOMNIK_CMAKE),
                  {"--install", QStringLiteral(ZAPOMNIK_BUILD_DIR), "--prefix", prefix.path()});
    // Also false when cmake could not be started at all, not just after the two minutes.
    QVERIFY(install.waitForFinished(120000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
}

void InstallTest::files_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("program") << "bin/zapomnik";
    // The names come from the game's own table, so a renamed sound is looked for under its new
    // name.
    for (game::Sound s : {game::Sound::Pop1, game::Sound::Bonus, game::Sound::Crowd, game::Sound::NewGame})
        QTest::newRow(qPrintable(game::soundFileName(s)))
            << "share/zapomnik/sounds/" + game::soundFileName(s);
    QTest::newRow("desktop entry") << "share/applications/" + appId() + ".desktop";
    QTest::newRow("metainfo") << "share/metainfo/" + appId() + ".metainfo.xml";
    QTest::newRow("screenshot") << "share/doc/zapomnik/screenshot.png";
    QTest::newRow("copyright") << "share/doc/zapomnik/copyright";
    QTest::newRow("manual page") << "share/man/man6/zapomnik.6.gz";
}

void InstallTest::files() {
    QFETCH(QString, file);
    const QFileInfo info(path(file));
    QVERIFY2(info.isFile(), qPrintable(info.filePath()));
    // An empty file would pass the check above, so the size is tested as well.
    QVERIFY(info.size() > 0);
    if (file.startsWith("bin/"))
        QVERIFY(info.isExecutable());
}

void InstallTest::icons_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void InstallTest::icons() {
    QFETCH(int, size);
    // Both %1 take the size: 48 gives share/icons/hicolor/48x48/apps/ followed by the id and .png.
    const QString file = path(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId()));
    const QImage icon(file);
    QVERIFY2(!icon.isNull(), qPrintable(file));
    QCOMPARE(icon.size(), QSize(size, size)); // a theme folder holds its own size only
}

void InstallTest::soundsAreFoundFromTheInstalledProgram_data() {
    QTest::addColumn<QString>("programDir");
    QTest::newRow("plain install") << "bin";
    QTest::newRow("Debian package") << "games"; // the package moves the program to /usr/games
}

// Passes the program's folder to the lookup without running the program, so an otherwise empty
// folder is enough to stand for the package's layout.
void InstallTest::soundsAreFoundFromTheInstalledProgram() {
    QFETCH(QString, programDir);
    // The plain install has no games folder, so it is made here; for bin, which exists already,
    // mkpath() just returns true.
    QVERIFY(QDir(prefix.path()).mkpath(programDir));
    const QString found = ui::SoundPlayer::soundDirectoryFor(path(programDir));
    // The canonical path has its symbolic links resolved, which matters where the temporary folder
    // is reached through one. It is empty for a missing folder, so the next line also asks for a
    // real sound file.
    QCOMPARE(found, QFileInfo(path("share/zapomnik/sounds")).canonicalFilePath());
    QVERIFY(QFileInfo(QDir(found).filePath(game::soundFileName(game::Sound::Crowd))).isFile());
}

// Reads the entry into one flat table of keys, without telling groups apart; a key that occurs
// twice keeps its last value.
void InstallTest::desktopEntryPointsAtWhatIsInstalled() {
    QFile file(path("share/applications/" + appId() + ".desktop"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QHash<QString, QString> entry;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Only the first equals sign splits the line, so a value may contain more of them. Lines
        // without one, such as the group header, and lines starting with one are passed over.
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
    // Docks match the window to the entry by its X11 class, whose instance part is the program's file
    // name whatever the window is called.
    QCOMPARE(entry.value("StartupWMClass"), entry.value("Exec"));
}

// Searches the raw text, so these elements must be written exactly like this; another spacing or a
// further attribute would fail even though the XML meant the same.
void InstallTest::metainfoNamesTheDesktopEntry() {
    QFile file(path("share/metainfo/" + appId() + ".metainfo.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    QVERIFY(xml.contains("<id>" + appId() + "</id>"));
    QVERIFY(xml.contains("<launchable type=\"desktop-id\">" + appId() + ".desktop</launchable>"));
    QVERIFY(xml.contains("<binary>zapomnik</binary>"));
}

// The text of every element of the installed metainfo file, by element name.
static QMultiHash<QString, QString> metainfoElements(const QString &file) {
    QMultiHash<QString, QString> elements;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return elements;
    QXmlStreamReader xml(&in);
    // Works as a stack: text goes to the innermost open element only. For a paragraph inside a
    // description, the paragraph gets the words and the description just the white space around
    // it, which is trimmed away.
    QList<QPair<QString, QString>> open; // name and text so far of each element not yet closed
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            open.append({xml.name().toString(), QString()});
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, hence the appending, and the
            // check keeps last() from being called on an empty list.
            if (!open.isEmpty())
                open.last().second += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            // The reader reports a closing tag without its opening one as an error, not as an
            // EndElement, so the list has an entry here.
            elements.insert(open.last().first, open.last().second.trimmed());
            open.removeLast();
            break;
        default:
            break;
        }
    }
    // A file with broken XML yields nothing, just like one that cannot be opened, and the caller's
    // check for an empty result catches both.
    return xml.hasError() ? QMultiHash<QString, QString>() : elements;
}

void InstallTest::metainfoStatesTheLicences() {
    const auto elements = metainfoElements(path("share/metainfo/" + appId() + ".metainfo.xml"));
    QVERIFY(!elements.isEmpty());
    // Compared as a whole list, so a second project_license element fails as well as a wrong one.
    QCOMPARE(elements.values("project_license"), QStringList{"GPL-3.0-or-later"});
    // The metainfo file itself: a licence the software centres may copy without conditions.
    const QStringList metadata = elements.values("metadata_license");
    // Comes before first(), which must not be called on an empty list.
    QCOMPARE(metadata.size(), 1);
    QVERIFY2(QStringList({"CC0-1.0", "FSFAP", "MIT"}).contains(metadata.first()),
             qPrintable(metadata.first()));
    // No address under the domains reserved for examples, which lead nowhere.
    static const QRegularExpression reserved(
        QStringLiteral("(^|\\.)(example(\\.(org|com|net))?|invalid|test)$"));
    for (const QString &kind : {QStringLiteral("url"), QStringLiteral("image")})
        for (const QString &address : elements.values(kind))
            QVERIFY2(!reserved.match(QUrl(address).host()).hasMatch(), qPrintable(address));
}

void InstallTest::manualPageIsInSectionSix() {
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {"-dc", path("share/man/man6/zapomnik.6.gz")});
    // Fails as well when gzip is not there to be started.
    QVERIFY(gunzip.waitForFinished(10000));
    QCOMPARE(gunzip.exitCode(), 0);
    const QString page = QString::fromUtf8(gunzip.readAllStandardOutput());
    // The title line has to name section 6, the one for games. Multi-line matching lets ^ stand at
    // any line, so comments may come before it.
    QVERIFY2(page.contains(QRegularExpression(QStringLiteral("^\\.TH ZAPOMNIK 6 "),
                                              QRegularExpression::MultilineOption)),
             qPrintable(page.left(200)));
    // The leading line feed makes sure the heading starts a line. The name, an escaped hyphen and
    // a description are the form manual page indexes read.
    QVERIFY(page.contains(QStringLiteral("\n.SH NAME\nzapomnik \\- ")));
}

// The paragraphs of a Debian machine-readable copyright file, each as field name to value; the
// continuation lines of a field are kept, joined by newlines.
static QList<QHash<QString, QString>> copyrightParagraphs(const QString &file) {
    QList<QHash<QString, QString>> paragraphs;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return paragraphs;
    // Collects the paragraph being read; field remembers which entry the indented lines that
    // follow belong to.
    QHash<QString, QString> current;
    QString field;
    for (const QString &line : QString::fromUtf8(in.readAll()).split('\n')) {
        if (line.trimmed().isEmpty()) {
            // Several blank lines in a row add no empty paragraphs.
            if (!current.isEmpty())
                paragraphs.append(current);
            current.clear();
        } else if (line.startsWith(' ') || line.startsWith('\t')) {
            current[field] += '\n' + line.trimmed();
        } else {
            // Split at the first colon only, so the address in the Format field keeps its own.
            const int colon = line.indexOf(':');
            field = line.left(colon);
            current.insert(field, line.mid(colon + 1).trimmed());
        }
    }
    // The last paragraph may end with the file instead of a blank line.
    if (!current.isEmpty())
        paragraphs.append(current);
    return paragraphs;
}

// A Files pattern: * matches any run of characters, slashes included, ? any one character.
static QRegularExpression filesPattern(const QString &pattern) {
    // Everything is escaped first and then the two wildcards are turned back: a*.bmp becomes
    // a\*\.bmp and then a.*\.bmp, so the dot stays a plain dot.
    QString re = QRegularExpression::escape(pattern);
    re.replace(QStringLiteral("\\*"), QStringLiteral(".*"))
        .replace(QStringLiteral("\\?"), QStringLiteral("."));
    // Anchored at both ends, so *.bmp does not match x.bmp.bak.
    return QRegularExpression(QRegularExpression::anchoredPattern(re));
}

// Lists the files of the source tree that a pattern matches, with paths relative to its top, as
// the patterns are written.
static QStringList sourceFilesMatching(const QString &pattern) {
    const QDir source(QStringLiteral(ZAPOMNIK_SOURCE_DIR));
    const QRegularExpression re = filesPattern(pattern);
    // Only the folder before the first wildcard is searched; a pattern for the whole tree is shown
    // by the files at its top, which keeps the build folders out.
    const QString fixed = pattern.left(pattern.indexOf(QRegularExpression(QStringLiteral("[*?]"))));
    // Drops the part after the last slash: resources/cards2x/BMP* is cut to resources/cards2x/BMP
    // and then to resources/cards2x. A pattern without a wildcard is kept whole by left(-1) and
    // loses just its file name here.
    const QString folder = fixed.section('/', 0, -2);
    QStringList found;
    QDirIterator it(source.filePath(folder), QDir::Files,
                    folder.isEmpty() ? QDirIterator::NoIteratorFlags : QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = source.relativeFilePath(it.next());
        if (re.match(relative).hasMatch())
            found.append(relative);
    }
    return found;
}

// Takes the first line only, as the licence text may follow it: "GPL-3+ and OFL-1.1" gives two
// names.
static QStringList licenceNames(const QString &licenceField) {
    return licenceField.section('\n', 0, 0).split(QStringLiteral(" and "), Qt::SkipEmptyParts);
}

void InstallTest::copyrightIsMachineReadable() {
    const auto paragraphs = copyrightParagraphs(path("share/doc/zapomnik/copyright"));
    // Guards the two fixed positions read below, the header and the paragraph for the whole tree.
    QVERIFY(paragraphs.size() > 2);
    QCOMPARE(paragraphs.first().value("Format"),
             QStringLiteral("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
    // The catch-all has to come first: the last match decides, so further down it would override
    // the more specific paragraphs.
    QCOMPARE(paragraphs.at(1).value("Files"), QStringLiteral("*"));
    QCOMPARE(paragraphs.at(1).value("License"), QStringLiteral("GPL-3+"));
    // Every licence a Files paragraph names has its text in a paragraph of its own.
    QSet<QString> named, written;
    for (const auto &p : paragraphs) {
        if (p.contains("Files")) {
            QVERIFY2(!p.value("Copyright").isEmpty(), qPrintable(p.value("Files")));
            for (const QString &l : licenceNames(p.value("License")))
                named.insert(l);
        } else if (p.contains("License")) {
            // More than three line feeds mean at least four lines after the name, so a name
            // standing alone does not pass for a licence text.
            QVERIFY2(p.value("License").count('\n') > 3, qPrintable(p.value("License").left(40)));
            written.insert(p.value("License").section('\n', 0, 0));
        }
    }
    // Equality works both ways: a licence without its text fails, and so does a text that no Files
    // paragraph names.
    QCOMPARE(written, named);
    // Every pattern still names files of the source tree.
    for (const auto &p : paragraphs)
        for (const QString &pattern : p.value("Files").split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            QVERIFY2(!sourceFilesMatching(pattern).isEmpty(), qPrintable(pattern));
}

void InstallTest::copyrightLicenceOf_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("licences");
    const QStringList ours{"GPL-3+"}, emoji{"GPL-3+", "OFL-1.1"};
    QTest::newRow("code") << "ui/app/main.cpp" << ours;
    QTest::newRow("card face") << "resources/faces/BMP1.bmp" << emoji;
    QTest::newRow("large card face") << "resources/cards2x/BMP47.bmp" << emoji;
    QTest::newRow("large card back") << "resources/cards2x/DECK1.bmp" << ours;
    QTest::newRow("card back") << "resources/DECK1.bmp" << ours;
    QTest::newRow("icon") << "resources/icon.png" << emoji;
    QTest::newRow("large icon") << "resources/icon-256.png" << emoji;
    QTest::newRow("splash") << "resources/splash.jpg" << QStringList{"GPL-3+", "OFL-1.1", "Bitstream-Vera"};
    QTest::newRow("pointer") << "resources/cursor.png" << ours;
    QTest::newRow("sound") << "resources/sounds/Crowd.wav" << ours;
}

// The pictures keep the terms resources/CREDITS gives them; the last paragraph that matches a file
// decides, as in every machine-readable copyright file.
void InstallTest::copyrightLicenceOf() {
    QFETCH(QString, file);
    QFETCH(QStringList, licences);
    // Without this, a row for a moved or deleted file could still pass by matching a broad
    // pattern.
    QVERIFY2(QFileInfo(QDir(QStringLiteral(ZAPOMNIK_SOURCE_DIR)).filePath(file)).isFile(), qPrintable(file));
    // The loop does not stop at a match, so each later one overwrites the licence and the last
    // remains. If nothing matches, it stays empty and the comparison fails.
    QString licence;
    for (const auto &p : copyrightParagraphs(path("share/doc/zapomnik/copyright")))
        for (const QString &pattern : p.value("Files").split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            if (filesPattern(pattern).match(file).hasMatch())
                licence = p.value("License");
    QCOMPARE(licenceNames(licence), licences);
}

// No window is opened here and QImage can read files without a GUI application, so the test needs
// no display.
QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
