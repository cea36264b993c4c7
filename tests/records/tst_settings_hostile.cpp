// SPDX-License-Identifier: GPL-3.0-or-later
// Files and folders as players and Windows make them, each case in a child process with a time limit:
// backups beside the file, two saves at once, a read-only folder, things that are not files, a huge
// file, CR-only and UTF-16 files, and the ways the configuration folder is found.

#include "childprocess.h"
#include "killcontent.h"
#include "records/inifile.h"
#include "records/settings.h"
#include "records/waits.h"
#include "support/collecterrors.h"
#include "support/cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::cp1251;
using testsupport::utf16be;
using testsupport::utf16le;
using testsupport::utf8bom;

using Observed = QVariantMap;
using Scenario = Observed (*)(const QString &dir);

using Collect = testsupport::CollectErrors;

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString folderOf(const QString &dir) {
    const QString folder = dir + QStringLiteral("/zapomnik");
    QDir().mkpath(folder);
    return folder;
}

// Every name in the folder but the settings file, with its content.
QVariantMap othersIn(const QString &folder) {
    QVariantMap m;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name != records::SettingsFileName)
            m.insert(name, readAll(folder + QLatin1Char('/') + name));
    return m;
}

QString kindOf(const QString &path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder");
    if (S_ISREG(st.st_mode))
        return QStringLiteral("file of %1 bytes").arg(st.st_size);
    return QStringLiteral("other");
}

// Resident memory figures of this process, in KiB.
qint64 statusKiB(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The start and the close of a run: load, the game's changes, save; what the player would see.
Observed loadPlaySave(const QString &path, const std::function<void(records::Settings &)> &play = {}) {
    Collect errors;
    records::Settings s;
    records::loadSettings(s, path, errors);
    Observed o;
    o["games"] = s.statGames;
    o["name1"] = s.topNames[0];
    o["wise"] = s.wiseWords;
    o["sound"] = s.sound;
    if (play)
        play(s);
    o["saved"] = records::saveSettings(s, path, errors);
    o["messages"] = errors.messages;
    return o;
}

void aGamePlayed(records::Settings &s) {
    s.statGames += 1;
    s.topNames[0] = QStringLiteral("Петя");
    s.sound = true;
}

Observed afterReload(Observed o, const QString &path) {
    Collect errors;
    records::Settings back;
    records::loadSettings(back, path, errors);
    o["reloaded games"] = back.statGames;
    o["reloaded name1"] = back.topNames[0];
    o["reloaded sound"] = back.sound;
    o["reload messages"] = errors.messages;
    return o;
}

QVariantMap backups() {
    QVariantMap m;
    for (const char *name :
         {"Zpk.ini.backup", "Zpk.ini.BACKUP", "Zpk.ini.orig01", "Zpk.ini.240101", "Zpk.ini.a1B2c3",
          "Zpk.ini~", ".Zpk.ini.swp", "Zpk.ini.zapomnik-unfinished-save-"})
        m.insert(QString::fromLatin1(name), cp1251(QStringLiteral("копия ") + QString::fromLatin1(name)));
    return m;
}

Observed backupsBesideTheFile(const QString &dir) {
    const QString folder = folderOf(dir), path = folder + QStringLiteral("/Zpk.ini");
    writeAll(path, cp1251(QStringLiteral("[Статистика]\r\nStИгры=2\r\n")));
    const QVariantMap copies = backups();
    for (auto it = copies.cbegin(); it != copies.cend(); ++it)
        writeAll(folder + QLatin1Char('/') + it.key(), it.value().toByteArray());
    // What a save of ours killed before it finished leaves behind; the next save clears it away.
    writeAll(folder + QStringLiteral("/.Zpk.ini.zapomnik-unfinished-save-Ab12Cd34"), "[half");
    Observed o = loadPlaySave(path, aGamePlayed);
    o["others"] = othersIn(folder);
    return afterReload(o, path);
}

constexpr int SavesEach = 300;

Observed twoSavesAtOnce(const QString &dir) {
    const QString folder = folderOf(dir), path = folder + QStringLiteral("/Zpk.ini");
    writeAll(path, cp1251(QStringLiteral("[Чужое]\r\nx=1\r\n")));
    int gate[2];
    if (::pipe(gate) != 0)
        return {};
    pid_t savers[2];
    for (int which = 0; which < 2; ++which) {
        savers[which] = ::fork();
        if (savers[which] == 0) {
            ::close(gate[1]);
            char go;
            [[maybe_unused]] ssize_t n = ::read(gate[0], &go, 1); // both start in the same instant
            Collect errors;
            const records::Settings s = killTestContent(which);
            int failed = 0;
            for (int i = 0; i < SavesEach; ++i)
                failed += records::saveSettings(s, path, errors) ? 0 : 1;
            ::_exit(qMin(failed, 100));
        }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    int failed = 0;
    for (pid_t p : savers) {
        int status = 0;
        ::waitpid(p, &status, 0);
        failed += WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
    }
    Observed o;
    o["failed saves"] = failed;
    const QByteArray now = readAll(path);
    // The last save wins whole: saving its content once more changes nothing.
    o["one content whole"] = records::composeSettings(killTestContent(0), now) == now ||
                             records::composeSettings(killTestContent(1), now) == now;
    o["other program's key"] = records::IniFile(now).value(QStringLiteral("Чужое"), QStringLiteral("x"), {});
    o["others"] = othersIn(folder);
    return o;
}

Observed readOnlyFolder(const QString &dir) {
    const QString folder = folderOf(dir), path = folder + QStringLiteral("/Zpk.ini");
    writeAll(path, cp1251(QStringLiteral("[Статистика]\r\nStИгры=2\r\n[Чужое]\r\nx=1\r\n")));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    Observed o = afterReload(loadPlaySave(path, aGamePlayed), path);
    o["other program's key"] =
        records::IniFile(readAll(path)).value(QStringLiteral("Чужое"), QStringLiteral("x"), {});
    o["others"] = othersIn(folder);
    o["mode"] = int(QFileInfo(path).permissions());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return o;
}

Observed fifo(const QString &dir) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini");
    ::mkfifo(QFile::encodeName(path).constData(), 0600);
    Observed o = loadPlaySave(path, aGamePlayed);
    o["kind"] = kindOf(path);
    return o;
}

Observed linkToDevZero(const QString &dir) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini");
    QFile::link(QStringLiteral("/dev/zero"), path);
    Observed o = loadPlaySave(path, aGamePlayed);
    o["kind"] = kindOf(path);
    return o;
}

