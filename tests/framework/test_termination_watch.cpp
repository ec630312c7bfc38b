// The requests to end the program from outside reach the window's event loop
// as `requested`, with what asked: the signals of a log-out elsewhere, the
// console's events and the end of the session on Windows.
#ifdef _WIN32
#include <windows.h>
#endif

#include <QSignalSpy>
#include <QTest>
#include <csignal>

#include "framework/ui/termination_watch.h"

using kva::framework::ui::TerminationWatch;

class TerminationWatchTest : public QObject {
    Q_OBJECT

private slots:
#ifndef _WIN32
    // kill -TERM, kill -HUP and Ctrl+C each arrive once, in the event loop.
    void signalsArriveInTheEventLoop() {
        TerminationWatch watch;
        QSignalSpy spy(&watch, &TerminationWatch::requested);
        for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
            spy.clear();
            QVERIFY(::raise(signal) == 0);
            QVERIFY(spy.wait(5000));
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.front().front().toInt(), signal);
        }
    }

    // Gone, the watch leaves the default handlers: a SIGTERM ends a child again.
    void theDefaultHandlersComeBack() {
        { TerminationWatch watch; }
        struct sigaction current {};
        QVERIFY(::sigaction(SIGTERM, nullptr, &current) == 0);
        QVERIFY(current.sa_handler == SIG_DFL);
    }
#else
    // WM_ENDSESSION ends the session now: the closing steps run before the
    // message is answered, once however many windows hear it.
    void endOfTheSessionArrivesBeforeTheAnswer() {
        TerminationWatch watch;
        QSignalSpy spy(&watch, &TerminationWatch::requested);
        QVERIFY(::PostThreadMessageW(::GetCurrentThreadId(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF));
        QVERIFY(::PostThreadMessageW(::GetCurrentThreadId(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        QCOMPARE(spy.front().front().toInt(), SIGTERM);
        QTest::qWait(100);
        QCOMPARE(spy.count(), 1);
    }

    // An ending that another program cancelled (wParam FALSE) is no request.
    void aCancelledEndIsNoRequest() {
        TerminationWatch watch;
        QSignalSpy spy(&watch, &TerminationWatch::requested);
        QVERIFY(::PostThreadMessageW(::GetCurrentThreadId(), WM_ENDSESSION, FALSE, 0));
        QTest::qWait(200);
        QCOMPARE(spy.count(), 0);
    }

    // Ctrl+Break in the program's console is handed to the event loop.
    void consoleBreakArrivesInTheEventLoop() {
        if (!::GetConsoleWindow() && !::AllocConsole()) {
            QSKIP("no console can be made for this process");
        }
        TerminationWatch watch;
        QSignalSpy spy(&watch, &TerminationWatch::requested);
        if (!::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) {
            QSKIP("this system sends no console events to the process");
        }
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.front().front().toInt(), SIGBREAK);
    }
#endif
};

QTEST_GUILESS_MAIN(TerminationWatchTest)
#include "test_termination_watch.moc"
