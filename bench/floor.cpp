// SPDX-License-Identifier: GPL-3.0-or-later
// The floors of the window figures, one program in three kinds (ZAPOMNIK_BENCH_FLOOR):
//   fair    what the game must do anyway, done the plain way: the start-up picture in a splash window,
//           painted at once; a main window of the game's size with a menu bar and four bold 11 px
//           labels sized to their text; the title animated every 200 ms and a clock label every second;
//           one sound through libpulse at the first activation, from a thread that opens the library;
//   plain   an empty main window of the same size with a menu bar, nothing else;
//   splash  the plain window after the splash window.
// Every kind also has a dialog whose one widget is repainted as often as the about window's starfield
// but draws nothing but black: the floor of the about figure.

#include "bench/probe.h"

#include <QBasicTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <pulse/simple.h>

#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <thread>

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

quint32 le32(const char *p) {
    quint32 v;
    std::memcpy(&v, p, 4);
    return v;
}

// Plays a 16-bit PCM WAV file to its end through the sound server, the library opened on this thread.
void playWav(const QByteArray wav) {
    void *lib = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib || wav.size() < 12)
        return;
    auto open = reinterpret_cast<decltype(&pa_simple_new)>(dlsym(lib, "pa_simple_new"));
    auto write = reinterpret_cast<decltype(&pa_simple_write)>(dlsym(lib, "pa_simple_write"));
    auto drain = reinterpret_cast<decltype(&pa_simple_drain)>(dlsym(lib, "pa_simple_drain"));
    auto close = reinterpret_cast<decltype(&pa_simple_free)>(dlsym(lib, "pa_simple_free"));
    pa_sample_spec format{PA_SAMPLE_S16LE, 0, 0};
    QByteArray samples;
    for (int at = 12; at + 8 <= wav.size();) {
        const quint32 size = le32(wav.constData() + at + 4);
        const QByteArray id = wav.mid(at, 4);
        if (id == "fmt " && size >= 16) {
            format.channels = quint8(wav[at + 10]);
            format.rate = le32(wav.constData() + at + 12);
        } else if (id == "data") {
            samples = wav.mid(at + 8, int(size));
        }
        at += 8 + int(size + (size & 1));
    }
    if (!open || !write || !drain || !close || !format.rate || samples.isEmpty())
        return;
    int error = 0;
    pa_simple *s =
        open(nullptr, "bench-floor", PA_STREAM_PLAYBACK, nullptr, "sound", &format, nullptr, nullptr, &error);
    if (!s)
        return;
    write(s, samples.constData(), size_t(samples.size()), &error);
    drain(s, &error);
    close(s);
}

// The game's title animation, the plain way: grow, blink ten times, shrink.
class Title : public QObject {
public:
    explicit Title(QWidget *window) : QObject(window), window_(window) { timer_.start(200, this); }

protected:
    void timerEvent(QTimerEvent *) override {
        const QString title = QStringLiteral("Zapomnik");
        if (phase_ == 0) {
            shown_ = title.left(++length_);
            if (length_ == title.size())
                phase_ = 1, blinks_ = 0;
        } else if (phase_ == 1) {
            shown_ = shown_.isEmpty() ? title : QString();
            if (!shown_.isEmpty() && ++blinks_ == 10)
                phase_ = 2;
        } else {
            shown_ = title.left(--length_);
            if (length_ == 0)
                phase_ = 0;
        }
        window_->setWindowTitle(shown_.isEmpty() ? QStringLiteral(" ") : shown_);
    }

private:
    QWidget *window_;
    QBasicTimer timer_;
    QString shown_;
    int phase_ = 0, length_ = 0, blinks_ = 0;
};

QLabel *boldLabel(QWidget *parent, const QString &text, int x, int y) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(11);
    f.setBold(true);
    auto *label = new QLabel(text, parent);
    label->setFont(f);
    label->setAutoFillBackground(true);
    label->move(x, y);
    label->adjustSize();
    return label;
}

class FairWindow : public QMainWindow {
public:
    FairWindow() {
        new Title(this);
        clock_.start(1000, this);
    }
    QWidget *client = nullptr;
    QLabel *time = nullptr, *score = nullptr;

protected:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::WindowActivate && !played_) {
            played_ = true;
            QFile f(QStringLiteral(ZAPOMNIK_BENCH_SOUND));
            if (f.open(QIODevice::ReadOnly))
                std::thread(playWav, f.readAll()).detach();
        }
        return QMainWindow::event(e);
    }
    void timerEvent(QTimerEvent *e) override {
        if (e->timerId() != clock_.timerId())
            return QMainWindow::timerEvent(e);
        ++seconds_;
        time->setText(QStringLiteral("Секунды: %1").arg(seconds_));
        time->adjustSize();
        score->setText(QStringLiteral("Очки: %1").arg(10000000 / seconds_));
        score->adjustSize();
    }

private:
    QBasicTimer clock_;
    int seconds_ = 0;
    bool played_ = false;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    bench::installProbe(app);
    const QByteArray kind = qgetenv("ZAPOMNIK_BENCH_FLOOR");
    const bool fair = kind == "fair";

    std::unique_ptr<QLabel> splash;
    if (fair || kind == "splash") {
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

    std::unique_ptr<QMainWindow> window =
        fair ? std::make_unique<FairWindow>() : std::make_unique<QMainWindow>();
    auto *client = new QWidget(window.get());
    client->setFixedSize(551, 339);
    window->setCentralWidget(client);
    if (fair) {
        auto *w = static_cast<FairWindow *>(window.get());
        w->time = boldLabel(client, QStringLiteral("Секунды: 0"), 10, 292);
        boldLabel(client, QStringLiteral("Всего ходов: 0"), 10, 312);
        w->score = boldLabel(client, QStringLiteral("Очки: 0"), 200, 292);
        boldLabel(client, QStringLiteral("Найдено: 0/25"), 200, 312);
    }
    QMenu *game = window->menuBar()->addMenu(QStringLiteral("Игра"));
    game->addAction(QStringLiteral("Новая"));
    QMenu *help = window->menuBar()->addMenu(QStringLiteral("Помощь"));
    QAction *about = help->addAction(QStringLiteral("О программе..."));
    about->setObjectName(QStringLiteral("About1"));

    QDialog dialog(window.get());
    dialog.setFixedSize(281, 231);
    auto *field = new BlankAnimation(&dialog);
    field->setGeometry(0, -10, 349, 317);
    QObject::connect(about, &QAction::triggered, &dialog, &QDialog::exec);

    // As long as the driver asks (ZAPOMNIK_BENCH_SPLASH_MS), a timer's wait with the splash on the screen.
    const auto showWindow = [&] {
        splash.reset();
        window->show();
    };
    if (const int splashMs = bench::envMs("ZAPOMNIK_BENCH_SPLASH_MS", 0); splash && splashMs > 0)
        QTimer::singleShot(splashMs, window.get(), showWindow);
    else
        showWindow();
    return app.exec();
}
