#pragma once
// The requests to end the program from outside. Elsewhere than on Windows
// they come as signals (framework/ui/posix): SIGTERM (a log-out or a shutdown
// ends the user's programs so), SIGHUP (the terminal or session went away) and
// SIGINT; the handler only writes the signal's number to a pipe. On Windows
// (framework/ui/win32) they are the console's events (Ctrl+C, Ctrl+Break, its
// closing, the log-off, the shutdown) and WM_ENDSESSION. Either way the window
// hears them in its event loop and runs its closing steps there, where no
// question can be asked and nothing is lost.

#include <QObject>

class QSocketNotifier;

namespace kva::framework::ui {

class TerminationWatch : public QObject {
    Q_OBJECT
public:
    /// Installs the handlers; one watch per program.
    explicit TerminationWatch(QObject* parent = nullptr);
    /// Puts the default handlers back.
    ~TerminationWatch() override;

signals:
    /// A signal asked the program to end (its number).
    void requested(int signalNumber);

private:
    void read();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kva::framework::ui
