#include "framework/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace kva::framework {

namespace {

void setError(std::string* error, const char* text) {
    if (error) {
        *error = text;
    }
}

// The refusal of a name that another user holds, saying whose it is.
void setTakenError(std::string* error, const std::string& systemName, uid_t holder) {
    if (error) {
        *error = "Shared Memory Create File Mapping Error. 共用記憶體 " + systemName + " 已被其他使用者 (uid " +
                 std::to_string(holder) + ") 佔用";
    }
}

}  // namespace

SharedMemoryBlock::~SharedMemoryBlock() {
    release();
}

std::string SharedMemoryBlock::systemNameFor(const std::string& name, unsigned long user) {
    // POSIX names are one path component after the leading slash.
    std::string system = "/";
    for (char c : name) {
        system += (c == '/') ? '_' : c;
    }
    return system + "." + std::to_string(user);
}

namespace {

// Opens (or creates) the object of this user under `systemName`, owner-only;
// -1 when it cannot, with `takenBy` set when another user holds the name.
int openOwn(const std::string& systemName, bool exclusive, bool& created, uid_t& takenBy) {
    const mode_t ownerOnly = S_IRUSR | S_IWUSR;
    takenBy = ::geteuid();
    int fd = ::shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, ownerOnly);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST && !exclusive) {
        fd = ::shm_open(systemName.c_str(), O_RDWR, 0);
    }
    if (fd < 0) {
        // Refused although the name exists: another user made it first. Linux
        // shows the objects under /dev/shm, which tells whose it is.
        struct stat holder {};
        if (errno == EACCES && ::stat(("/dev/shm" + systemName).c_str(), &holder) == 0) {
            takenBy = holder.st_uid;
        }
        return -1;
    }
    // Another user's block is not ours to hold, whatever its permissions.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    if (st.st_uid != ::geteuid()) {
        takenBy = st.st_uid;
        ::close(fd);
        return -1;
    }
    if ((st.st_mode & 077) != 0) {
        ::fchmod(fd, ownerOnly);  // ours, but opened up by hand: owner-only again
    }
    return fd;
}

}  // namespace

bool SharedMemoryBlock::open(const std::string& name, std::size_t size, std::string* error) {
    release();
    notice_.clear();
    systemName_ = systemNameFor(name, ::geteuid());
    bool created = false;
    uid_t takenBy = ::geteuid();
    int fd = openOwn(systemName_, false, created, takenBy);
    if (fd < 0 && takenBy != ::geteuid()) {
        // Another user took this user's name first (to deny it): the block is
        // held under a name of this user's that no one can guess instead.
        std::random_device random;
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, ".%08x%08x", random(), random());
            uid_t other = ::geteuid();
            fd = openOwn(systemNameFor(name, ::geteuid()) + suffix, true, created, other);
            if (fd >= 0) {
                systemName_ = systemNameFor(name, ::geteuid()) + suffix;
            }
        }
        if (fd >= 0) {
            notice_ = "共用記憶體 " + systemNameFor(name, ::geteuid()) + " 已被其他使用者 (uid " +
                      std::to_string(takenBy) + ") 佔用,改用 " + systemName_;
        } else {
            setTakenError(error, systemNameFor(name, ::geteuid()), takenBy);
            return false;
        }
    }
    if (fd < 0) {
        setError(error, "Shared Memory Create File Mapping Error.");
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 ||
        (static_cast<std::size_t>(st.st_size) < size && ::ftruncate(fd, static_cast<off_t>(size)) != 0)) {
        ::close(fd);
        if (created) {
            ::shm_unlink(systemName_.c_str());
        }
        setError(error, "Shared Memory Create File Mapping Error.");
        return false;
    }
    void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        ::close(fd);
        if (created) {
            ::shm_unlink(systemName_.c_str());
        }
        setError(error, "File Mapping Map View Error");
        return false;
    }
    fd_ = fd;
    data_ = data;
    size_ = size;
    created_ = created;
    return true;
}

bool SharedMemoryBlock::release(std::string* error) {
    if (!data_) {
        return true;
    }
    bool ok = true;
    if (::munmap(data_, size_) != 0) {
        setError(error, "TFilemapping Unmapviewoffile error");
        ok = false;
    }
    if (::close(fd_) != 0 && ok) {
        setError(error, "TFileMapping close handle error");
        ok = false;
    }
    // A named section ends with its last holder; the creator removes the name
    // so that no stale object outlives the program.
    if (created_) {
        ::shm_unlink(systemName_.c_str());
    }
    data_ = nullptr;
    fd_ = -1;
    size_ = 0;
    created_ = false;
    return ok;
}

}  // namespace kva::framework
