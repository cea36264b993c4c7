// SPDX-License-Identifier: GPL-3.0-or-later
// The sound player against a real sound server: a private PulseAudio with a null sink, started for
// this test only, in its own runtime folder.

#include "ui/sound/soundplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using game::Sound;

namespace {

class CountingPlayer : public ui::SoundPlayer {
public:
    using ui::SoundPlayer::SoundPlayer;
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

QString shippedSounds() {
    return ui::SoundPlayer::soundDirectoryFor(QCoreApplication::applicationDirPath() + "/..");
}

// The names of this process's threads.
QStringList threadNames() {
    QStringList names;
    for (const QString &tid : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + tid + "/comm");
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

// libpulse's own thread, which lives as long as a connection to the server.
bool connectionThreadRuns() {
    return threadNames().contains(QStringLiteral("threaded-ml"));
}

} // namespace

class TestSoundServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void streamOpenOnlyWhilePlaying();
    void newSoundCutsTheOneBefore();
    void closingThePlayerEndsItsSound();
    void noServerIsSilentAndNeverWaits();

private:
    // What the server plays now: one stream name per stream; the clients connected to it.
    QStringList pactl(const QString &what, const QString &property);
    QStringList streams() { return pactl("sink-inputs", "media.name"); }
    QStringList clients() { return pactl("clients", "application.name"); }

    QTemporaryDir runtime_;
    QProcess server_;
    QString address_;
};

void TestSoundServer::initTestCase() {
    QVERIFY(runtime_.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("PULSE_RUNTIME_PATH", runtime_.filePath("pulse"));
    env.insert("HOME", runtime_.path());
    env.remove("PULSE_SERVER");
    server_.setProcessEnvironment(env);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start("pulseaudio", {"--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                                 "--disable-shm=yes", "--load=module-native-protocol-unix auth-anonymous=1",
                                 "--load=module-null-sink", "--log-level=error"});
    QVERIFY2(server_.waitForStarted(), "pulseaudio is needed for this test");
    const QString socket = runtime_.filePath("pulse/native");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 10000);
    address_ = "unix:" + socket;
    qputenv("PULSE_SERVER", address_.toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(pactl("sinks", "device.description").size() == 1, 10000);
    QVERIFY(!shippedSounds().isEmpty());
}

void TestSoundServer::cleanupTestCase() {
    server_.terminate();
    if (!server_.waitForFinished(5000))
        server_.kill();
    server_.waitForFinished();
}

QStringList TestSoundServer::pactl(const QString &what, const QString &property) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", address_);
    p.setProcessEnvironment(env);
    p.start("pactl", {"list", what});
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return {QStringLiteral("pactl failed")};
    QStringList values;
    const QRegularExpression line("^\\s*" + QRegularExpression::escape(property) + " = \"(.*)\"$",
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();)
        values << it.next().captured(1);
    return values;
}

void TestSoundServer::streamOpenOnlyWhilePlaying() {
    CountingPlayer player(shippedSounds());
    QVERIFY(!connectionThreadRuns());
    QElapsedTimer clock;
    clock.start();
    player.play(Sound::NewGame); // 2.4 s long
    QTRY_COMPARE(streams(), QStringList{"NewGame.wav"});
    QVERIFY(clients().contains("Zapomnik"));
    // When the sound has ended, and not long after, the stream and the connection are closed, and no
    // thread of the library is left running: the game is idle again.
    QTRY_COMPARE_WITH_TIMEOUT(streams(), QStringList(), 10000);
    QVERIFY2(clock.elapsed() > 2300 && clock.elapsed() < 3500, qPrintable(QString::number(clock.elapsed())));
    QTRY_VERIFY(!clients().contains("Zapomnik"));
    QTRY_VERIFY(!connectionThreadRuns());
    QCOMPARE(player.beeps, 0);

    // And the next sound opens a stream again.
    player.play(Sound::NewGame);
    QTRY_COMPARE(streams(), QStringList{"NewGame.wav"});
    QTRY_COMPARE_WITH_TIMEOUT(streams(), QStringList(), 10000);
    QTRY_VERIFY(!connectionThreadRuns());
    QCOMPARE(player.beeps, 0);
}

void TestSoundServer::newSoundCutsTheOneBefore() {
    CountingPlayer player(shippedSounds());
    player.play(Sound::Crowd); // 2.6 s long
    QTRY_COMPARE(streams(), QStringList{"Crowd.wav"});
    player.play(Sound::Bonus);
    // Left alone, the cheer would still play for about two seconds beside the new sound.
    QTRY_COMPARE_WITH_TIMEOUT(streams(), QStringList{"Bonus.wav"}, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(streams(), QStringList(), 10000);
    QCOMPARE(player.beeps, 0);
}

void TestSoundServer::closingThePlayerEndsItsSound() {
    auto player = std::make_unique<CountingPlayer>(shippedSounds());
    player->play(Sound::Crowd);
    QTRY_COMPARE(streams(), QStringList{"Crowd.wav"});
    player.reset();
    QTRY_COMPARE_WITH_TIMEOUT(streams(), QStringList(), 1000);
    QVERIFY(!connectionThreadRuns());
}

void TestSoundServer::noServerIsSilentAndNeverWaits() {
    const QByteArray real = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + runtime_.filePath("nothing-here").toUtf8());
    {
        CountingPlayer player(shippedSounds());
        QElapsedTimer t;
        t.start();
        for (Sound s : {Sound::Pop1, Sound::Bonus, Sound::Crowd, Sound::NewGame})
            player.play(s);
        QVERIFY2(t.elapsed() < 1000, "playing must not wait for the server");
        // A beep is the player's own answer within play(), never the output's later one.
        QCOMPARE(player.beeps, 0);
    }
    QVERIFY(!connectionThreadRuns());
    qputenv("PULSE_SERVER", real);
}

QTEST_GUILESS_MAIN(TestSoundServer)
#include "tst_sound_server.moc"
