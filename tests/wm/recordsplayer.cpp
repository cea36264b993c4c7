// SPDX-License-Identifier: GPL-3.0-or-later
// One player of the shared-records test: the program with its real windows, which plays a
// single-player game to the end, answers the boxes and enters its result under its own name, then
// says "ready" and waits to be ended like a player's window: "close" on its standard input, or a
// signal. Usage: wm_recordsplayer INDEX (player 0 also switches the sound off).
#include "ui/app/startup.h"
#include "ui/platform/terminationwatcher.h"
#include "ui/support/e2e.h"
#include "ui/windows/mainform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// Pressed from the event loop, not from the answering timer: what the button opens may run a loop of
// its own, in which the timer must go on answering.
void press(QAbstractButton *button) {
    if (button)
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

void press(QWidget *window, const char *button) {
    press(window->findChild<QAbstractButton *>(QLatin1String(button)));
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const int index = QByteArray(argv[1]).toInt();
    ui::initApplication(app);
    ui::Program program;
    ui::TMainForm *main = program.MainForm;
    ui::TerminationWatcher watcher(main);
    main->show();

    const QString name = QStringLiteral("P%1").arg(index), words = QStringLiteral("W%1").arg(index);
    bool played = false, entered = false, told = false;
    QList<QPointer<QWidget>> answered;
    // The boxes and windows of the end of the game, answered as a player answers them.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Each window of the game's end is answered once: its answer may still be on its way, or it may be
        // active again, told to close, when the window it opened closes.
        if (modal && answered.contains(modal))
            return;
        answered.append(modal);
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            press(box->defaultButton() ? box->defaultButton() : box->buttons().value(0));
        } else if (modal && (modal->objectName() == QLatin1String("WWInsForm") ||
                             modal->objectName() == QLatin1String("BPInsForm"))) {
            if (auto *field = modal->findChild<QLineEdit *>(QStringLiteral("Edit1")))
                field->setText(name);
            if (auto *field = modal->findChild<QLineEdit *>(QStringLiteral("Edit2")))
                field->setText(words);
            press(modal, "BitBtn1");
            entered = true;
        } else if (modal && modal->objectName() == QLatin1String("BPForm")) {
            press(modal, "BitBtn1");
        } else if (!modal && played && entered && !told && main->settings().unsaved.isEmpty()) {
            told = true;
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    });
    answer.start();
    QTimer::singleShot(100, main, [&] {
        if (index == 0)
            main->Sound1Click();
        main->clock().stop();
        while (main->game().seconds() < 10 + index)
            main->game().tick();
        played = true;
        e2e::playToTheEnd(main);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0 || QByteArray(buffer, int(n)).contains("close")) {
            input.setEnabled(false);
            main->close();
        }
    });
    return app.exec();
}
