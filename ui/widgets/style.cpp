// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/style.h"

#include "ui/widgets/windowframe.h"

#include "records/cp1251.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPolygonF>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace ui {

namespace {

// Every text the program shows is one that Windows-1251 can write: its own texts, and what the settings
// file and the entry fields hold. Where the chosen face has every one of those characters, no other face
// is ever needed, and the font is kept from looking up faces to fall back on: on a desktop with many
// fonts that costs more than all the rest of the main window's first paint.
bool hasEveryCp1251Character(QFont font) {
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont face = QRawFont::fromFont(font);
    if (!face.isValid())
        return false;
    QByteArray bytes;
    for (int b = 0x20; b < 0x100; ++b)
        bytes.append(char(b));
    const QString characters = records::decodeCp1251(bytes);
    return std::all_of(characters.begin(), characters.end(),
                       [&](QChar c) { return !c.isPrint() || c.isSpace() || face.supportsCharacter(c); });
}

} // namespace

QFont baseFont(bool bold) {
    const auto face = [](bool isBold) {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setStyleHint(QFont::SansSerif);
        // Windows has MS Sans Serif as a bitmap face only, in a few sizes; where it is not taken, its
        // TrueType successor with the same metrics, on every Windows, comes before the Linux faces.
        f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                       QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                       QStringLiteral("Noto Sans"), QStringLiteral("sans-serif")});
        f.setPixelSize(11);
        f.setBold(isBold);
        return f;
    };
    static const bool oneFace[2] = {hasEveryCp1251Character(face(false)),
                                    hasEveryCp1251Character(face(true))};
    QFont f = face(bold);
    if (oneFace[bold ? 1 : 0])
        f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QColor buttonFace() {
    return QColor(212, 208, 200);
}

void setupFixedDialog(QDialog *dialog, const QString &caption, QSize clientSize) {
    dialog->setWindowTitle(caption);
    dialog->setFont(baseFont());
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(clientSize);
    dialog->setModal(true);
}

QLabel *placedLabel(QWidget *parent, const char *name, const QString &text, int left, int top) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    l->adjustSize();
    return l;
}

namespace {

// A green tick with a dark edge, drawn at the button's icon size and at twice that for dense screens.
QPixmap paintOkGlyph(int side, qreal ratio) {
    QPixmap pm(QSize(side, side) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 16.0, side / 16.0);
    const QPolygonF tick({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)});
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 90, 0), 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(tick);
    p.setPen(QPen(QColor(40, 190, 40), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(tick);
    return pm;
}

} // namespace

QIcon okGlyph() {
    // Painted once and shared by every OK button: asking the style for its icon walks the icon theme
    // each time. Kept for the whole run, so it is never freed after the application.
    static const QIcon *glyph = [] {
        auto *icon = new QIcon;
        icon->addPixmap(paintOkGlyph(16, 1));
        icon->addPixmap(paintOkGlyph(16, 2));
        return icon;
    }();
    return *glyph;
}

QPushButton *okButton(QWidget *window, QPoint topLeft) {
    auto *ok = new QPushButton(okGlyph(), QStringLiteral("OK"), window);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setGeometry(QRect(topLeft, QSize(75, 25)));
    ok->setDefault(true);
    ok->setAutoDefault(false); // the default stays with OK whichever control has the focus
    return ok;
}

void centreOnScreen(QWidget *window) {
    FramePlacement::of(window)->centre();
}

} // namespace ui
