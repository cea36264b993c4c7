// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/recordingsound.h"
#include "ui/sound/soundevents.h"
#include "ui/sound/soundplayer.h"
#include "ui/widgets/openmodal.h"
#include "ui/widgets/pointer.h"
#include "ui/widgets/resources.h"
#include "ui/windows/aboutform.h"
#include "ui/windows/qhelpform.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using game::Sound;

namespace {

// Keeps what the player asks of the outside world instead of doing it.
class RecordingPlayer : public ui::SoundPlayer {
public:
    using ui::SoundPlayer::SoundPlayer;
    QStringList calls;

protected:
    void beep() override { calls << QStringLiteral("beep"); }
    void startFile(Sound, const QString &path) override {
        calls << QStringLiteral("start ") + QFileInfo(path).fileName();
    }
    void stopCurrent() override { calls << QStringLiteral("stop"); }
};

// A real player whose only stand-in is the beep, to see how it treats real files.
class BeepCountingPlayer : public ui::SoundPlayer {
public:
    using ui::SoundPlayer::SoundPlayer;
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

void touch(const QString &path, const QByteArray &bytes = "not a sound") {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QWidget *child(QWidget *parent, const char *name) {
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

bool hasProgramPointer(const QWidget *w) {
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::BitmapCursor &&
           w->cursor().hotSpot() == QPoint(12, 4);
}

} // namespace

class TestSoundPointer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::initResources(); }

    void lookup_data();
    void lookup();
    void buildTreeHoldsTheFourSounds();
    void missingFileBeeps();
    void oneSoundAtATime();
    void unplayableFileBeeps_data();
    void unplayableFileBeeps();

    void realFilesPlay();
    void soundOption_data();
    void soundOption();
    void optionReadAtTheMomentOfEachEvent();
    void openingSoundOnceAcrossModalWindows();

    void pointerImage();
    void damagedCursorFilesRejected_data();
    void damagedCursorFilesRejected();
    void pointerOnListedControls();
};

void TestSoundPointer::lookup_data() {
    QTest::addColumn<QStringList>("folders"); // made inside the temporary root
    QTest::addColumn<QStringList>("files");   // likewise, each holding a few bytes
    QTest::addColumn<QString>("exeDir");
    QTest::addColumn<QString>("expected"); // relative to the root; empty for none

    QTest::newRow("build tree") << QStringList{"build/sounds"} << QStringList{} << "build"
                                << "build/sounds";
    QTest::newRow("installed") << QStringList{"usr/bin", "usr/share/zapomnik/sounds"} << QStringList{}
                               << "usr/bin"
                               << "usr/share/zapomnik/sounds";
    QTest::newRow("build tree first")
        << QStringList{"p/bin/sounds", "p/share/zapomnik/sounds"} << QStringList{} << "p/bin"
        << "p/bin/sounds";
    QTest::newRow("none") << QStringList{"bin"} << QStringList{} << "bin"
                          << "";
    QTest::newRow("a file named sounds") << QStringList{"bin"} << QStringList{"bin/sounds"} << "bin"
                                         << "";
}

void TestSoundPointer::lookup() {
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QString, exeDir);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString &f : folders)
        QVERIFY(QDir(root.path()).mkpath(f));
    for (const QString &f : files)
        touch(root.filePath(f));

    // A sounds folder in the working directory must never be picked up.
    touch(root.filePath("cwd/sounds/Pop1.wav"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.filePath("cwd")));
    const QString found = ui::SoundPlayer::soundDirectoryFor(root.filePath(exeDir));
    const QString fromApp = ui::SoundPlayer::soundDirectory();
    QDir::setCurrent(before);

    QCOMPARE(found, expected.isEmpty() ? QString() : QFileInfo(root.filePath(expected)).canonicalFilePath());
    QVERIFY(!fromApp.startsWith(QFileInfo(root.filePath("cwd")).canonicalFilePath()));
}

