// SPDX-License-Identifier: GPL-3.0-or-later
// The floors of the window figures: what the same Qt costs for a main window of the game's size with
// a menu bar and nothing in it, and for a dialog whose one widget is repainted as often as the about
// window's starfield but draws nothing but black. With ZAPOMNIK_BENCH_SPLASH=1 it first shows the
// game's start-up picture in a splash window, painted at once, as the game must: the second floor.

#include "bench/probe.h"

#include <QBasicTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <memory>

namespace {

class BlankAnimation : public QWidget {
public:
    explicit BlankAnimation(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void showEvent(QShowEvent *) override { timer_.start(33, this); }
    void hideEvent(QHideEvent *) override { timer_.stop(); }
    void timerEvent(QTimerEvent *) override { update(); }
    void paintEvent(QPaintEvent *event) override { QPainter(this).fillRect(event->rect(), Qt::black); }

private:
    QBasicTimer timer_;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    bench::installProbe(app);

    std::unique_ptr<QLabel> splash;
    if (qgetenv("ZAPOMNIK_BENCH_SPLASH") == "1") {
        splash = std::make_unique<QLabel>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
        splash->setPixmap(QPixmap(QStringLiteral(ZAPOMNIK_SPLASH_PICTURE)));
        splash->setFixedSize(355, 491);
        splash->show();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 150 && !(splash->windowHandle() && splash->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        splash->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    QMainWindow window;
    auto *client = new QWidget(&window);
    client->setFixedSize(551, 339);
    window.setCentralWidget(client);
    QMenu *game = window.menuBar()->addMenu(QStringLiteral("Игра"));
    game->addAction(QStringLiteral("Новая"));
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("Помощь"));
    QAction *about = help->addAction(QStringLiteral("О программе..."));
    about->setObjectName(QStringLiteral("About1"));

    QDialog dialog(&window);
    dialog.setFixedSize(281, 231);
    auto *field = new BlankAnimation(&dialog);
    field->setGeometry(0, -10, 349, 317);
    QObject::connect(about, &QAction::triggered, &dialog, &QDialog::exec);

    splash.reset();
    window.show();
    return app.exec();
}
