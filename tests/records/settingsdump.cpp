// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a settings file and writes every value it gave, and every report, as UTF-8 lines; with a third
// argument also saves the values into that file, which starts as a copy of the first. Built for Linux
// and for Windows, so that tests/windows/smoke.sh can see that both read and write the same records.
//   settingsdump <in.ini> <out.txt> [<saved.ini>]
#include "records/settings.h"
#include "support/collecterrors.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    testsupport::CollectErrors errors;
    records::Settings s;
    records::loadSettings(s, args.at(1), errors);
    QStringList lines;
    lines << QStringLiteral("statGames=%1").arg(s.statGames)
          << QStringLiteral("statShots=%1").arg(s.statShots)
          << QStringLiteral("statSeconds=%1").arg(s.statSeconds)
          << QStringLiteral("statScore=%1").arg(s.statScore);
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("place%1=[%2] [%3] [%4] [%5]")
                     .arg(i + 1)
                     .arg(s.topNames[i], s.topScores[i], s.topSeconds[i], s.topShots[i]);
    lines << QStringLiteral("wiseWords=[%1]").arg(s.wiseWords) << QStringLiteral("sound=%1").arg(s.sound);
    for (const QString &m : errors.messages)
        lines << QStringLiteral("report=") + m;
    if (args.size() > 3) {
        QFile::remove(args.at(3));
        if (!QFile::copy(args.at(1), args.at(3)) || !records::saveSettings(s, args.at(3), errors))
            lines << QStringLiteral("save failed");
    }
    QFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return 0;
}