void TestSoundPointer::buildTreeHoldsTheFourSounds() {
    // The tests live one folder below the executable, whose sounds the build copies beside it.
    const QString dir = ui::SoundPlayer::soundDirectoryFor(QCoreApplication::applicationDirPath() + "/..");
    QVERIFY(!dir.isEmpty());
    for (Sound s : {Sound::Pop1, Sound::Bonus, Sound::Crowd, Sound::NewGame})
        QVERIFY2(QFileInfo(QDir(dir).filePath(game::soundFileName(s))).isFile(),
                 qPrintable(game::soundFileName(s)));
}

void TestSoundPointer::missingFileBeeps() {
    QTemporaryDir dir;
    touch(dir.filePath("Pop1.wav"));
    QDir().mkpath(dir.filePath("Bonus.wav")); // a folder by the name is no sound either
    RecordingPlayer player(dir.path());
    player.play(Sound::Crowd);
    player.play(Sound::Bonus);
    player.play(Sound::Pop1);
    QCOMPARE(player.calls, (QStringList{"stop", "beep", "stop", "beep", "stop", "start Pop1.wav"}));

    RecordingPlayer nowhere{QString()};
    nowhere.play(Sound::NewGame);
    QCOMPARE(nowhere.calls, (QStringList{"stop", "beep"}));
}

void TestSoundPointer::oneSoundAtATime() {
    QTemporaryDir dir;
    for (const char *name : {"Pop1.wav", "Bonus.wav", "Crowd.wav"})
        touch(dir.filePath(name));
    RecordingPlayer player(dir.path());
    player.play(Sound::Pop1);
    player.play(Sound::Bonus);
    player.play(Sound::Crowd);
    QCOMPARE(player.calls,
             (QStringList{"stop", "start Pop1.wav", "stop", "start Bonus.wav", "stop", "start Crowd.wav"}));
}

void TestSoundPointer::unplayableFileBeeps_data() {
    QTest::addColumn<QByteArray>("bytes");
    QFile pop(QDir(ui::SoundPlayer::soundDirectoryFor(QCoreApplication::applicationDirPath() + "/.."))
                  .filePath("Pop1.wav"));
    QVERIFY(pop.open(QIODevice::ReadOnly));
    const QByteArray good = pop.readAll();
    QTest::newRow("not a sound") << QByteArray(512, 'x');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << good.left(good.size() - 100);
    QTest::newRow("header only") << good.left(44);
    QByteArray eightBit = good;
    eightBit[34] = 8;
    QTest::newRow("8 bits a sample") << eightBit;
}

void TestSoundPointer::unplayableFileBeeps() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    touch(dir.filePath("Pop1.wav"), bytes);
    BeepCountingPlayer player(dir.path());
    // The file is read when it is asked for, so the beep comes at once, every time.
    player.play(Sound::Pop1);
    QCOMPARE(player.beeps, 1);
    player.play(Sound::Pop1);
    QCOMPARE(player.beeps, 2);
}

void TestSoundPointer::realFilesPlay() {
    // The shipped files decode: none of them falls back to the beep, with or without a sound server,
    // even when one sound cuts the one before. The player decides on the beep before it hands a sound
    // to the output, which has no way to beep later, so the count is read as each call returns.
    BeepCountingPlayer player(
        ui::SoundPlayer::soundDirectoryFor(QCoreApplication::applicationDirPath() + "/.."));
    for (Sound s : {Sound::Pop1, Sound::Bonus, Sound::Crowd, Sound::NewGame}) {
        player.play(s);
        QVERIFY2(player.beeps == 0, qPrintable(game::soundFileName(s)));
    }
}

