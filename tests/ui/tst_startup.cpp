// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as the player meets it: runProgram from the splash to the end of the message loop, with the
// pause cut to nothing.

#include "support/cp1251.h"
#include "support/quietopacity.h"
#include "ui/app/startup.h"
#include "ui/windows/mainform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// What became visible, in order, and what else was on the screen at that moment.
class ShowLog : public QObject {
public:
    QStringList shown;
    bool boxAboveSplash = false; // the error box: no owner, kept on top, shown while the splash is
    bool splashGoneBeforeMain = false;
    bool splashPainted = false; // before anything else was shown
    bool boxUpAtMain = false;   // the main window came while a report was still to be read

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        auto *w = qobject_cast<QWidget *>(o);
        if (e->type() == QEvent::Paint && w && w->objectName() == QLatin1String("SplashScreen"))
            splashPainted = splashPainted || shown == QStringList{QStringLiteral("SplashScreen")};
        if (e->type() != QEvent::Show || !w || !w->isWindow())
            return false;
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            shown << QStringLiteral("box: ") + box->text();
            boxAboveSplash =
                !box->parentWidget() && (box->windowFlags() & Qt::WindowStaysOnTopHint) && splashVisible();
            // Answered once it is up, as the player would.
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
        } else if (w->objectName() == QLatin1String("MainForm")) {
            shown << w->objectName();
            splashGoneBeforeMain = !splashVisible();
            for (QWidget *top : QApplication::topLevelWidgets())
                boxUpAtMain = boxUpAtMain || (qobject_cast<QMessageBox *>(top) && top->isVisible());
            // The game is on the screen: the player leaves at once.
            QTimer::singleShot(0, w, [w] { w->close(); });
        } else if (!w->objectName().isEmpty()) {
            shown << w->objectName();
        }
        return false;
    }

private:
    static bool splashVisible() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("SplashScreen") && w->isVisible())
                return true;
        return false;
    }
};

class FunctionFilter : public QObject {
public:
    explicit FunctionFilter(std::function<void(QObject *, QEvent *)> f) : f_(std::move(f)) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        f_(o, e);
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> f_;
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testsupport::quietOpacityWarnings(); }

    void runProgram_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("games"); // the statistics line the close writes
        QTest::newRow("good settings file")
            << testsupport::cp1251(QStringLiteral("[Статистика]\r\nStИгры=4\r\n"))
            << QStringList{"SplashScreen", "MainForm"} << "StИгры=4";
        QTest::newRow("bad settings file")
            << testsupport::cp1251(QStringLiteral("[Статистика]\r\nStИгры=четыре\r\n"))
            << QStringList{"SplashScreen", "box: 'четыре' is not a valid integer value.", "MainForm"}
            << "StИгры=0";
    }
    void runProgram() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, shown);
        QFETCH(QString, games);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString path = config.path() + QStringLiteral("/zapomnik/Zpk.ini");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }

        ShowLog log;
        qApp->installEventFilter(&log);
        const int result = ui::runProgram(*qApp, 0);
        qApp->removeEventFilter(&log);
        qputenv("XDG_CONFIG_HOME", oldConfig);

        QCOMPARE(result, 0);
        QCOMPARE(log.shown, shown);
        QVERIFY(log.splashPainted);
        QVERIFY(log.splashGoneBeforeMain);
        QVERIFY(!log.boxUpAtMain);
        QCOMPARE(log.boxAboveSplash, shown.size() == 3);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        QVERIFY2(written.contains(testsupport::cp1251(games + QStringLiteral("\r\n"))), written.constData());
    }

    // The picture's time is a timer's: the message loop runs meanwhile (a browser tab paints and does
    // everything on that one loop), the time counts from the windows' creation, and the first game's
    // clock and caption wait for the board.
    void splashWaitsOnTheLoop() {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        constexpr int SplashMs = 1500;
        QElapsedTimer sinceWindows;
        int ticksDuringSplash = 0;
        qint32 secondsAtShow = -1;
        QString captionAtShow = QStringLiteral("unseen");
        bool mainShown = false;
        qint64 waitedMs = -1;
        QStringList built;
        qsizetype dialogCount = 0;
        QTimer ticker;
        ticker.setInterval(50);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("Form1") && !sinceWindows.isValid())
                    sinceWindows.start(); // the last window of start-up exists
                if (w->objectName() == QLatin1String("SplashScreen") && w->isVisible())
                    ++ticksDuringSplash;
            }
        });
        ticker.start();
        FunctionFilter filter([&](QObject *o, QEvent *e) {
            auto *main = qobject_cast<ui::TMainForm *>(o);
            if (e->type() != QEvent::Show || !main || mainShown)
                return;
            mainShown = true;
            waitedMs = sinceWindows.isValid() ? sinceWindows.elapsed() : -1;
            // Only the main window is prepared while the picture shows; the others, which most games
            // never open, are left to their first showing and keep no memory before it.
            const auto dialogs = main->findChildren<QDialog *>(Qt::FindDirectChildrenOnly);
            dialogCount = dialogs.size();
            for (QDialog *w : dialogs)
                if (!w->findChild<QObject *>(QStringLiteral("zapomnik-pending-contents"),
                                             Qt::FindDirectChildrenOnly))
                    built << w->objectName();
            secondsAtShow = main->game().seconds();
            captionAtShow = main->windowTitle();
            QTimer::singleShot(0, main, [main] { main->close(); });
        });
        qApp->installEventFilter(&filter);
        const int result = ui::runProgram(*qApp, SplashMs);
        qApp->removeEventFilter(&filter);
        qputenv("XDG_CONFIG_HOME", oldConfig);

        QCOMPARE(result, 0);
        QVERIFY(mainShown);
        QCOMPARE_GE(waitedMs, SplashMs - 50); // the poll finds the last window a little late
        QCOMPARE(dialogCount, 8);             // all exist, empty
        QCOMPARE(built, QStringList());
        QCOMPARE_GT(ticksDuringSplash, 5);
        QCOMPARE(secondsAtShow, 0);
        QVERIFY2(captionAtShow.isEmpty(), qPrintable(captionAtShow)); // not a step taken yet
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
