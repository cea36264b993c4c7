// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sound/soundplayer.h"

#include "ui/platform/soundoutput.h"
#include "ui/platform/wavfile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace ui {

namespace {
// Larger files are not the game's sounds; reading them would only cost memory.
constexpr qint64 MaxSoundFileBytes = 16 * 1024 * 1024;

} // namespace

SoundPlayer::SoundPlayer(QObject *parent) : SoundPlayer(soundDirectory(), parent) {}

SoundPlayer::SoundPlayer(const QString &directory, QObject *parent)
    : QObject(parent), directory_(directory) {}

SoundPlayer::~SoundPlayer() = default;

QString SoundPlayer::soundDirectoryFor(const QString &exeDir) {
    if (exeDir.isEmpty())
        return {};
    const QDir base(exeDir);
    for (const QString &candidate : {QStringLiteral("sounds"), QStringLiteral("../share/zapomnik/sounds")}) {
        const QFileInfo dir(base.filePath(candidate));
        if (dir.isDir())
            return dir.canonicalFilePath();
    }
    return {};
}

QString SoundPlayer::soundDirectory() {
    return soundDirectoryFor(QCoreApplication::applicationDirPath());
}

void SoundPlayer::play(game::Sound sound) {
    stopCurrent();
    const QString path =
        directory_.isEmpty() ? QString() : QDir(directory_).filePath(game::soundFileName(sound));
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        beep();
        return;
    }
    startFile(sound, path);
}

void SoundPlayer::beep() {
    QApplication::beep();
}

void SoundPlayer::startFile(game::Sound sound, const QString &path) {
    QFile file(path);
    std::optional<PcmSound> pcm;
    if (file.size() <= MaxSoundFileBytes && file.open(QIODevice::ReadOnly))
        pcm = parseWav(file.read(MaxSoundFileBytes + 1));
    if (!pcm) {
        beep();
        return;
    }
    if (!output_) {
        output_ = SoundOutput::create();
        if (briefEnd_)
            output_->waitBrieflyAtEnd();
    }
    output_->submit(std::move(*pcm), game::soundFileName(sound).toUtf8());
}

void SoundPlayer::waitBrieflyAtEnd() {
    briefEnd_ = true;
    if (output_)
        output_->waitBrieflyAtEnd();
}

void SoundPlayer::stopCurrent() {
    if (output_)
        output_->stop();
}

} // namespace ui
