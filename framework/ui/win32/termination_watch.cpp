// The requests to end the program on Windows. A console program hears Ctrl+C,
// Ctrl+Break and the closing of its console, the log-off and the shutdown
// through a console control handler; a window program hears the end of the
// session as WM_QUERYENDSESSION (Qt's commitDataRequest) and WM_ENDSESSION.
// Each is handed to the window's event loop as `requested`, so the same
// closing steps run as for the signals of other systems.

#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QPointer>
#include <csignal>
#include <memory>

#include "framework/ui/termination_watch.h"

namespace kva::framework::ui {

namespace {

// Windows ends the process when the handler returns from a close, log-off or
// shutdown event, or after five seconds at the latest: the handler waits
// that long for the closing steps (the program's exit ends the wait sooner).
constexpr DWORD kClosingStepsWait = 4500;

QPointer<TerminationWatch> theWatch;
HANDLE watchGone = nullptr;

BOOL WINAPI onConsoleControl(DWORD event) {
    int number = 0;
    switch (event) {
        case CTRL_C_EVENT: number = SIGINT; break;
        case CTRL_BREAK_EVENT: number = SIGBREAK; break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: number = SIGTERM; break;
        default: return FALSE;
    }
    // This runs on a thread of its own: the request crosses to the watch's thread.
    TerminationWatch* watch = theWatch.data();
    if (!watch) {
        return FALSE;
    }
    QMetaObject::invokeMethod(
        watch, [watch, number] { emit watch->requested(number); }, Qt::QueuedConnection);
    if (number == SIGTERM && watchGone) {
        WaitForSingleObject(watchGone, kClosingStepsWait);
    }
    return TRUE;
}

// WM_ENDSESSION: the session ends now, whoever answered the question before.
// The closing steps run before the message is answered, as Windows may end
// the process right after it.
class EndSessionFilter : public QAbstractNativeEventFilter {
public:
    explicit EndSessionFilter(TerminationWatch* watch) : watch_(watch) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~EndSessionFilter() override {
        if (QCoreApplication::instance()) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
    }
    EndSessionFilter(const EndSessionFilter&) = delete;
    EndSessionFilter& operator=(const EndSessionFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG") {
            return false;
        }
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_ENDSESSION && msg->wParam && !ended_) {
            ended_ = true;
            emit watch_->requested(SIGTERM);
        }
        return false;  // Qt answers the message as usual
    }

private:
    TerminationWatch* watch_;
    bool ended_ = false;
};

std::unique_ptr<EndSessionFilter> endSessionFilter;

}  // namespace

TerminationWatch::TerminationWatch(QObject* parent) : QObject(parent) {
    theWatch = this;
    watchGone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
    if (QCoreApplication::instance()) {
        endSessionFilter = std::make_unique<EndSessionFilter>(this);
    }
}

TerminationWatch::~TerminationWatch() {
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
    endSessionFilter.reset();
    theWatch = nullptr;
    if (watchGone) {
        SetEvent(watchGone);
        CloseHandle(watchGone);
        watchGone = nullptr;
    }
}

void TerminationWatch::read() {}

}  // namespace kva::framework::ui
