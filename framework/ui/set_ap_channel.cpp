#include "framework/ui/set_ap_channel.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "framework/ui/qt_paths.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"

namespace kva::framework::ui {

namespace {

// A request line is a number: a few characters. A peer that sends more
// without a line break is not listened to.
constexpr std::size_t kMaxPending = 32;
// How long listening pauses when the program is out of descriptors.
constexpr int kResumeMs = 250;

// Fails when the path and its closing zero do not fit: with the 108 bytes Linux has, 107 are
// usable. A cut path would name a different socket.
bool socketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The kernel supplies the peer's user id, so the peer cannot choose it. A failed query counts as a
// refusal.
bool peerIsSameUser(int fd) {
#ifdef SO_PEERCRED
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
        return false;
    }
    return cred.uid == ::geteuid();
#else
    (void)fd;
    return true;  // the folder's permissions alone keep others out
#endif
}

}  // namespace

QString setApFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        return QString::fromLocal8Bit(runtime) + QStringLiteral("/kva");
    }
    return QString::fromStdString((platform::stateDirectory() / "run").string());
}

bool prepareSetApFolder(const QString& folder, QString* error) {
    const QByteArray path = QFile::encodeName(folder);
    // The folders above are the user's own too (the state folder, when there is no runtime folder).
    platform::createPrivateFolders(pathFromQString(QFileInfo(folder).absolutePath()));
    if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        if (error) {
            *error = QStringLiteral("cannot create %1").arg(folder);
        }
        return false;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        if (error) {
            *error = QStringLiteral("%1 is not a private folder of this user").arg(folder);
        }
        return false;
    }
    return true;
}

namespace {

// Removes the sockets of programs that are gone: "WM_SETAP.<pid>" of this
// user whose process no longer runs.
void removeStaleSockets(const QString& folder) {
    const QDir dir(folder);
    const QString own = QStringLiteral("WM_SETAP.%1").arg(QCoreApplication::applicationPid());
    // QDir lists sockets only when QDir::System is given.
    for (const QString& name : dir.entryList({QStringLiteral("WM_SETAP.*")}, QDir::System | QDir::Files)) {
        bool ok = false;
        // The prefix is 9 characters long, so "WM_SETAP.4321" yields 4321. Zero and negative
        // numbers are skipped because kill would take them for process groups.
        const long pid = name.mid(9).toLong(&ok);
        if (!ok || pid <= 0 || name == own) {
            continue;
        }
        // Signal 0 delivers nothing and only tests whether the process exists.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
            continue;  // still running (or not ours to ask about)
        }
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid()) {
            ::unlink(path.constData());
        }
    }
}

}  // namespace

SetApChannel::SetApChannel(QObject* parent) : QObject(parent) {}

SetApChannel::~SetApChannel() {
    // drop erases the entry it is given, so the loop takes the first one afresh each time instead
    // of holding an iterator.
    while (!peers_.empty()) {
        drop(peers_.begin()->first);
    }
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(path_.c_str());
    }
}

// Succeeds at most once per object. The members are set only after every system call has worked,
// so a failed call can be repeated.
bool SetApChannel::listen(const QString& folder, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (listener_ >= 0) {
        return fail(QStringLiteral("already listening"));
    }
    if (!prepareSetApFolder(folder, error)) {
        return false;
    }
    removeStaleSockets(folder);
    const std::string path =
        QFile::encodeName(folder + QStringLiteral("/WM_SETAP.%1").arg(QCoreApplication::applicationPid()))
            .toStdString();
    sockaddr_un address{};
    if (!socketAddress(path, address)) {
        return fail(QStringLiteral("socket path too long"));
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ::unlink(path.c_str());  // a socket left by a crashed program of the same id
    // The mode is narrowed before listen, and until listen no peer can connect.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 4) != 0) {
        // Read errno now, as close and unlink may overwrite it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        ::unlink(path.c_str());
        return fail(why);
    }
    listener_ = fd;
    path_ = path;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SetApChannel::accept);
    resume_ = new QTimer(this);
    resume_->setSingleShot(true);
    resume_->setInterval(kResumeMs);
    // A single-shot timer is already inactive when it fires, so updateListening then finds it
    // stopped and can enable the notifier.
    connect(resume_, &QTimer::timeout, this, &SetApChannel::updateListening);
    return true;
}

// The notifier keeps firing while a connection waits, so leaving it on with no free place, or
// during the pause, would spin the event loop.
void SetApChannel::updateListening() {
    if (notifier_) {
        notifier_->setEnabled(peers_.size() < kMaxPeers && !resume_->isActive());
    }
}

QString SetApChannel::socketPath() const {
    return QFile::decodeName(QByteArray::fromStdString(path_));
}

void SetApChannel::accept() {
    // Takes all waiting connections in one go until the non-blocking accept finds none or the
    // places are full; the rest wait in the kernel's queue.
    while (peers_.size() < kMaxPeers) {
        ++acceptCalls_;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors or memory: the waiting peer stays waiting,
                // and listening pauses a moment instead of trying again at once.
                resume_->start();
            }
            break;
        }
        if (!peerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* n = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(n, &QSocketNotifier::activated, this, [this, fd] { read(fd); });
        auto* deadline = new QTimer(this);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, fd] { drop(fd); });
        // Runs from the accept and is not restarted by read, so sending slowly does not buy a peer
        // more time.
        deadline->start(deadlineMs_);
        peers_[fd] = Peer{n, deadline, {}};
    }
    updateListening();
}

void SetApChannel::read(int fd) {
    auto it = peers_.find(fd);
    if (it == peers_.end()) {
        return;
    }
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    // Zero means the peer closed its end; an unfinished line is discarded.
    if (n <= 0) {
        drop(fd);
        return;
    }
    // A line may arrive in pieces: "12" and then "3\n" give 123.
    it->second.pending.append(buffer, static_cast<std::size_t>(n));
    std::string& pending = it->second.pending;
    if (const std::size_t end = pending.find('\n'); end != std::string::npos) {
        // One line per peer: it is closed before the request is acted on.
        const QByteArray line = QByteArray::fromStdString(pending.substr(0, end)).trimmed();
        // This destroys the buffer that pending refers to, which is why the line was copied out
        // first.
        drop(fd);
        bool ok = false;
        const long value = line.toLong(&ok);
        if (ok) {
            emit requested(value);
        }
        return;
    }
    if (pending.size() > kMaxPending) {
        drop(fd);
    }
}

void SetApChannel::drop(int fd) {
    auto it = peers_.find(fd);
    if (it == peers_.end()) {
        return;
    }
    // The kernel may give the same descriptor number to the next peer, so the old notifier and
    // timer are silenced before the close. They are deleted later because drop can be running
    // inside a signal from one of them.
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    it->second.deadline->stop();
    it->second.deadline->deleteLater();
    ::close(fd);
    peers_.erase(it);
    updateListening();
}

// True means the whole line was handed to the socket, not that the receiver accepted or acted on
// it.
bool sendSetAp(const QString& socketPath, long value, int timeoutMs) {
    sockaddr_un address{};
    if (!socketAddress(QFile::encodeName(socketPath).toStdString(), address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000. A timeout of 0
    // means no limit.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (ok) {
        const std::string line = std::to_string(value) + "\n";
        ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
    ::close(fd);
    return ok;
}

}  // namespace kva::framework::ui
