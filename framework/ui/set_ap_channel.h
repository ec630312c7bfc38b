#pragma once
// The "WM_SETAP" message, with which another program ends, minimises,
// restores or re-lays-out the window. Here a local socket that only the same
// user can reach: it lives in a per-user folder of mode 0700 that must belong
// to this user, the socket itself is owner-only, and every peer's user id is
// checked before its request is read.
//
// A request is the first message parameter as decimal text, ended by a line
// break ("0\n" ends the program). Each running program listens on its own
// socket, "WM_SETAP.<process id>", in the folder; sockets left there by
// programs that are gone are removed when a program starts listening.
//
// Peers are bounded: a few at once, each with a short deadline for its line,
// so no number of idle connections can use up the window's descriptors, and
// running out of descriptors pauses listening instead of spinning.

#include <QObject>
#include <QString>
#include <cstddef>
#include <map>
#include <string>

class QSocketNotifier;
class QTimer;

namespace kva::framework::ui {

/// The folder of the sockets: $XDG_RUNTIME_DIR/kva, else the per-user state
/// folder's "run" folder.
QString setApFolder();

/// Creates the folder with mode 0700 when missing; false (with a reason) when
/// it exists but belongs to another user or others may enter it.
bool prepareSetApFolder(const QString& folder, QString* error = nullptr);

class SetApChannel : public QObject {
    Q_OBJECT
public:
    explicit SetApChannel(QObject* parent = nullptr);
    ~SetApChannel() override;

    /// Starts listening in `folder`; false with a reason when the folder is
    /// not safe or the socket cannot be made.
    bool listen(const QString& folder = setApFolder(), QString* error = nullptr);
    QString socketPath() const;

    /// At most this many peers are served at once; the rest wait to be accepted.
    static constexpr std::size_t kMaxPeers = 8;
    /// A peer that has not sent its line by then is closed.
    void setPeerDeadline(int milliseconds) { deadlineMs_ = milliseconds; }
    std::size_t peerCount() const { return peers_.size(); }
    /// How often accept() was called (a count for diagnosis: it stays small
    /// while descriptors are exhausted).
    long acceptCalls() const { return acceptCalls_; }

signals:
    /// A request from a program of the same user.
    void requested(long value);

private:
    void accept();
    void read(int fd);
    void drop(int fd);
    void updateListening();

    int listener_ = -1;
    std::string path_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* resume_ = nullptr;  ///< listening again after running out of descriptors
    int deadlineMs_ = 2000;
    long acceptCalls_ = 0;
    struct Peer {
        QSocketNotifier* notifier;
        QTimer* deadline;
        std::string pending;
    };
    std::map<int, Peer> peers_;
};

/// Sends one request to a listening program; false when it cannot be reached.
bool sendSetAp(const QString& socketPath, long value, int timeoutMs = 2000);

}  // namespace kva::framework::ui
