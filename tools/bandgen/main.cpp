// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the table of the main window's background bands (ui/widgets/roundedbands.h) from their drawing.
#include "ui/widgets/roundedbands.h"
#include "ui/widgets/style.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s resources-folder\n", argv[0]);
        return 2;
    }
    // The main window's background: its client area less the line under the menu bar.
    const QSize size(551, 337);
    QImage bands(size, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&bands);
        ui::roundedbands::paint(p, size, ui::SkyBlue, ui::PureBlue);
    }
    const QByteArray table = ui::roundedbands::encode(bands, ui::SkyBlue, ui::PureBlue);
    QImage check(size, QImage::Format_ARGB32_Premultiplied);
    if (table.isEmpty() || !ui::roundedbands::decode(table, check, ui::SkyBlue, ui::PureBlue) ||
        check != bands) {
        std::fprintf(stderr, "the table does not give the drawing back\n");
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/mainbands.bin"));
    if (!out.open(QIODevice::WriteOnly) || out.write(table) != table.size())
        return 1;
    std::printf("%lld bytes\n", static_cast<long long>(table.size()));
    return 0;
}
