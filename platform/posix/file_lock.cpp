#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kva::platform {

FileLock::~FileLock() {
    unlock();
}

namespace {

// Opens the lock file and locks it, waiting or not; the descriptor, or -1 with
// `heldElsewhere` set when not waiting and another holder has it.
int openLocked(const std::filesystem::path& path, bool wait, bool& heldElsewhere, std::string* error) {
    heldElsewhere = false;
    // Owner-only, and never through a link: the lock sits in the user's folder.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return -1;
    }
    int rc;
    do {
        rc = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        heldElsewhere = !wait && errno == EWOULDBLOCK;
        if (error && !heldElsewhere) *error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool FileLock::lock(const std::filesystem::path& path, std::string* error) {
    unlock();
    bool heldElsewhere = false;
    const int fd = openLocked(path, true, heldElsewhere, error);
    if (fd < 0) return false;
    handle_ = fd;
    return true;
}

bool FileLock::tryLock(const std::filesystem::path& path, bool& heldElsewhere, std::string* error) {
    unlock();
    const int fd = openLocked(path, false, heldElsewhere, error);
    if (fd < 0) return false;
    handle_ = fd;
    return true;
}

void FileLock::unlock() {
    if (handle_ != kNone) {
        ::close(static_cast<int>(handle_));  // releases the lock
        handle_ = kNone;
    }
}

}  // namespace kva::platform
