// SPDX-License-Identifier: GPL-3.0-or-later
// The sound player against a real sound server: a private PulseAudio with a null sink, started for
// this test only, in its own runtime folder.

#include "ui/platform/wavfile.h"
#include "ui/sound/soundplayer.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using game::Sound;

namespace {

// How long the test waits for an event before it calls it missing. A broken player never gets there,
// and a loaded machine may take long; nothing here is timed by the test's own clock.
constexpr int Patience = 120000;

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

ui::PcmSound readSound(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ui::parseWav(file.readAll()).value_or(ui::PcmSound{});
}

double seconds(const ui::PcmSound &sound) {
    return sound.sampleRate ? double(sound.samples.size()) / sound.frameBytes() / sound.sampleRate : 0;
}

void writeWav(const QString &path, const ui::PcmSound &sound) {
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto size = quint32(sound.samples.size());
    out.writeRawData("RIFF", 4);
    out << quint32(36 + size);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << sound.channels << sound.sampleRate
        << quint32(sound.sampleRate * sound.frameBytes()) << quint16(sound.frameBytes()) << quint16(16);
    out.writeRawData("data", 4);
    out << size;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(header + sound.samples);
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

// One stream as the server's log tells it, in the server's own time (seconds since its start): made,
// played to the end, freed; by which client.
struct Stream {
    QString name;
    QString client;
    double created = -1;
    double ended = -1; // the first time the server ran out of its samples or acknowledged its drain
    double freed = -1;
};

} // namespace

class TestSoundServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void streamOpenOnlyWhilePlaying();
    void newSoundCutsTheOneBefore();
    void closingThePlayerEndsItsSound();
    void noServerIsSilentAndNeverWaits_data();
    void noServerIsSilentAndNeverWaits();

private:
    // Every stream the server has had, in the order they were made.
    QList<Stream> streams() const;
    // The streams made since `from` of them were counted.
    QList<Stream> streamsSince(qsizetype from) const { return streams().mid(from); }
    // How many clients of that name the server has let go.
    int clientsFreed(const QString &name) const;
    QString serverLog() const;

    QTemporaryDir runtime_;
    QProcess server_;
    QString address_;
    QString log_;
    QString longSounds_;   // the shipped sounds, with the cheer played over and over
    double longCheer_ = 0; // how long that cheer lasts, in seconds
};

void TestSoundServer::initTestCase() {
    QVERIFY(runtime_.isValid());
    QVERIFY(!shippedSounds().isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("PULSE_RUNTIME_PATH", runtime_.filePath("pulse"));
    env.insert("HOME", runtime_.path());
    env.remove("PULSE_SERVER");
    // No bus of the desktop's: the server neither looks for a system bus (for realtime scheduling) nor
    // for a session bus to announce itself on.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + runtime_.filePath("no-bus"));
    server_.setProcessEnvironment(env);
    server_.setProcessChannelMode(QProcess::ForwardedChannels);
    log_ = runtime_.filePath("server.log");
    // The debug level is what logs a drain's acknowledgement: the moment the server has played a
    // stream to its end.
    server_.start("pulseaudio",
                  {"--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no", "--disable-shm=yes",
                   "--realtime=no", "--high-priority=no",
                   "--load=module-native-protocol-unix auth-anonymous=1", "--load=module-null-sink",
                   "--log-level=debug", "--log-time=1", "--log-target=file:" + log_});
    QVERIFY2(server_.waitForStarted(), "pulseaudio is needed for this test");
    const QString socket = runtime_.filePath("pulse/native");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || server_.state() == QProcess::NotRunning, Patience);
    QVERIFY2(server_.state() == QProcess::Running, "pulseaudio ended at its start");
    address_ = "unix:" + socket;
    qputenv("PULSE_SERVER", address_.toUtf8());

    longSounds_ = runtime_.filePath("long-sounds");
    QVERIFY(QDir().mkpath(longSounds_));
    for (const QString &name : QDir(shippedSounds()).entryList({"*.wav"}))
        QVERIFY(QFile::copy(QDir(shippedSounds()).filePath(name), QDir(longSounds_).filePath(name)));
    ui::PcmSound cheer = readSound(QDir(shippedSounds()).filePath("Crowd.wav"));
    QVERIFY(seconds(cheer) > 1);
    const QByteArray once = cheer.samples;
    while (seconds(cheer) < 120)
        cheer.samples += once;
    longCheer_ = seconds(cheer);
    const QString longCheer = QDir(longSounds_).filePath("Crowd.wav");
    QFile::remove(longCheer);
    writeWav(longCheer, cheer);
    QCOMPARE(seconds(readSound(longCheer)), longCheer_);
}