Observed folderInItsPlace(const QString &dir) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini");
    QDir().mkpath(path);
    Observed o = loadPlaySave(path, aGamePlayed);
    o["kind"] = kindOf(path);
    return o;
}

constexpr qint64 HugeSize = 100 * 1024 * 1024;

Observed hugeFile(const QString &dir) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini");
    const QByteArray head = cp1251(QStringLiteral("[Статистика]\r\nStИгры=5\r\n"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(head);
        f.resize(HugeSize - 4);
        f.seek(HugeSize - 4);
        f.write("end\n");
    }
    // The peak is counted from here, not from what the parent had when it forked this child.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = statusKiB("VmRSS:");
    Observed o = loadPlaySave(path, aGamePlayed);
    o["peak growth within 16 MiB"] = statusKiB("VmHWM:") - before < 16 * 1024;
    o["kind"] = kindOf(path);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    o["head kept"] = f.read(head.size()) == head;
    return o;
}

// A file of `size` bytes: unknown lines in bulk and a statistics value at its end.
Observed fileOfSize(const QString &dir, qint64 size) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini");
    const QByteArray tail =
        cp1251(QStringLiteral("[Цвет карт]\r\nТекущий=Red\r\n[Статистика]\r\nStИгры=5\r\n"));
    QByteArray bytes = "[Other]\r\n";
    const QByteArray filler = "padding=0123456789abcdef0123456789abc\r\n";
    while (bytes.size() + filler.size() + tail.size() + 2 <= size)
        bytes += filler;
    bytes += QByteArray(size - bytes.size() - tail.size() - 2, ';') + "\r\n" + tail;
    writeAll(path, bytes);
    Observed o = afterReload(loadPlaySave(path, aGamePlayed), path);
    o["file kept"] = readAll(path) == bytes;
    return o;
}

// The largest file that is read, with room for the keys the save adds.
Observed fileWithRoom(const QString &dir) {
    return fileOfSize(dir, records::MaxSettingsFileSize - 4096);
}

