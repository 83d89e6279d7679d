/*
 * Checks how ConsoleTimer drives its inner timer. An interval of zero keeps the timer stopped but
 * leaves it enabled. Switching on a timer that is already running, or setting its current interval
 * again, keeps the countdown going, while a new interval restarts it. The inner timer gets the
 * interval multiplied by the Timing scale.
 */
#include "console/ConsoleTimer.h"
#include "platform/Timing.h"

#include <QTest>
#include <QThread>

using namespace zelk;

class TestConsoleTimer : public QObject {
    Q_OBJECT

private slots:
    // Each test starts at scale 1.0, so a scale left over by an earlier test cannot shrink its
    // intervals.
    void init() { Timing::setScale(1.0); }

    void intervalZeroHoldsTheTimer() {
        ConsoleTimer t(0, true);
        QVERIFY(t.enabled());
        QVERIFY(!t.isActive());
        t.setInterval(3000);
        QVERIFY(t.isActive());
        QCOMPARE(t.timer().interval(), 3000);
        t.setInterval(0);
        QVERIFY(!t.isActive());
        QVERIFY(t.enabled()); // still on: the next interval starts it again
        t.setEnabled(false);
        t.setInterval(1000);
        QVERIFY(!t.isActive());
    }

    void switchingOnARunningTimerKeepsItsCount() {
        ConsoleTimer t(1000, true);
        const int before = t.timer().remainingTime();
        QThread::msleep(60);
        t.setEnabled(true);
        // Neither call may restart the countdown: after the 60 ms sleep, the remaining time must
        // be at least 50 ms below the first reading.
        t.setInterval(1000);
        QVERIFY2(t.timer().remainingTime() <= before - 50,
                 qPrintable(QString::number(t.timer().remainingTime())));
        // A new interval restarts the count with it.
        t.setInterval(5000);
        QVERIFY(t.timer().remainingTime() > 4000);
    }

    void intervalsFollowTheScaledClock() {
        Timing::setScale(0.01);
        ConsoleTimer t(2000, true);
        QCOMPARE(t.interval(), 2000);
        // At scale 0.01, the 2000 ms interval gives the QTimer 20 ms, while interval() still
        // reports the unscaled 2000.
        QCOMPARE(t.timer().interval(), 20);
        Timing::setScale(1.0);
    }
};

QTEST_GUILESS_MAIN(TestConsoleTimer)
#include "tst_consoletimer.moc"
