#include "ui/terminationwatcher.h"

#include <QWidget>
#include <QtTest>
#include <csignal>

class CloseCounter : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *e) override {
        ++closes;
        QWidget::closeEvent(e);
    }
};

class TerminationTest : public QObject {
    Q_OBJECT
private slots:
    void terminationClosesTheWindowNormally_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void terminationClosesTheWindowNormally() {
        QFETCH(int, signal);
        CloseCounter window;
        ui::TerminationWatcher watcher(&window);
        window.show();
        ::raise(signal); // the process lives on: the handler only queues a close
        QTRY_COMPARE(window.closes, 1);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TerminationTest)
#include "tst_termination.moc"
