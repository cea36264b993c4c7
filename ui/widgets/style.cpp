#include "ui/widgets/style.h"

#include "ui/widgets/windowframe.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

namespace ui {

QFont baseFont(bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"), QStringLiteral("sans-serif")});
    f.setPixelSize(11);
    f.setBold(bold);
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

QPushButton *okButton(QWidget *window, QPoint topLeft) {
    auto *ok = new QPushButton(window->style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"),
                               window);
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