// Read, and the save takes it past the limit: it is saved all the same, never dropped.
Observed fileAtTheLimit(const QString &dir) {
    return fileOfSize(dir, records::MaxSettingsFileSize);
}

// A file of the size a player's could once reach, whose save grows it by a byte or so (Red to Blue).
Observed fileOfOneMebibyte(const QString &dir) {
    return fileOfSize(dir, 1024 * 1024);
}

// Another program grows the file during the run, to `size` bytes.
Observed grownDuringTheRun(const QString &dir, qint64 size) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini");
    writeAll(path, cp1251(QStringLiteral("[Статистика]\r\nStИгры=2\r\n")));
    Observed o = loadPlaySave(path, [&path, size](records::Settings &s) {
        aGamePlayed(s);
        QFile f(path);
        f.open(QIODevice::Append);
        f.write("\r\n[Other]\r\n");
        f.resize(size);
    });
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    o["games in the file"] =
        records::IniFile(f.read(4096)).value(QStringLiteral("Статистика"), QStringLiteral("StИгры"), {});
    o["size"] = f.size();
    return o;
}

Observed grownPastTheLimit(const QString &dir) {
    return grownDuringTheRun(dir, records::MaxSettingsFileSize + 1024 * 1024);
}

Observed grownPastWhatASaveReads(const QString &dir) {
    return grownDuringTheRun(dir, records::MaxSavedFileSize + 1);
}

// As Notepad on an old Windows saves when the lines were pasted from a Mac editor: every line ends in a
// lone CR.
const QString CrOnly = QStringLiteral("[Статистика]\rStИгры=3\rStОчки=1500\rStХоды=120\rStСекунд=900\r"
                                      "[Цвет карт]\rТекущий=Red\r"
                                      "[Лучшие игроки]\rTopИмя1=Вася\rTopОчки1=2000\rTopСекунды1=100\r"
                                      "TopХоды1=50\rКРУТО!=Память!\r"
                                      "[Звук]\rАктивный=0\r");

// The same file after a game that saved 4 / Петя / sound on: values in place, the missing keys at the
// end of their section, every line end a lone CR.
QString crOnlyAfterAGame() {
    QString places;
    for (int n = 2; n <= 5; ++n)
        places += QStringLiteral("TopИмя%1=Нет имени\rTopОчки%1=0\rTopСекунды%1=0\rTopХоды%1=0\r").arg(n);
    return QStringLiteral("[Статистика]\rStИгры=4\rStОчки=1500\rStХоды=120\rStСекунд=900\r"
                          "[Цвет карт]\rТекущий=Blue\r"
                          "[Лучшие игроки]\rTopИмя1=Петя\rTopОчки1=2000\rTopСекунды1=100\r"
                          "TopХоды1=50\rКРУТО!=Память!\r") +
           places + QStringLiteral("[Звук]\rАктивный=1\r");
}

Observed crOnlyFile(const QString &dir) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini");
    writeAll(path, cp1251(CrOnly));
    Observed o = afterReload(loadPlaySave(path, aGamePlayed), path);
    o["file"] = readAll(path);
    return o;
}

QString crlf(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1String("\r\n"));
}

Observed utf16File(const QString &dir) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini");
    writeAll(path, utf16le(crlf(CrOnly)));
    Observed o = afterReload(loadPlaySave(path, aGamePlayed), path);
    o["file"] = readAll(path);
    return o;
}

// A file as a Windows editor may leave it: one game is played on it, then it is read again.
Observed editedFile(const QString &dir, const QByteArray &bytes,
                    const std::function<void(records::Settings &)> &play = aGamePlayed) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini");
    writeAll(path, bytes);
    Observed o = afterReload(loadPlaySave(path, play), path);
    o["file"] = readAll(path);
    return o;
}

Observed utf8File(const QString &dir) {
    return editedFile(dir, utf8bom(crlf(CrOnly)));
}

Observed utf16BeFile(const QString &dir) {
    return editedFile(dir, utf16be(crlf(CrOnly)));
}

Observed secondBracket(const QString &dir) {
    return editedFile(dir,
                      cp1251(QStringLiteral("[Статистика]x]\r\nStИгры=9\r\n[Статистика]\r\nStИгры=3\r\n")));
}

Observed noClosingBracket(const QString &dir) {
    return editedFile(dir,
                      cp1251(QStringLiteral("[Звук]\r\nАктивный=0\r\n[Лучшие игроки\r\nTopИмя1=Вася\r\n")));
}

