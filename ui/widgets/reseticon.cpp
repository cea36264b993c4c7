// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/reseticon.h"

#include <QPainter>
#include <QPolygon>
#include <QPushButton>

namespace ui {

QPixmap resetPicture() {
    QPixmap pm(17, 17);
    pm.fill(Qt::transparent);
    QPainter p(&pm);

    // The sheet, with its top right corner folded over.
    const QPolygon sheet({QPoint(4, 2), QPoint(11, 2), QPoint(15, 6), QPoint(15, 16), QPoint(4, 16)});
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.setBrush(QColor(192, 192, 192));
    p.drawPolygon(QPolygon({QPoint(11, 2), QPoint(11, 6), QPoint(15, 6)}));
    p.setPen(QColor(160, 160, 160));
    for (int y = 9; y <= 14; y += 2)
        p.drawLine(7, y, 13, y);

    // The sparkle: a four-pointed star over the sheet's corner.
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF star({QPointF(4.5, 0), QPointF(5.7, 3.3), QPointF(9, 4.5), QPointF(5.7, 5.7),
                          QPointF(4.5, 9), QPointF(3.3, 5.7), QPointF(0, 4.5), QPointF(3.3, 3.3)});
    p.setPen(QPen(QColor(160, 120, 0), 0.8));
    p.setBrush(QColor(255, 230, 0));
    p.drawPolygon(star);
    return pm;
}

QPushButton *resetButton(QWidget *parent, const QString &caption, QRect geometry) {
    auto *reset = new QPushButton(QIcon(resetPicture()), caption, parent);
    reset->setObjectName(QStringLiteral("BitBtn2"));
    reset->setGeometry(geometry);
    reset->setIconSize(QSize(17, 17));
    // Return presses it while it has the focus, as in every dialog; elsewhere OK keeps the default.
    reset->setAutoDefault(true);
    return reset;
}

} // namespace ui
