// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/pending.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

namespace records {

namespace {

constexpr quint32 PendingMagic = 0x5A504B50, RewriteMagic = 0x5A504B57; // "ZPKP", "ZPKW"
constexpr quint16 Version = 1;
constexpr QDataStream::Version Stream = QDataStream::Qt_6_4;
const QString PendingSuffix = QStringLiteral(".pending");

// A pending file's name: the settings file's key, the time and the process that made it (so that the
// names sort oldest first and never meet), and a few random letters.
QString newPendingName(const QString &key) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    for (int i = 0; i < 8; ++i)
        random += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return QStringLiteral("%1-%2-%3-%4%5")
        .arg(key)
        .arg(QDateTime::currentMSecsSinceEpoch(), 16, 10, QLatin1Char('0'))
        .arg(QCoreApplication::applicationPid())
        .arg(random, PendingSuffix);
}

QRegularExpression pendingPattern(const QString &key) {
    return QRegularExpression(QStringLiteral("^%1-\\d{16}-\\d+-[a-z0-9]{8}\\.pending$").arg(key));
}

QStringList pendingNames(const PendingPlace &place) {
    if (place.folder().isEmpty())
        return {};
    const QRegularExpression pattern = pendingPattern(place.key());
    QStringList names;
    const QStringList all =
        QDir(place.folder()).entryList({place.key() + QStringLiteral("-*")}, QDir::Files, QDir::Name);
    for (const QString &name : all)
        if (pattern.match(name).hasMatch())
            names.append(name);
    return names;
}

// Written beside its place and renamed there once it is on the disk, so that a reader finds it whole
// or not at all.
bool writeDurably(const QString &path, const QByteArray &bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray readWhole(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QDataStream &operator<<(QDataStream &out, const Change &c) {
    return out << qint8(c.kind) << c.seconds << c.shots << c.score << c.name << c.words << c.on << c.values;
}

QDataStream &operator>>(QDataStream &in, Change &c) {
    qint8 kind = 0;
    in >> kind >> c.seconds >> c.shots >> c.score >> c.name >> c.words >> c.on >> c.values;
    if (kind < qint8(Change::Kind::Game) || kind > qint8(Change::Kind::Whole))
        in.setStatus(QDataStream::ReadCorruptData);
    c.kind = Change::Kind(kind);
    return in;
}

} // namespace

PendingPlace::PendingPlace(const QString &stateFolder, const QString &settingsPath) : folder_(stateFolder) {
    const QByteArray path = QFileInfo(settingsPath).absoluteFilePath().toUtf8();
    key_ = QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16));
}

QString PendingPlace::rewritePath() const {
    return folder_.isEmpty() ? QString() : QDir(folder_).filePath(key_ + QStringLiteral(".rewrite"));
}

bool PendingPlace::anyLeft() const {
    return !folder_.isEmpty() && (QFileInfo::exists(rewritePath()) || !pendingNames(*this).isEmpty());
}

QByteArray encodeChanges(const QList<Change> &changes) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(Stream);
    out << PendingMagic << Version << qint32(changes.size());
    for (const Change &c : changes)
        out << c;
    return bytes;
}

std::optional<QList<Change>> decodeChanges(const QByteArray &bytes) {
    QDataStream in(bytes);
    in.setVersion(Stream);
    quint32 magic = 0;
    quint16 version = 0;
    qint32 count = 0;
    in >> magic >> version >> count;
    if (in.status() != QDataStream::Ok || magic != PendingMagic || version != Version || count < 0)
        return std::nullopt;
    QList<Change> changes;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        Change c;
        in >> c;
        changes.append(c);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return changes;
}

QList<PendingFile> readPending(const PendingPlace &place) {
    QList<PendingFile> files;
    for (const QString &name : pendingNames(place)) {
        if (auto changes = decodeChanges(readWhole(QDir(place.folder()).filePath(name))))
            files.append({name, *changes});
    }
    return files;
}

bool writePending(const PendingPlace &place, const QList<Change> &changes) {
    if (place.folder().isEmpty())
        return false;
    return writeDurably(QDir(place.folder()).filePath(newPendingName(place.key())), encodeChanges(changes));
}

void removePending(const PendingPlace &place, const QStringList &names) {
    for (const QString &name : names)
        QFile::remove(QDir(place.folder()).filePath(name));
}

std::optional<Rewrite> readRewrite(const PendingPlace &place) {
    const QString path = place.rewritePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    QDataStream in(readWhole(path));
    in.setVersion(Stream);
    quint32 magic = 0;
    quint16 version = 0;
    Rewrite r;
    in >> magic >> version >> r.old >> r.composed >> r.taken;
    if (in.status() != QDataStream::Ok || magic != RewriteMagic || version != Version) {
        // Never whole (it is renamed into place once written), so it is no journal of ours.
        QFile::remove(path);
        return std::nullopt;
    }
    return r;
}

bool writeRewrite(const PendingPlace &place, const Rewrite &r) {
    const QString path = place.rewritePath();
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(Stream);
        out << RewriteMagic << Version << r.old << r.composed << r.taken;
    }
    return writeDurably(path, bytes);
}

void removeRewrite(const PendingPlace &place) {
    if (!place.rewritePath().isEmpty())
        QFile::remove(place.rewritePath());
}

} // namespace records
