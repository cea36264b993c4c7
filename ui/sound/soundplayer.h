// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/types.h"
#include "ui/sound/soundsink.h"

#include <QObject>
#include <QString>
#include <memory>

namespace ui {

struct PcmSound;
class SoundOutput;

// Plays one sound at a time without waiting; a new sound stops the one before. A missing or unplayable
// file gives the system's beep and nothing else: the game goes on.
//
// The files are looked up in the program's own data folder only, never in the working directory, so the
// folder a player starts the game from cannot decide what the program opens.
//
// The sound server is reached only while a sound plays: its stream is opened for the sound and closed
// when the sound has ended or been cut off, so an idle game costs the server and the processor nothing.
// Without a server the sounds are silent and nothing waits.
class SoundPlayer : public QObject, public SoundSink {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject *parent = nullptr);
    // Plays from the given folder instead of the program's data folder (an empty one means none).
    SoundPlayer(const QString &directory, QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Final: a stand-in for the player is another sink, never a player that leaves out its own work.
    void play(game::Sound sound) final;
    // The player is going with the program: its end waits only briefly for a sound that the server is
    // slow to take, instead of the two seconds that a player closed while the program runs gives it.
    void waitBrieflyAtEnd();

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
    QString directory_;
    std::unique_ptr<SoundOutput> output_; // made for the first sound that plays
    bool briefEnd_ = false;
};

} // namespace ui
