/*
 * Checks that soundFileName gives the expected .wav file name for two sample values of the Sound
 * enum.
 */
#include "game/types.h"

#include <QtTest>

class TypesTest : public QObject {
    Q_OBJECT
private slots:
    void soundNames() {
        QCOMPARE(game::soundFileName(game::Sound::Pop1), QStringLiteral("Pop1.wav"));
        QCOMPARE(game::soundFileName(game::Sound::NewGame), QStringLiteral("NewGame.wav"));
    }
};

QTEST_GUILESS_MAIN(TypesTest)
#include "tst_types.moc"