Observed nulInAValue(const QString &dir) {
    return editedFile(dir, cp1251(QStringLiteral("[Лучшие игроки]\r\nTopИмя1=Вася")) + QByteArray(1, '\0') +
                               cp1251(QStringLiteral("мусор\r\n[Статистика]\r\nStИгры=3\r\n")));
}

Observed bareKeyLine(const QString &dir) {
    return editedFile(dir, cp1251(QStringLiteral("[Звук]\r\nАктивный\r\nАктивный=0\r\n")),
                      [](records::Settings &s) { s.sound = false; });
}

Observed dosEndOfFile(const QString &dir) {
    return editedFile(dir, cp1251(QStringLiteral("[Статистика]\r\nStИгры=3\r\n[Звук]\r\nАктивный=0\x1A")));
}

// The settings file's other name, its link or its link's target.
Observed hardLinked(const QString &dir) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini"),
                  other = dir + QStringLiteral("/copy.ini");
    writeAll(path, cp1251(QStringLiteral("[Статистика]\r\nStИгры=2\r\n")));
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) != 0)
        QTest::qFail("the settings file got no second name", __FILE__, __LINE__);
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);
    Observed o = afterReload(loadPlaySave(path, aGamePlayed), path);
    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    o["same file"] = before.st_ino == after.st_ino;
    o["names"] = int(after.st_nlink);
    o["other name reads"] = readAll(other) == readAll(path);
    return o;
}

Observed linkIntoAMissingFolder(const QString &dir) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini");
    const QString target = dir + QStringLiteral("/unmounted/zapomnik/Zpk.ini");
    QFile::link(target, path);
    Observed o = loadPlaySave(path, aGamePlayed);
    o["kind"] = kindOf(path);
    o["folder made"] = QFileInfo::exists(dir + QStringLiteral("/unmounted"));
    return o;
}

Observed linkToAFileNotThereYet(const QString &dir) {
    const QString path = folderOf(dir) + QStringLiteral("/Zpk.ini");
    QDir().mkpath(dir + QStringLiteral("/elsewhere"));
    QFile::link(QStringLiteral("../elsewhere/Zpk.ini"), path);
    Observed o = afterReload(loadPlaySave(path, aGamePlayed), path);
    o["kind"] = kindOf(path);
    o["target"] = kindOf(dir + QStringLiteral("/elsewhere/Zpk.ini")).startsWith(QStringLiteral("file of"));
    return o;
}

