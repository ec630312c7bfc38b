// The WM_SETAP channel against peers that connect and never speak: the
// program keeps its descriptors and its requests, and running out of
// descriptors pauses listening instead of spinning on it.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "framework/ui/set_ap_channel.h"

using kva::framework::ui::SetApChannel;

namespace {

int openDescriptors() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

// A child process that connects `count` times to `socket` without sending a
// byte and holds the connections until it is killed. It reports the number
// that connected on its pipe.
struct IdlePeers {
    pid_t pid = -1;
    int report = -1;

    IdlePeers(const QString& socket, int count) {
        int ends[2];
        if (::pipe(ends) != 0) {
            return;
        }
        const QByteArray path = QFile::encodeName(socket);
        pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
            int connected = 0;
            for (int i = 0; i < count; ++i) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                    ++connected;
                }
            }
            [[maybe_unused]] const ssize_t n = ::write(ends[1], &connected, sizeof connected);
            for (;;) {
                ::pause();
            }
        }
        ::close(ends[1]);
        report = ends[0];
        ::fcntl(report, F_SETFL, O_NONBLOCK);
    }
    ~IdlePeers() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (report >= 0) {
            ::close(report);
        }
    }
    /// The number connected, once the child is done connecting (the event loop runs meanwhile).
    int connected() const {
        int n = -1;
        (void)QTest::qWaitFor([&] { return ::read(report, &n, sizeof n) == sizeof n; }, 20000);
        return n;
    }
};

}  // namespace

class SetApChannelTest : public QObject {
    Q_OBJECT

private slots:
    void manyIdlePeersLeaveTheChannelAndTheProgramWorking() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("run"));
        SetApChannel channel;
        channel.setPeerDeadline(100);
        QVERIFY(channel.listen(folder));
        QSignalSpy requests(&channel, &SetApChannel::requested);
        const int before = openDescriptors();

        IdlePeers peers(channel.socketPath(), 1100);
        QVERIFY(peers.connected() >= 0);
        QTest::qWait(50);
        // Never more than a few of them at once hold a descriptor here.
        QVERIFY(channel.peerCount() <= SetApChannel::kMaxPeers);
        QVERIFY2(openDescriptors() <= before + static_cast<int>(SetApChannel::kMaxPeers) + 8,
                 qPrintable(QString::number(openDescriptors())));
        // The program can still open files and pipes.
        int spare[2];
        QCOMPARE(::pipe(spare), 0);
        ::close(spare[0]);
        ::close(spare[1]);
        // The idle ones run out of time; a real request then gets through.
        QTRY_COMPARE_WITH_TIMEOUT(channel.peerCount(), std::size_t(0), 10000);
        QVERIFY(kva::framework::ui::sendSetAp(channel.socketPath(), 4));
        QTRY_COMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).at(0).toLongLong(), 4);
    }

    void runningOutOfDescriptorsPausesListening() {
        QTemporaryDir dir;
        SetApChannel channel;
        channel.setPeerDeadline(100);
        QVERIFY(channel.listen(dir.filePath(QStringLiteral("run"))));
        QSignalSpy requests(&channel, &SetApChannel::requested);
        rlimit saved{};
        ::getrlimit(RLIMIT_NOFILE, &saved);
        {
            IdlePeers peers(channel.socketPath(), 3);
            // No descriptor left for an accepted peer: the limit is the lowest free one.
            const int lowestFree = ::dup(0);
            ::close(lowestFree);
            rlimit tight = saved;
            tight.rlim_cur = static_cast<rlim_t>(lowestFree);
            QCOMPARE(::setrlimit(RLIMIT_NOFILE, &tight), 0);
            const int probe = ::dup(0);
            const bool full = probe < 0;
            if (!full) {
                ::close(probe);
            }
            QTest::qWait(400);
            const long calls = channel.acceptCalls();
            ::setrlimit(RLIMIT_NOFILE, &saved);
            QVERIFY(full);
            // A spin would have called accept() thousands of times by now.
            QVERIFY2(calls < 20, qPrintable(QString::number(calls)));
        }
        // With descriptors back, requests are heard again.
        QTRY_COMPARE_WITH_TIMEOUT(channel.peerCount(), std::size_t(0), 5000);
        QVERIFY(kva::framework::ui::sendSetAp(channel.socketPath(), 1));
        QTRY_COMPARE(requests.size(), 1);
    }

    void socketsOfProgramsThatAreGoneAreRemoved() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("run"));
        QVERIFY(kva::framework::ui::prepareSetApFolder(folder));
        // A socket left by a program that was killed: bound, then its process gone.
        const pid_t child = ::fork();
        if (child == 0) {
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
        const QString stale = folder + QStringLiteral("/WM_SETAP.%1").arg(child);
        const QString alive = folder + QStringLiteral("/WM_SETAP.%1").arg(::getppid());
        for (const QString& path : {stale, alive}) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray p = QFile::encodeName(path);
            std::memcpy(address.sun_path, p.constData(), static_cast<std::size_t>(p.size()) + 1);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        }
        SetApChannel channel;
        QVERIFY(channel.listen(folder));
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(alive));  // its program still runs
        QVERIFY(QFileInfo::exists(channel.socketPath()));
    }
};

QTEST_GUILESS_MAIN(SetApChannelTest)
#include "test_set_ap_channel.moc"
