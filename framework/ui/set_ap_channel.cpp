#include "framework/ui/set_ap_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>

#include "platform/paths.h"

namespace kva::framework::ui {

namespace {

bool peerIsSameUser(QLocalSocket* socket) {
#ifdef SO_PEERCRED
    ucred cred{};
    socklen_t len = sizeof cred;
    const int fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
        return false;
    }
    return cred.uid == ::geteuid();
#else
    Q_UNUSED(socket);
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
    QDir().mkpath(QFileInfo(folder).absolutePath());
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

SetApChannel::SetApChannel(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SetApChannel::accept);
}

SetApChannel::~SetApChannel() { server_.close(); }

bool SetApChannel::listen(const QString& folder, QString* error) {
    if (!prepareSetApFolder(folder, error)) {
        return false;
    }
    const QString path = folder + QStringLiteral("/WM_SETAP.%1").arg(QCoreApplication::applicationPid());
    QLocalServer::removeServer(path);  // a socket left by a crashed program of the same id
    if (!server_.listen(path)) {
        if (error) {
            *error = server_.errorString();
        }
        return false;
    }
    return true;
}

QString SetApChannel::socketPath() const { return server_.fullServerName(); }

void SetApChannel::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!peerIsSameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(32).trimmed();
                bool ok = false;
                const long value = line.toLong(&ok);
                if (ok) {
                    emit requested(value);
                }
            }
            // A peer that sends a long line without a break is not waited for.
            if (socket->bytesAvailable() > 32) {
                socket->abort();
            }
        });
    }
}

bool sendSetAp(const QString& socketPath, long value, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(QByteArray::number(static_cast<qlonglong>(value)) + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

}  // namespace kva::framework::ui
