#include "framework/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

bool SharedMemoryBlock::open(const std::string& name, std::size_t size, std::string* error) {
    release();
    systemName_ = systemNameFor(name, ::geteuid());
    const mode_t ownerOnly = S_IRUSR | S_IWUSR;
    int fd = ::shm_open(systemName_.c_str(), O_RDWR | O_CREAT | O_EXCL, ownerOnly);
    bool created = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
        fd = ::shm_open(systemName_.c_str(), O_RDWR, 0);
    }
    if (fd < 0) {
        const int err = errno;
        setError(error, "Shared Memory Create File Mapping Error.");
        // Refused although the name exists: another user made it first. Linux
        // shows the objects under /dev/shm, which tells whose it is.
        struct stat holder {};
        if (err == EACCES && ::stat(("/dev/shm" + systemName_).c_str(), &holder) == 0 && holder.st_uid != ::geteuid()) {
            setTakenError(error, systemName_, holder.st_uid);
        }
        return false;
    }
    // Another user's block is not ours to hold, whatever its permissions.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        setError(error, "Shared Memory Create File Mapping Error.");
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        setTakenError(error, systemName_, st.st_uid);
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        ::fchmod(fd, ownerOnly);  // ours, but opened up by hand: owner-only again
    }
    if (static_cast<std::size_t>(st.st_size) < size && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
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