void TestSoundPointer::soundOption_data() {
    QTest::addColumn<Sound>("sound");
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("plays");
    QTest::newRow("pair, on") << Sound::Pop1 << true << true;
    QTest::newRow("pair, off") << Sound::Pop1 << false << false;
    QTest::newRow("last pair, on") << Sound::Bonus << true << true;
    QTest::newRow("last pair, off") << Sound::Bonus << false << false;
    QTest::newRow("record entry, on") << Sound::Crowd << true << true;
    QTest::newRow("record entry, off") << Sound::Crowd << false << false;
    QTest::newRow("opening, on") << Sound::NewGame << true << true;
    QTest::newRow("opening, off") << Sound::NewGame << false << true;
}

void TestSoundPointer::soundOption() {
    QFETCH(Sound, sound);
    QFETCH(bool, option);
    QFETCH(bool, plays);
    testsupport::RecordingSound output;
    records::Settings settings;
    settings.sound = option;
    ui::SoundEvents events(output, settings);
    events.play(sound);
    QCOMPARE(output.played, plays ? QList<Sound>{sound} : QList<Sound>{});
}

void TestSoundPointer::optionReadAtTheMomentOfEachEvent() {
    testsupport::RecordingSound output;
    records::Settings settings;
    ui::SoundEvents events(output, settings);
    events.play(Sound::Pop1);
    settings.sound = false;
    events.play(Sound::Bonus);
    events.play(Sound::Crowd);
    settings.sound = true;
    events.play(Sound::Crowd);
    QCOMPARE(output.played, (QList<Sound>{Sound::Pop1, Sound::Crowd}));
}

void TestSoundPointer::openingSoundOnceAcrossModalWindows() {
    testsupport::RecordingSound output;
    records::Settings settings;
    settings.sound = false;
    ui::SoundEvents events(output, settings);

    // A stand-in main window whose activation handler does what the real one does.
    QWidget main;
    main.setObjectName("MainForm");
    int activations = 0;
    struct Activation : QObject {
        std::function<void()> handler;
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::WindowActivate)
                handler();
            return false;
        }
    } filter;
    filter.handler = [&] {
        ++activations;
        ui::applyProgramPointer({&main});
        events.opening();
    };
    main.installEventFilter(&filter);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    for (int i = 0; i < 2; ++i) {
        QDialog modal(&main);
        QTimer::singleShot(50, &modal, &QDialog::accept);
        bool closed = false;
        ui::openModal(&modal, [&closed](int) { closed = true; });
        QTRY_VERIFY(closed);
        main.activateWindow();
        QTRY_VERIFY(main.isActiveWindow());
    }
    QVERIFY2(activations >= 2, "the modal windows handed the focus back");
    QCOMPARE(output.played, QList<Sound>{Sound::NewGame});
    QVERIFY(events.openingPlayed());
    QVERIFY(hasProgramPointer(&main));
}

void TestSoundPointer::pointerImage() {
    const QCursor pointer = ui::programPointer();
    QCOMPARE(pointer.shape(), Qt::BitmapCursor);
    QCOMPARE(pointer.hotSpot(), QPoint(12, 4));
    const QImage image = pointer.pixmap().toImage();
    QCOMPARE(image.size(), QSize(32, 32));

    // It is drawn from the cursor file itself, and the file holds a picture.
    QFile file(":/cursor");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QImage decoded = ui::decodeCursorFile(file.readAll());
    QCOMPARE(decoded.size(), QSize(32, 32));
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), decoded);
    // Where Qt's own icon reader is at hand, both read the rows the same way up.
    QImageReader reader(":/cursor", "ico");
    const QImage byQt = reader.read();
    if (!byQt.isNull())
        QCOMPARE(byQt.convertToFormat(QImage::Format_ARGB32), decoded);
}

