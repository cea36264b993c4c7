#pragma once

#include "game/types.h"

#include <QObject>
#include <QString>
#include <array>

class QSoundEffect;

namespace ui {

// Plays one sound at a time without waiting; a new sound stops the one before. A missing or unplayable
// file gives the system's beep and nothing else: the game goes on.
//
// The files are looked up in the program's own data folder only, never in the working directory, so the
// folder a player starts the game from cannot decide what the program opens.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject *parent = nullptr);
    // Plays from the given folder instead of the program's data folder (an empty one means none).
    SoundPlayer(const QString &directory, QObject *parent = nullptr);
    ~SoundPlayer() override;

    virtual void play(game::Sound sound);

    QString directory() const { return directory_; }

    // The program's data folder for sounds, empty when there is none.
    static QString soundDirectory();
    // The same lookup for an executable living in exeDir: <exeDir>/sounds in the build tree, else
    // <exeDir>/../share/zapomnik/sounds of an installation.
    static QString soundDirectoryFor(const QString &exeDir);

protected:
    // Everything that leaves the object goes through these three, so a test can watch them.
    virtual void beep();
    virtual void startFile(game::Sound sound, const QString &path);
    virtual void stopCurrent();

private:
    void onStatusChanged(game::Sound sound);

    QString directory_;
    std::array<QSoundEffect *, 4> effects_{};
    QSoundEffect *current_ = nullptr;
};

} // namespace ui
