#include "ui/widgets/confirm.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

bool confirm(QWidget *parent, const QString &question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void reportError(QWidget *parent, const QString &message) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok, parent);
    // A report during start-up comes while the splash stays on top; it must not hide behind it.
    if (!parent || !parent->isVisible())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

} // namespace ui
