// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/diskfilecommon.h"

#include "records/inifile.h"

#include <QRandomGenerator>

#include <string>

namespace records::diskfile {

namespace {
const QByteArray TemporaryMarker(".zapomnik-unfinished-save-");
const char TemporaryLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int TemporaryLetterCount = 8;
} // namespace

ReadOutcome readToEnd(qint64 size, qint64 limit, QByteArray &bytes, const ReadSome &readSome) {
    bytes.resize(qsizetype(size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit)
                break;
            bytes.resize(qMin<qint64>(limit + 1, qint64(got) * 2 + 4096));
        }
        const qint64 n = readSome(bytes.data() + got, qint64(bytes.size() - got));
        if (n < 0) {
            bytes.clear();
            return ReadOutcome::Unreadable;
        }
        if (n == 0)
            break;
        got += qsizetype(n);
    }
    if (got > limit) {
        bytes.clear();
        return ReadOutcome::NotASettingsFile;
    }
    bytes.resize(got);
    bytes.squeeze();
    return ReadOutcome::Read;
}

QByteArray temporaryName(const QByteArray &fileName) {
    QByteArray name = '.' + fileName + TemporaryMarker;
    for (int i = 0; i < TemporaryLetterCount; ++i)
        name += TemporaryLetters[QRandomGenerator::global()->bounded(int(sizeof TemporaryLetters - 1))];
    return name;
}

bool isTemporaryName(const QByteArray &name, const QByteArray &fileName) {
    const QByteArray prefix = '.' + fileName + TemporaryMarker;
    if (!name.startsWith(prefix) || name.size() != prefix.size() + TemporaryLetterCount)
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i)
        if (!std::char_traits<char>::find(TemporaryLetters, sizeof TemporaryLetters - 1, name[i]))
            return false;
    return true;
}

InPlaceContent inPlaceContent(const QByteArray &composed, qint64 oldLength) {
    InPlaceContent out;
    const QByteArray bytes = IniFile::withoutTrailingSpaces(composed);
    out.padded = IniFile::paddedTo(bytes, qsizetype(oldLength));
    // Cut wherever the new content is shorter than the old file. Where it cannot take blanks unseen
    // (paddedTo), the old tail stays behind it until the cut, but without the cut it would stay for good.
    if (bytes.size() < oldLength)
        out.cutTo = bytes.size();
    return out;
}

bool rewrittenFrom(const QByteArray &current, const QByteArray &old, const QByteArray &composed) {
    const InPlaceContent content = inPlaceContent(composed, old.size());
    return current == content.padded || (content.cutTo >= 0 && current == content.padded.left(content.cutTo));
}

bool partlyRewritten(const QByteArray &current, const QByteArray &old, const QByteArray &composed) {
    const QByteArray padded = inPlaceContent(composed, old.size()).padded;
    // The write goes over the old bytes and on past them; nothing was cut yet.
    if (current.size() < old.size() || current.size() > qMax(old.size(), padded.size()))
        return false;
    const char *c = current.constData(), *o = old.constData(), *n = padded.constData();
    for (qsizetype i = 0; i < current.size(); ++i) {
        const bool asNew = i < padded.size() && c[i] == n[i];
        const bool asOld = i < old.size() && c[i] == o[i];
        if (!asNew && !asOld)
            return false;
    }
    return true;
}

std::optional<WriteOutcome> outcomeOfReading(ReadOutcome read) {
    switch (read) {
    case ReadOutcome::Read:
    case ReadOutcome::Missing:
        return std::nullopt;
    case ReadOutcome::NotASettingsFile:
        return WriteOutcome::LeftAlone;
    case ReadOutcome::Unreadable:
        break;
    }
    return WriteOutcome::Failed;
}

WriteOutcome saveLocked(LockedFile &file, qint64 limit, SaveSteps &steps) {
    QByteArray current;
    ReadOutcome read = file.read(limit, current);
    if (const auto refused = outcomeOfReading(read))
        return *refused;
    const bool exists = read == ReadOutcome::Read;
    // A file the player may not write is refused, as the system's profile functions refuse it, even
    // where the folder would let a new file take its place.
    if (exists && !file.writable())
        return WriteOutcome::Failed;
    if (const auto redo = exists ? steps.unfinished(current) : std::nullopt) {
        const bool ok = file.rewriteInPlace(*redo, current);
        steps.redone(ok);
        if (!ok)
            return WriteOutcome::Failed;
        read = file.read(limit, current);
        if (const auto refused = outcomeOfReading(read))
            return *refused;
    }
    file.removeUnfinishedSaves();
    const QByteArray bytes = steps.compose(current);
    if (exists && bytes == current) {
        steps.committed();
        return WriteOutcome::Written;
    }
    const bool keepTheFile = exists && file.keptInPlace();
    if (!keepTheFile && !steps.begin(current, bytes, false))
        return WriteOutcome::Failed;
    switch (keepTheFile ? Replaced::InPlace : file.replace(bytes, exists)) {
    case Replaced::Done:
        break;
    case Replaced::InPlace:
        if (exists && steps.begin(current, bytes, true) && file.rewriteInPlace(bytes, current))
            break;
        return WriteOutcome::Failed;
    case Replaced::Failed:
        return WriteOutcome::Failed;
    }
    steps.committed();
    return WriteOutcome::Written;
}

} // namespace records::diskfile

namespace records {

namespace {

// Steps that only compose: the plain form of a save, the same on every platform.
class ComposeOnly : public SaveSteps {
public:
    explicit ComposeOnly(const std::function<QByteArray(const QByteArray &)> &compose) : compose_(compose) {}
    std::optional<QByteArray> unfinished(const QByteArray &) override { return std::nullopt; }
    void redone(bool) override {}
    QByteArray compose(const QByteArray &current) override { return compose_(current); }
    bool begin(const QByteArray &, const QByteArray &, bool) override { return true; }
    void committed() override {}

private:
    const std::function<QByteArray(const QByteArray &)> &compose_;
};

} // namespace

WriteOutcome saveSettingsFile(const QString &path, qint64 limit,
                              const std::function<QByteArray(const QByteArray &current)> &compose) {
    ComposeOnly steps(compose);
    return saveSettingsFile(path, limit, steps);
}

} // namespace records
