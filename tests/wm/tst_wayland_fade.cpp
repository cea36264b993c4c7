// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the main window where the platform cannot change a window's opacity (Wayland; run by
// tests/wm/run.sh under a headless weston): no fade is attempted, nothing is printed about opacity, and
// the settings are still written.
#include "ui/app/startup.h"
#include "ui/support/e2e.h"
#include "ui/windows/mainform.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
QStringList warnings;
}

class WaylandFadeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void closeSkipsTheFade();
};

void WaylandFadeTest::initTestCase() {
    QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
             qPrintable(QGuiApplication::platformName()));
}

void WaylandFadeTest::closeSkipsTheFade() {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    ui::initApplication(*qApp);
    testsupport::RecordingSound sound;
    auto program = std::make_unique<ui::Program>(&sound);
    ui::TMainForm *w = program->MainForm;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QSignalSpy steps(w, &ui::TMainForm::fadeStep);
    qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &msg) { warnings << msg; });
    QVERIFY(w->close());
    qInstallMessageHandler(nullptr);
    QCOMPARE(steps.count(), 0);
    for (const QString &m : std::as_const(warnings))
        QVERIFY2(!m.contains(QLatin1String("opacity")), qPrintable(m));
    QVERIFY(QFile::exists(config.path() + QStringLiteral("/zapomnik/Zpk.ini")));
}

QTEST_MAIN(WaylandFadeTest)
#include "tst_wayland_fade.moc"