void TestSoundPointer::damagedCursorFilesRejected_data() {
    QFile file(":/cursor");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    QVERIFY(!ui::decodeCursorFile(good).isNull());

    auto patched = [&good](int at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << good.left(22);
    QTest::newRow("cut short") << good.left(good.size() - 200);
    QTest::newRow("not an icon or cursor") << patched(2, QByteArray("\x03\x00", 2));
    QTest::newRow("no images") << patched(4, QByteArray("\x00\x00", 2));
    QTest::newRow("16 px") << patched(6, QByteArray("\x10\x10", 2));
    QTest::newRow("offset past the end") << patched(18, QByteArray("\xff\xff\x00\x00", 4));
    QTest::newRow("size past the end") << patched(14, QByteArray("\xff\xff\xff\x7f", 4));
    QTest::newRow("8 bits a pixel") << patched(22 + 14, QByteArray("\x08\x00", 2));
    QTest::newRow("compressed") << patched(22 + 16, QByteArray("\x01", 1));
}

void TestSoundPointer::damagedCursorFilesRejected() {
    QFETCH(QByteArray, bytes);
    QVERIFY(ui::decodeCursorFile(bytes).isNull());
}

void TestSoundPointer::pointerOnListedControls() {
    // Stand-ins for the windows built elsewhere, each with its named controls and one control
    // that is not listed.
    QWidget mainForm, bpForm, bpInsForm, multiEndForm, namesForm, statForm, wwInsForm;
    QList<QWidget *> listed, unlisted;
    auto build = [&](QWidget &w, std::initializer_list<const char *> names) {
        listed << &w;
        for (const char *n : names)
            listed << child(&w, n);
        unlisted << child(&w, "Label1");
    };
    build(mainForm, {"ProgBar1", "ProgBar2", "ProgBar3", "ProgBar4", "DrawGrid1", "PausePanel"});
    child(mainForm.findChild<QWidget *>("PausePanel"), "JvGradientHeaderPanel1");
    build(bpForm, {"Panel1", "BitBtn2", "BitBtn1"});
    build(bpInsForm, {"BitBtn1"});
    build(multiEndForm, {"JvGradient1", "BitBtn1"});
    build(namesForm, {"BitBtn1", "JvGradient1"});
    build(statForm, {"BitBtn2", "BitBtn1"});
    build(wwInsForm, {"Bevel1", "BitBtn1"});
    unlisted << mainForm.findChild<QWidget *>("JvGradientHeaderPanel1");

    // The two windows built here are the real ones.
    ui::TQHelpForm help;
    ui::TForm1 about;
    listed << &help;
    for (const char *n : {"PageControl1", "JvGradient1", "Bevel3", "BitBtn1"})
        listed << help.findChild<QWidget *>(n);
    unlisted << help.findChild<QWidget *>("Bevel1") << help.findChild<QWidget *>("Bevel2")
             << help.findChild<QWidget *>("Memo2");
    listed << &about;
    for (const char *n : {"JvStarfield1", "AdvGlowButton1", "JvStaticText2", "JvStaticText3", "JvStaticText4",
                          "JvStaticText5"})
        listed << about.findChild<QWidget *>(n);
    unlisted << about.findChild<QWidget *>("JvStaticText1");
    QVERIFY(!listed.contains(nullptr) && !unlisted.contains(nullptr));

    // The address text starts with a hand, which the program's pointer replaces.
    QCOMPARE(about.findChild<QWidget *>("JvStaticText5")->cursor().shape(), Qt::PointingHandCursor);

    ui::PointerTargets targets{&mainForm, &bpForm,   &bpInsForm, &multiEndForm, &namesForm,
                               &help,     &statForm, &wwInsForm, &about};
    ui::applyProgramPointer(targets);
    ui::applyProgramPointer(targets); // a second run changes nothing
    for (QWidget *w : listed)
        QVERIFY2(hasProgramPointer(w), qPrintable(w->objectName() + " in " + w->window()->objectName()));
    for (QWidget *w : unlisted)
        QVERIFY2(!w->testAttribute(Qt::WA_SetCursor), qPrintable(w->objectName()));

    // Windows not built yet are skipped.
    ui::applyProgramPointer({});
    ui::PointerTargets someMissing;
    someMissing.form1 = &about;
    ui::applyProgramPointer(someMissing);
}

QTEST_MAIN(TestSoundPointer)
#include "tst_sound_pointer.moc"
