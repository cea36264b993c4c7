#include "ui/soundplayer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace ui {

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
    QSoundEffect *&effect = effects_[size_t(sound)];
    if (!effect) {
        effect = new QSoundEffect(this);
        connect(effect, &QSoundEffect::statusChanged, this, [this, sound] { onStatusChanged(sound); });
        effect->setSource(QUrl::fromLocalFile(path));
    }
    current_ = effect;
    if (effect->status() == QSoundEffect::Error) {
        beep();
        return;
    }
    // While the file still loads, play() is remembered and starts once it is ready.
    effect->play();
}

void SoundPlayer::stopCurrent() {
    if (current_)
        current_->stop();
    current_ = nullptr;
}

void SoundPlayer::onStatusChanged(game::Sound sound) {
    QSoundEffect *effect = effects_[size_t(sound)];
    // Only the sound that was asked for last may beep; an older one failing later stays quiet.
    if (effect == current_ && effect->status() == QSoundEffect::Error)
        beep();
}

} // namespace ui