// Another process holds the folder's lock (stuck, or stopped in a debugger) and never lets it go.
pid_t holdFolderLock(const QString &folder) {
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t parent = ::getpid();
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Gone with the case that made it, also when that is killed for taking too long.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(0);
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        ::flock(fd, LOCK_EX);
        [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
        // Held until the test ends this process: a close that waited for it would never end.
        for (;;)
            ::pause();
    }
    char c;
    [[maybe_unused]] ssize_t n = ::read(ready[0], &c, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    return holder;
}

Observed lockHeldElsewhere(const QString &dir, bool signalled) {
    const QString folder = folderOf(dir), path = folder + QStringLiteral("/Zpk.ini");
    writeAll(path, cp1251(QStringLiteral("[Статистика]\r\nStИгры=2\r\n")));
    const pid_t holder = holdFolderLock(folder);
    if (signalled) {
        // As the program's termination watcher does from its signal handler.
        struct sigaction action = {};
        action.sa_handler = [](int) { records::stopWaitingForOthers(); };
        sigaction(SIGTERM, &action, nullptr);
        pthread_t sender;
        pthread_create(
            &sender, nullptr,
            [](void *) -> void * {
                ::usleep(100 * 1000);
                ::kill(::getpid(), SIGTERM);
                return nullptr;
            },
            nullptr);
        pthread_detach(sender);
    }
    Observed o = loadPlaySave(path, aGamePlayed);
    // The close went ahead while the other process still held the lock: it did not wait for it.
    o["saved while the lock was held"] = holder > 0 && ::waitpid(holder, nullptr, WNOHANG) == 0;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    return afterReload(o, path);
}

Observed lockHeld(const QString &dir) {
    return lockHeldElsewhere(dir, false);
}

Observed lockHeldThenSignal(const QString &dir) {
    return lockHeldElsewhere(dir, true);
}

// A configuration folder whose name is not UTF-8, as the system gives it.
Observed folderNameNotUtf8(const QString &dir) {
    const QByteArray config = QFile::encodeName(dir) + "/cfg-\xff\xe9\xc0";
    qputenv("XDG_CONFIG_HOME", config);
    Observed o = afterReload(loadPlaySave(records::settingsPath(), aGamePlayed), records::settingsPath());
    QStringList names;
    if (DIR *d = ::opendir(QFile::encodeName(dir).constData())) {
        while (const dirent *e = ::readdir(d))
            if (e->d_name[0] != '.')
                names << QString::fromLatin1(QByteArray(e->d_name).toHex());
        ::closedir(d);
    }
    o["folders"] = names;
    const int fd = ::open((config + "/zapomnik/Zpk.ini").constData(), O_RDONLY);
    QByteArray saved;
    if (fd >= 0) {
        char buffer[8192];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        saved = QByteArray(buffer, int(qMax<ssize_t>(n, 0)));
        ::close(fd);
    }
    o["games in the file"] =
        records::IniFile(saved).value(QStringLiteral("Статистика"), QStringLiteral("StИгры"), {});
    // Qt's own file names cannot name the folder to remove it.
    ::unlink((config + "/zapomnik/Zpk.ini").constData());
    ::rmdir((config + "/zapomnik").constData());
    ::rmdir(config.constData());
    return o;
}

QString accountHome() {
    const passwd *pw = ::getpwuid(::geteuid());
    return pw ? QFile::decodeName(pw->pw_dir) : QString();
}

Observed homeUnset(const QString &) {
    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    return {{"path", records::settingsPath()}};
}

Observed homeEmpty(const QString &) {
    qputenv("HOME", "");
    qunsetenv("XDG_CONFIG_HOME");
    return {{"path", records::settingsPath()}};
}

Observed relativeConfigHome(const QString &dir) {
    qputenv("HOME", QFile::encodeName(dir));
    qputenv("XDG_CONFIG_HOME", "relative/config");
    QDir::setCurrent(dir);
    Observed o{{"path", records::settingsPath()}};
    Collect errors;
    records::Settings s;
    records::loadSettings(s, records::settingsPath(), errors);
    o["relative folder made"] = QFileInfo::exists(dir + QStringLiteral("/relative"));
    return o;
}

Observed absoluteConfigHomeWithoutHome(const QString &dir) {
    qunsetenv("HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir + QStringLiteral("/cfg")));
    return {{"path", records::settingsPath()}};
}

} // namespace

Q_DECLARE_METATYPE(Scenario)

class HostileSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void hostileCase_data();
    void hostileCase();
};