void TestSoundServer::cleanupTestCase() {
    server_.terminate();
    if (!server_.waitForFinished(Patience))
        server_.kill();
    server_.waitForFinished();
}

QList<Stream> TestSoundServer::streams() const {
    // "(  12.345|   0.001) I: [pulseaudio] sink-input.c: Created input 3 "NewGame.wav" on null ...",
    // the stream's properties indented below it, and the same file's "Freeing input 3 ...".
    static const QRegularExpression line(R"re(^\(\s*([0-9.]+)\|[^)]*\) \w: \[[^\]]*\] [\w.-]+: (.*)$)re");
    static const QRegularExpression created(R"re(^Created input (\d+) "(.*)" on )re");
    static const QRegularExpression property(R"re(^\s+application\.name = "(.*)"$)re");
    static const QRegularExpression ended(
        R"re(^(?:Implicit underrun|Implicit drain|Drain acknowledged) of '(.*)'$)re");
    static const QRegularExpression freed(R"re(^Freeing input (\d+) "(.*)"$)re");
    QList<Stream> all;
    QHash<QString, qsizetype> byIndex; // the server's index of a stream that is open, to its place
    qsizetype last = -1;
    for (const QString &raw : serverLog().split('\n')) {
        const QRegularExpressionMatch m = line.match(raw);
        if (!m.hasMatch())
            continue;
        const double at = m.captured(1).toDouble();
        const QString text = m.captured(2);
        QRegularExpressionMatch e;
        if ((e = created.match(text)).hasMatch()) {
            Stream s;
            s.name = e.captured(2);
            s.created = at;
            last = all.size();
            byIndex.insert(e.captured(1), last);
            all << s;
        } else if ((e = property.match(text)).hasMatch()) {
            if (last >= 0 && all[last].client.isEmpty())
                all[last].client = e.captured(1);
        } else if ((e = ended.match(text)).hasMatch()) {
            for (qsizetype i : std::as_const(byIndex))
                if (all[i].name == e.captured(1) && all[i].ended < 0)
                    all[i].ended = at;
        } else if ((e = freed.match(text)).hasMatch()) {
            if (const auto open = byIndex.constFind(e.captured(1)); open != byIndex.constEnd()) {
                all[*open].freed = at;
                byIndex.erase(open);
            }
            last = -1;
        }
    }
    return all;
}

int TestSoundServer::clientsFreed(const QString &name) const {
    static const QRegularExpression freed(R"re(\) \w: \[[^\]]*\] client\.c: Freed \d+ "(.*)"$)re",
                                          QRegularExpression::MultilineOption);
    int count = 0;
    for (auto it = freed.globalMatch(serverLog()); it.hasNext();)
        count += it.next().captured(1) == name;
    return count;
}

