#pragma once
// The requests to end the program that come as signals: SIGTERM (a log-out or
// a shutdown ends the user's programs so), SIGHUP (the terminal or session
// went away) and SIGINT. The handler only writes the signal's number to a
// pipe; the window hears it in its event loop and runs its closing steps
// there, where no question can be asked and nothing is lost.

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