void HostileSettingsTest::hostileCase_data() {
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<bool>("unprivileged"); // a case of permissions, which root does not have
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<Observed>("expected");

    const QStringList none;
    const QStringList unableToRead{QStringLiteral("Unable to read Zpk.ini.")};
    const Observed defaultsAndLeftAlone{
        {"games", 0},    {"name1", records::NoName}, {"wise", records::DefaultWiseWords},
        {"sound", true}, {"saved", false},           {"messages", unableToRead}};
    const auto with = [](Observed o, const Observed &more) {
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            o.insert(it.key(), it.value());
        return o;
    };
    const Observed played{{"saved", true},
                          {"messages", none},
                          {"reload messages", none},
                          {"reloaded name1", QStringLiteral("Петя")},
                          {"reloaded sound", true}};

    QTest::newRow("backups beside the file")
        << &backupsBesideTheFile << false << 20000
        << with(played, {{"games", 2}, {"reloaded games", 3}, {"others", backups()}});
    QTest::newRow("two saves at once") << &twoSavesAtOnce << false << 120000
                                       << Observed{{"failed saves", 0},
                                                   {"one content whole", true},
                                                   {"other program's key", "1"},
                                                   {"others", QVariantMap()}};
    QTest::newRow("read-only folder")
        << &readOnlyFolder << true << 20000
        << with(played, {{"games", 2},
                         {"reloaded games", 3},
                         {"other program's key", "1"},
                         {"others", QVariantMap()},
                         {"mode", int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                      QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther)}});
    QTest::newRow("FIFO") << &fifo << false << 20000 << with(defaultsAndLeftAlone, {{"kind", "fifo"}});
    QTest::newRow("link to /dev/zero")
        << &linkToDevZero << false << 20000 << with(defaultsAndLeftAlone, {{"kind", "link to /dev/zero"}});
    QTest::newRow("folder in its place")
        << &folderInItsPlace << false << 20000 << with(defaultsAndLeftAlone, {{"kind", "folder"}});
    QTest::newRow("100 MB file") << &hugeFile << false << 60000
                                 << with(defaultsAndLeftAlone,
                                         {{"kind", QStringLiteral("file of %1 bytes").arg(HugeSize)},
                                          {"head kept", true},
                                          {"peak growth within 16 MiB", true}});
    QTest::newRow("file near the size limit")
        << &fileWithRoom << false << 60000
        << Observed{{"games", 5}, {"saved", true}, {"messages", none}, {"file kept", false}};
    // A file that was read is saved, whatever the save or another program makes of its size.
    QTest::newRow("file that the save takes past the limit")
        << &fileAtTheLimit << false << 60000
        << Observed{{"games", 5}, {"saved", true}, {"messages", none}, {"file kept", false}};
    QTest::newRow("file of 1 MiB that the save grows")
        << &fileOfOneMebibyte << false << 60000
        << with(played, {{"games", 5}, {"file kept", false}, {"reloaded games", 6}});
    QTest::newRow("file grown past the limit during the run")
        << &grownPastTheLimit << false << 60000
        << Observed{{"games", 2}, {"saved", true}, {"messages", none}, {"games in the file", "3"}};
    QTest::newRow("file grown past what a save reads during the run")
        << &grownPastWhatASaveReads << false << 60000
        << Observed{{"games", 2},
                    {"saved", false},
                    {"messages", QStringList{"Unable to write to Zpk.ini."}},
                    {"games in the file", "2"},
                    {"size", records::MaxSavedFileSize + 1}};
    QTest::newRow("CR-only line ends") << &crOnlyFile << false << 20000
                                       << with(played, {{"games", 3},
                                                        {"name1", "Вася"},
                                                        {"wise", "Память!"},
                                                        {"sound", false},
                                                        {"reloaded games", 4},
                                                        {"file", cp1251(crOnlyAfterAGame())}});
    QTest::newRow("UTF-16LE with its mark") << &utf16File << false << 20000
                                            << with(played, {{"games", 3},
                                                             {"name1", "Вася"},
                                                             {"wise", "Память!"},
                                                             {"sound", false},
                                                             {"reloaded games", 4},
                                                             {"file", utf16le(crlf(crOnlyAfterAGame()))}});
    // As Windows reads the files its editors save.
    QTest::newRow("UTF-8 with its mark") << &utf8File << false << 20000
                                         << with(played, {{"games", 3},
                                                          {"name1", "Вася"},
                                                          {"wise", "Память!"},
                                                          {"sound", false},
                                                          {"reloaded games", 4},
                                                          {"file", utf8bom(crlf(crOnlyAfterAGame()))}});
    QTest::newRow("UTF-16BE with its mark") << &utf16BeFile << false << 20000
                                            << with(played, {{"games", 3},
                                                             {"name1", "Вася"},
                                                             {"wise", "Память!"},
                                                             {"sound", false},
                                                             {"reloaded games", 4},
                                                             {"file", utf16be(crlf(crOnlyAfterAGame()))}});
    QTest::newRow("section line with a second bracket")
        << &secondBracket << false << 20000 << with(played, {{"games", 3}, {"reloaded games", 4}});
    QTest::newRow("section line without its bracket")
        << &noClosingBracket << false << 20000
        << with(played, {{"name1", records::NoName}, {"sound", false}});
    QTest::newRow("NUL in a value") << &nulInAValue << false << 20000
                                    << with(played, {{"name1", "Вася"}, {"games", 3}, {"reloaded games", 4}});
    QTest::newRow("bare key line before the key")
        << &bareKeyLine << false << 20000
        << Observed{{"sound", true},
                    {"saved", true},
                    {"reloaded sound", false},
                    {"file", cp1251(QStringLiteral(
                                        "[Звук]\r\nАктивный=0\r\nАктивный=0\r\n[Статистика]\r\nStИгры=0\r\n"
                                        "StХоды=0\r\nStСекунд=0\r\nStОчки=0\r\n[Цвет карт]\r\n"
                                        "Текущий=Blue\r\n[Лучшие игроки]\r\n") +
                                    [] {
                                        QString places;
                                        for (int n = 1; n <= 5; ++n)
                                            places += QStringLiteral("TopИмя%1=Нет имени\r\nTopОчки%1=0\r\n"
                                                                     "TopСекунды%1=0\r\nTopХоды%1=0\r\n")
                                                          .arg(n);
                                        return places + QStringLiteral("КРУТО!=Я люблю Zapomnik!\r\n");
                                    }())}};
    QTest::newRow("DOS end-of-file mark after the last value")
        << &dosEndOfFile << false << 20000
        << with(played, {{"games", 3}, {"sound", false}, {"reloaded games", 4}});

    // Links and other names: the file stays the one they lead to.
    QTest::newRow("hard link") << &hardLinked << false << 20000
                               << with(played, {{"games", 2},
                                                {"reloaded games", 3},
                                                {"same file", true},
                                                {"names", 2},
                                                {"other name reads", true}});
    QTest::newRow("link into a folder that is not there")
        << &linkIntoAMissingFolder << false << 20000
        << Observed{{"saved", false},
                    {"messages", QStringList{"Unable to create Zpk.ini.", "Unable to write to Zpk.ini."}},
                    {"kind", "link to <dir>/unmounted/zapomnik/Zpk.ini"},
                    {"folder made", false}};
    QTest::newRow("link to a file not there yet")
        << &linkToAFileNotThereYet << false << 20000
        << with(played,
                {{"reloaded games", 1}, {"kind", "link to <dir>/elsewhere/Zpk.ini"}, {"target", true}});

    // Another process holds the folder: the close waits a moment, or not at all once told to end.
    QTest::newRow("folder lock held elsewhere")
        << &lockHeld << false << 20000
        << with(played, {{"games", 2}, {"reloaded games", 3}, {"saved while the lock was held", true}});
    QTest::newRow("folder lock held elsewhere, then a termination signal")
        << &lockHeldThenSignal << false << 20000
        << with(played, {{"games", 2}, {"reloaded games", 3}, {"saved while the lock was held", true}});
    QTest::newRow("folder name that is not UTF-8")
        << &folderNameNotUtf8 << false << 20000
        << with(played, {{"reloaded games", 1},
                         {"folders", QStringList{QStringLiteral("6366672dffe9c0")}},
                         {"games in the file", "1"}});

    QTest::newRow("HOME unset") << &homeUnset << false << 20000
                                << Observed{{"path", accountHome() + "/.config/zapomnik/Zpk.ini"}};
    QTest::newRow("HOME empty") << &homeEmpty << false << 20000
                                << Observed{{"path", accountHome() + "/.config/zapomnik/Zpk.ini"}};
    QTest::newRow("relative XDG_CONFIG_HOME")
        << &relativeConfigHome << false << 20000
        << Observed{{"path", "<dir>/.config/zapomnik/Zpk.ini"}, {"relative folder made", false}};
    QTest::newRow("absolute XDG_CONFIG_HOME without HOME")
        << &absoluteConfigHomeWithoutHome << false << 20000
        << Observed{{"path", "<dir>/cfg/zapomnik/Zpk.ini"}};
}

void HostileSettingsTest::hostileCase() {
    QFETCH(Scenario, scenario);
    QFETCH(bool, unprivileged);
    QFETCH(int, limitMs);
    QFETCH(Observed, expected);
    if (unprivileged && ::geteuid() == 0)
        QSKIP("root writes through permission bits; scripts/unprivileged-tests.sh runs this as nobody");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.path();
    const ChildResult child = runInChild([&] { return scenario(path); }, limitMs);
    QVERIFY2(child.finished(), qPrintable(child.describe()));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(child.observed.contains(it.key()), qPrintable(it.key()));
        QVariant want = it.value();
        if (want.typeId() == QMetaType::QString)
            want = want.toString().replace(QLatin1String("<dir>"), path);
        if (child.observed.value(it.key()) != want)
            qWarning() << it.key() << "observed" << child.observed.value(it.key()) << "expected" << want;
        QCOMPARE(child.observed.value(it.key()), want);
    }
}

QTEST_GUILESS_MAIN(HostileSettingsTest)
#include "tst_settings_hostile.moc"