QString TestSoundServer::serverLog() const {
    QFile file(log_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TestSoundServer::streamOpenOnlyWhilePlaying() {
    const double length = seconds(readSound(QDir(shippedSounds()).filePath("NewGame.wav")));
    QVERIFY(length > 2);
    CountingPlayer player(shippedSounds());
    QVERIFY(!connectionThreadRuns());
    // The second sound opens a stream again.
    for (int round = 1; round <= 2; ++round) {
        const qsizetype before = streams().size();
        const int clientsBefore = clientsFreed("Zapomnik");
        player.play(Sound::NewGame);
        QTRY_VERIFY_WITH_TIMEOUT(
            !streamsSince(before).isEmpty() && streamsSince(before).constLast().freed >= 0, Patience);
        const QList<Stream> made = streamsSince(before);
        QCOMPARE(made.size(), 1);
        const Stream &s = made.constFirst();
        QCOMPARE(s.name, QStringLiteral("NewGame.wav"));
        QCOMPARE(s.client, QStringLiteral("Zapomnik"));
        // Played whole: open, in the server's own time, as long as the sound lasts at least; closed on
        // the server's word that the sound has been played to its end, and the connection with it, so
        // that no thread of the library is left running and the game is idle again.
        QVERIFY2(s.freed - s.created >= length - 0.1,
                 qPrintable(QStringLiteral("round %1: open for %2 s of a %3 s sound")
                                .arg(round)
                                .arg(s.freed - s.created)
                                .arg(length)));
        QVERIFY2(s.ended >= s.created && s.ended <= s.freed, qPrintable(QString::number(round)));
        QTRY_COMPARE_WITH_TIMEOUT(clientsFreed("Zapomnik"), clientsBefore + 1, Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!connectionThreadRuns(), Patience);
        QCOMPARE(player.beeps, 0);
    }
}

void TestSoundServer::newSoundCutsTheOneBefore() {
    // The cheer lasts minutes here, so that only a cut ends it before the next sound.
    CountingPlayer player(longSounds_);
    const qsizetype before = streams().size();
    player.play(Sound::Crowd);
    QTRY_COMPARE_WITH_TIMEOUT(streamsSince(before).size(), 1, Patience);
    player.play(Sound::Bonus);
    QTRY_VERIFY_WITH_TIMEOUT(streamsSince(before).size() == 2 && streamsSince(before).constLast().freed >= 0,
                             Patience);
    const QList<Stream> made = streamsSince(before);
    QCOMPARE(made.at(0).name, QStringLiteral("Crowd.wav"));
    QCOMPARE(made.at(1).name, QStringLiteral("Bonus.wav"));
    // The cheer was cut off, gone before the server could have played it out, and before the new
    // sound's stream was made: one sound at a time. The new one played to its end.
    QVERIFY(made.at(0).freed - made.at(0).created < longCheer_);
    QVERIFY(made.at(0).freed <= made.at(1).created);
    QVERIFY(made.at(1).ended >= made.at(1).created);
    QCOMPARE(player.beeps, 0);
}

void TestSoundServer::closingThePlayerEndsItsSound() {
    auto player = std::make_unique<CountingPlayer>(longSounds_);
    const qsizetype before = streams().size();
    player->play(Sound::Crowd);
    QTRY_COMPARE_WITH_TIMEOUT(streamsSince(before).size(), 1, Patience);
    player.reset();
    QTRY_VERIFY_WITH_TIMEOUT(streamsSince(before).constFirst().freed >= 0, Patience);
    // Cut off with the player, not left to play out.
    QVERIFY(streamsSince(before).constFirst().freed - streamsSince(before).constFirst().created < longCheer_);
    QCOMPARE(streamsSince(before).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!connectionThreadRuns(), Patience);
}

void TestSoundServer::noServerIsSilentAndNeverWaits_data() {
    QTest::addColumn<bool>("listening");
    QTest::newRow("no server at the address") << false;
    // The kernel takes the connection, and nobody ever answers it: a play() that waited for the server
    // would never return.
    QTest::newRow("a server that never answers") << true;
}

void TestSoundServer::noServerIsSilentAndNeverWaits() {
    QFETCH(bool, listening);
    const QString path = runtime_.filePath(listening ? "silent" : "nothing-here");
    QFile::remove(path);
    int silent = listening ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    const auto closeSilent = qScopeGuard([&silent] {
        if (silent >= 0)
            ::close(silent);
    });
    if (listening) {
        QVERIFY(silent >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        QVERIFY(size_t(native.size()) < sizeof address.sun_path);
        memcpy(address.sun_path, native.constData(), size_t(native.size()));
        QVERIFY(::bind(silent, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
        QVERIFY(::listen(silent, 8) == 0);
    }
    const auto restore = qScopeGuard([real = qgetenv("PULSE_SERVER")] { qputenv("PULSE_SERVER", real); });
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(path));
    {
        CountingPlayer player(shippedSounds());
        for (Sound s : {Sound::Pop1, Sound::Bonus, Sound::Crowd, Sound::NewGame})
            player.play(s);
        // A beep is the player's own answer within play(), never the output's later one.
        QCOMPARE(player.beeps, 0);
        if (listening) {
            // Every play() has returned, and the player's connection is still there, unanswered.
            int connection = -1;
            const auto accepted = [&] {
                if (connection < 0)
                    connection = ::accept4(silent, nullptr, nullptr, SOCK_CLOEXEC);
                return connection >= 0;
            };
            QTRY_VERIFY_WITH_TIMEOUT(accepted(), Patience);
            const auto hangUp = qScopeGuard([&] { ::close(connection); });
            char byte = 0;
            const ssize_t peeked = ::recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            QVERIFY2(peeked != 0, "the player gave up the connection before its sounds were asked for");
            // This connection and any after it are let go before the player goes, so that its thread
            // ends with them.
            ::close(silent);
            silent = -1;
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!connectionThreadRuns(), Patience);
}

QTEST_GUILESS_MAIN(TestSoundServer)
#include "tst_sound_server.moc"
