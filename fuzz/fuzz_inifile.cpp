// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the ini reader as a settings file, reads the program's keys (and some
// others, in other letter cases), writes values made from the input back, and reads them again.
// Any broken expectation aborts, so libFuzzer keeps the input that shows it.

#include "records/errorsink.h"
#include "records/inifile.h"
#include "records/settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

using records::IniFile;

namespace {

#define CHECK(cond)                                                                                          \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "broken: %s (line %d)\n", #cond, __LINE__);                                 \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

QString decode(const QByteArray &bytes) {
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

QByteArray encode(const QString &text) {
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

bool isUtf16Le(const QByteArray &file) {
    return file.startsWith("\xFF\xFE");
}

bool isUtf16Be(const QByteArray &file) {
    return file.startsWith("\xFE\xFF");
}

bool isUtf16(const QByteArray &file) {
    return isUtf16Le(file) || isUtf16Be(file);
}

bool isUtf8(const QByteArray &file) {
    return file.startsWith("\xEF\xBB\xBF");
}

// What a reader returns for a value written as `value` into a file like `file`: what the file's
// encoding keeps of it, blanks (^Z among them) dropped, cut at a NUL, one pair of matching quotes
// dropped, at most 2047 characters.
QString asRead(const QString &value, const QByteArray &file) {
    QString v = isUtf16(file) || isUtf8(file) ? value : decode(encode(value));
    const auto blank = [](QChar c) {
        return c.unicode() < 0x80 && QByteArray(" \t\n\v\f\r\x1A").contains(char(c.unicode()));
    };
    while (!v.isEmpty() && blank(v.front()))
        v.remove(0, 1);
    while (!v.isEmpty() && blank(v.back()))
        v.chop(1);
    if (const qsizetype nul = v.indexOf(QChar(0)); nul >= 0)
        v.truncate(nul);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.left(IniFile::MaxValueLength);
}

struct Probe {
    QString section, key;
};

// The program's own keys, some in other letter cases, and a few that are not its own.
QList<Probe> probes() {
    QList<Probe> p;
    const QString stats = QStringLiteral("Статистика"), best = QStringLiteral("Лучшие игроки");
    for (const char *k : {"StИгры", "StОчки", "StХоды", "StСекунд"})
        p.append({stats, QString::fromUtf8(k)});
    p.append({QStringLiteral("Цвет карт"), QStringLiteral("Текущий")});
    for (int n = 1; n <= 5; ++n)
        for (const char *k : {"TopИмя", "TopОчки", "TopСекунды", "TopХоды"})
            p.append({best, QString::fromUtf8(k) + QString::number(n)});
    p.append({best, QStringLiteral("КРУТО!")});
    p.append({QStringLiteral("Звук"), QStringLiteral("Активный")});
    p.append({QStringLiteral("СТАТИСТИКА"), QStringLiteral("stигры")});
    p.append({QStringLiteral("лучшие ИГРОКИ"), QStringLiteral("topимя1")});
    p.append({QStringLiteral("звук"), QStringLiteral("АКТИВНЫЙ")});
    p.append({QStringLiteral("a"), QStringLiteral("b")});
    p.append({QStringLiteral("A"), QStringLiteral("B")});
    p.append({QStringLiteral(" a "), QStringLiteral(" b ")});
    return p;
}

// The lines of a file as Windows reads them: UTF-16 units after its mark, otherwise the bytes (after
// a UTF-8 mark, if any), each its own unit; a line ends in CRLF, LF or a lone CR.
QList<QList<char16_t>> split(const QByteArray &file) {
    QList<char16_t> units;
    if (isUtf16(file)) {
        const int low = isUtf16Be(file) ? 1 : 0;
        for (qsizetype i = 2; i + 1 < file.size(); i += 2)
            units.append(char16_t(uchar(file[i + low]) | uchar(file[i + 1 - low]) << 8));
    } else {
        for (qsizetype i = file.startsWith("\xEF\xBB\xBF") ? 3 : 0; i < file.size(); ++i)
            units.append(uchar(file[i]));
    }
    QList<QList<char16_t>> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (units[i] != u'\n' && units[i] != u'\r')
            continue;
        lines.append(units.mid(start, i - start));
        if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < units.size())
        lines.append(units.mid(start));
    return lines;
}

// A value made from the input: a slice of it with the line breaks taken out (the program's fields
// admit none), sometimes wrapped in blanks or quotes so the reading rules have work to do.
QString valueFrom(const QByteArray &data, unsigned seed) {
    if (data.isEmpty())
        return QString();
    const qsizetype from = seed % data.size();
    const qsizetype length = (seed / 7) % 40 + ((seed % 11 == 0) ? 2100 : 0);
    QByteArray v = data.mid(from, length);
    v.replace('\n', ' ').replace('\r', ' ');
    QString s = decode(v);
    switch (seed % 5) {
    case 0:
        return QStringLiteral("  ") + s + QStringLiteral("\t");
    case 1:
        return QLatin1Char('"') + s + QLatin1Char('"');
    case 2:
        return QStringLiteral("Ёжик ") + s;
    default:
        return s;
    }
}

struct Collect : records::ErrorSink {
    int count = 0;
    void error(const QString &) override { ++count; }
};

bool sameSettings(const records::Settings &a, const records::Settings &b) {
    return a.statGames == b.statGames && a.statShots == b.statShots && a.statSeconds == b.statSeconds &&
           a.statScore == b.statScore && a.topNames == b.topNames && a.topScores == b.topScores &&
           a.topSeconds == b.topSeconds && a.topShots == b.topShots && a.wiseWords == b.wiseWords &&
           a.sound == b.sound && a.cardColour == b.cardColour;
}

records::Settings asReadSettings(records::Settings s, const QByteArray &file) {
    for (auto *table : {&s.topNames, &s.topScores, &s.topSeconds, &s.topShots})
        for (QString &v : *table)
            v = asRead(v, file);
    s.wiseWords = asRead(s.wiseWords, file);
    return s;
}

void checkIniFile(const QByteArray &bytes) {
    const IniFile ini(bytes);
    // An untouched file goes back byte for byte.
    CHECK(ini.toBytes() == bytes);

    const QList<Probe> all = probes();
    std::map<std::pair<QString, QString>, std::optional<QString>> before;
    for (const Probe &p : all) {
        const std::optional<QString> v = ini.find(p.section, p.key);
        if (v) {
            CHECK(v->size() <= IniFile::MaxValueLength);
            CHECK(ini.value(p.section, p.key, QStringLiteral("default")) == *v);
        } else {
            CHECK(ini.value(p.section, p.key, QStringLiteral("default")) == QStringLiteral("default"));
        }
        // Letter case of the names does not matter.
        CHECK(ini.find(p.section.toUpper(), p.key.toLower()) == v);
        before[{p.section.trimmed().toCaseFolded(), p.key.trimmed().toCaseFolded()}] = v;
    }

    // Write some of the keys with values made from the input.
    IniFile changed = ini;
    unsigned seed = 2166136261u;
    for (char c : bytes)
        seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
    std::map<std::pair<QString, QString>, QString> written;
    int rewritten = 0;
    const int writes = int(seed % 8) + 1;
    for (int i = 0; i < writes; ++i) {
        seed = seed * 1103515245u + 12345u;
        const Probe &p = all[(seed >> 8) % all.size()];
        const QString v = valueFrom(bytes, seed >> 4);
        const auto id = std::make_pair(p.section.trimmed().toCaseFolded(), p.key.trimmed().toCaseFolded());
        // A key present, or a line of its name without a value, has its line rewritten.
        if (!written.count(id))
            ++rewritten;
        changed.setValue(p.section, p.key, v);
        written[id] = v;
    }

    const QByteArray out = changed.toBytes();
    const IniFile reread(out);
    CHECK(reread.toBytes() == out);
    for (const Probe &p : all) {
        const auto id = std::make_pair(p.section.trimmed().toCaseFolded(), p.key.trimmed().toCaseFolded());
        const std::optional<QString> now = changed.find(p.section, p.key);
        // What the object answers is what the file it writes answers.
        if (reread.find(p.section, p.key) != now && qEnvironmentVariableIsSet("FUZZ_DEBUG"))
            std::fprintf(stderr, "%s/%s: [%s] vs [%s]\n%s\n", qPrintable(p.section), qPrintable(p.key),
                         qPrintable(now.value_or("-")),
                         qPrintable(reread.find(p.section, p.key).value_or("-")), out.toHex(' ').constData());
        CHECK(reread.find(p.section, p.key) == now);
        const auto w = written.find(id);
        if (w != written.end())
            CHECK(now == asRead(w->second, bytes));
        else
            CHECK(now == before[id]);
    }

    // Lines not written stay byte for byte: every line of the input is still there, but for the
    // rewritten key lines. (Order is left to the reads above: a lookup would notice a moved line.)
    std::map<QList<char16_t>, int> count;
    for (const auto &t : split(bytes))
        ++count[t];
    for (const auto &t : split(out))
        --count[t];
    int missing = 0;
    for (const auto &c : count)
        if (c.second > 0) {
            missing += c.second;
            if (qEnvironmentVariableIsSet("FUZZ_DEBUG"))
                std::fprintf(stderr, "lost line of %d units\n", int(c.first.size()));
        }
    CHECK(missing <= rewritten);
}

// The whole load and save of the program through a real file.
void checkSettingsFile(const QByteArray &bytes, const QString &path) {
    {
        QFile f(path);
        CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        CHECK(f.write(bytes) == bytes.size());
    }
    records::Settings loaded;
    Collect loadErrors;
    records::loadSettings(loaded, path, loadErrors);
    CHECK(loadErrors.count <= 4); // at most one report per statistics value

    Collect saveErrors;
    CHECK(records::saveSettings(loaded, path, saveErrors));
    CHECK(saveErrors.count == 0);
    QFile f(path);
    CHECK(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    CHECK(saved == records::composeSettings(loaded, bytes));
    // Saving the same values again changes nothing.
    CHECK(records::composeSettings(loaded, saved) == saved);

    records::Settings again;
    Collect againErrors;
    records::loadSettings(again, path, againErrors);
    CHECK(againErrors.count == 0);
    CHECK(sameSettings(again, asReadSettings(loaded, bytes)));
}

// The folder of the settings file that every input is saved to and loaded from. In memory where there
// is such a file system that this user may write to, since each save flushes its file to the disk;
// otherwise in the temporary folder.
QTemporaryDir &settingsFolder() {
    static QTemporaryDir inMemory(QStringLiteral("/dev/shm/zapomnik-fuzz-XXXXXX"));
    if (inMemory.isValid())
        return inMemory;
    static QTemporaryDir onDisk(QDir::tempPath() + QStringLiteral("/zapomnik-fuzz-XXXXXX"));
    return onDisk;
}

} // namespace

// Made before the first input, so that a folder that cannot be made ends the run as what it is, not as
// a crash on some input.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!settingsFolder().isValid()) {
        std::fprintf(stderr, "fuzz_inifile: no temporary folder to save to: %s\n",
                     qPrintable(settingsFolder().errorString()));
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const QString path = settingsFolder().filePath(QStringLiteral("Zpk.ini"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkIniFile(bytes);
    checkSettingsFile(bytes, path);
    return 0;
}
