#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/path_text.h"

namespace kva::platform {

namespace {

std::string describe(const std::filesystem::path& path, const char* what, int err) {
    return std::string(what) + " " + pathToUtf8(path) + ": " + std::strerror(err);
}

// The temporary file is named after the target and its writer so that a
// leftover one can be recognised and, once its writer is gone, removed:
// "." + name + ".tmp" + process id + "-" + six digits. A name close to the
// longest a folder takes is shortened (at a UTF-8 character boundary) so the
// temporary name still fits.
std::string temporaryStem(const std::filesystem::path& path) {
    constexpr std::size_t kDecoration = 1 + 4 + 10 + 1 + 6;
    std::string name = path.filename().string();
    if (name.size() + kDecoration > NAME_MAX) {
        std::size_t cut = NAME_MAX - kDecoration;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    return "." + name + ".tmp" + std::to_string(::getpid()) + "-";
}

// The writer's process id of a temporary file name, or 0 when the name is not one.
pid_t temporaryOwner(const std::string& name) {
    if (name.size() < 1 + 4 + 1 + 1 + 6 || name[0] != '.') return 0;
    const std::size_t dash = name.size() - 7;
    if (name[dash] != '-') return 0;
    for (std::size_t i = dash + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
    }
    std::size_t digits = dash;
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    if (digits == dash || dash - digits > 10 || digits < 4 || name.compare(digits - 4, 4, ".tmp") != 0) return 0;
    const long long pid = std::stoll(name.substr(digits, dash - digits));
    return (pid > 0 && pid <= INT_MAX) ? static_cast<pid_t>(pid) : 0;
}

// A temporary file younger than this is never taken for a leftover: its
// writer may have made it an instant ago and not yet locked it.
constexpr time_t kStaleAfterSeconds = 10 * 60;

// Removes the temporary files of this user in `dir` whose writer is gone (a
// save that was killed); those of running processes stay. The process id in
// the name is not enough (a writer in another PID namespace has an id this
// one cannot see): a writer holds a lock on its temporary file while it
// writes, and a file is removed only when it is old, its writer's id is not
// running here and no one holds its lock.
void removeStaleTemporaries(const std::filesystem::path& dir) {
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    const int dfd = ::dirfd(folder);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        const pid_t owner = temporaryOwner(name);
        if (owner == 0 || owner == ::getpid()) continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;  // still running (or not ours to ask)
        struct stat st {};
        if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || now - st.st_mtime < kStaleAfterSeconds) {
            continue;
        }
        const int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(dfd, name.c_str(), 0);
        }
        ::close(fd);
    }
    ::closedir(folder);
}

// Whether a symbolic link may be followed: placed by this user, or by the
// owner of the folder that holds it (the rule the kernel applies in shared
// folders).
bool linkIsTrusted(const std::filesystem::path& link) {
    struct stat st {};
    if (::lstat(link.c_str(), &st) != 0) return false;
    if (st.st_uid == ::geteuid()) return true;
    const std::filesystem::path dir = link.has_parent_path() ? link.parent_path() : std::filesystem::path(".");
    struct stat folder {};
    return ::stat(dir.c_str(), &folder) == 0 && folder.st_uid == st.st_uid;
}

// A write past the file size limit raises a signal that ends the process;
// ignored, the write fails with EFBIG and is reported like any other.
void ignoreFileSizeSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        ::signal(SIGXFSZ, SIG_IGN);
    }
}

}  // namespace

namespace {
bool writeContent(const std::filesystem::path& requested, const FileContent& content, const WriteOptions& options,
                  std::string* error);
}  // namespace

// A POSIX rename replaces a file that others hold open, so `retry` is not needed.
bool writeFileAtomically(const std::filesystem::path& requested, std::string_view bytes, const ReplaceRetry&,
                         std::string* error) {
    return writeFileAtomically(requested, bytes, WriteOptions{}, error);
}

bool writeFileAtomically(const std::filesystem::path& requested, std::string_view bytes, const WriteOptions& options,
                         std::string* error) {
    return writeContent(
        requested, [bytes](const std::function<bool(std::string_view)>& write) { return write(bytes); }, options,
        error);
}

bool writeFileAtomically(const std::filesystem::path& path, const FileContent& content, std::string* error) {
    return writeContent(path, content, WriteOptions{}, error);
}

namespace {

bool writeContent(const std::filesystem::path& requested, const FileContent& content, const WriteOptions& options,
                  std::string* error) {
    ignoreFileSizeSignal();
    // Saving through a symbolic link writes the file it points to, and the link
    // stays -- unless another user placed the link.
    std::filesystem::path path = requested;
    std::error_code linkError;
    if (std::filesystem::is_symlink(requested, linkError)) {
        if (!linkIsTrusted(requested)) {
            if (error) *error = "無法寫入檔案 " + pathToUtf8(requested) + ": 這是其他使用者建立的連結";
            return false;
        }
        const std::filesystem::path target = std::filesystem::weakly_canonical(requested, linkError);
        if (!linkError) {
            path = target;
        }
    }
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Keep the mode of the file being replaced; a new file gets the usual 0666 & ~umask.
    mode_t mode = options.privateFile ? 0600 : 0666;
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    if (replacing) {
        if (S_ISDIR(old.st_mode)) {
            if (error) *error = describe(path, "無法寫入檔案", EISDIR);
            return false;
        }
        // A FIFO, a device or a socket would be replaced by a regular file.
        if (!S_ISREG(old.st_mode)) {
            if (error) *error = "無法寫入檔案 " + pathToUtf8(path) + ": 不是一般檔案";
            return false;
        }
        // A private file is the owner's alone, whatever mode it was given since.
        mode = options.privateFile ? 0600 : old.st_mode & 07777;
        // A read-only file stays protected: replacing it would bypass what its
        // owner asked for.
        if (::access(path.c_str(), W_OK) != 0) {
            if (error) *error = describe(path, "無法寫入檔案", errno);
            return false;
        }
        // Replacing one name of a file with several would leave the others
        // with the old content: the user saves under another name instead.
        if (S_ISREG(old.st_mode) && old.st_nlink > 1) {
            if (error) {
                *error = "無法寫入檔案 " + pathToUtf8(path) + ": 檔案另有硬連結 (" + std::to_string(old.st_nlink) +
                         " 個名稱),取代會使其他名稱留在舊內容;請另存新檔";
            }
            return false;
        }
    }
    removeStaleTemporaries(dir);

    std::random_device rd;
    const std::string stem = temporaryStem(path);
    std::string tempName;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tempName = (dir / (stem + std::to_string(100000 + rd() % 900000))).string();
        fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    replacing || options.privateFile ? 0600 : mode);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        if (error) *error = describe(path, "無法建立檔案", errno);
        return false;
    }
    // Held while the file is written: no other writer takes it for a leftover.
    ::flock(fd, LOCK_EX | LOCK_NB);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tempName.c_str());
        if (error) *error = describe(path, "無法寫入檔案", err);
        return false;
    };
    int writeError = 0;
    auto write = [&](std::string_view bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                writeError = errno;
                return false;
            }
            if (n == 0) {
                writeError = ENOSPC;
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    if (!content(write) || writeError != 0) {
        return fail(writeError != 0 ? writeError : EIO);
    }
    if (replacing) {
        struct stat made {};
        if (::fstat(fd, &made) == 0 && made.st_gid != old.st_gid &&
            ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // The group's permissions were meant for that group, not for ours.
            mode &= static_cast<mode_t>(~S_IRWXG);
            if (options.notice) {
                *options.notice = "檔案 " + pathToUtf8(path) + " 原屬群組 " + std::to_string(old.st_gid) +
                                  ",您無權保留該群組;新檔案屬於群組 " + std::to_string(made.st_gid) + ",已取消群組權限";
            }
        }
        if (::fchmod(fd, mode) != 0) {
            return fail(errno);
        }
    } else if (options.privateFile && ::fchmod(fd, 0600) != 0) {
        return fail(errno);  // exactly owner read and write, whatever the umask took away
    }
    if (::fsync(fd) != 0) {
        return fail(errno);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tempName.c_str());
        if (error) *error = describe(path, "無法寫入檔案", err);
        return false;
    }
    if (::rename(tempName.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tempName.c_str());
        if (error) *error = describe(path, "無法寫入檔案", err);
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace

bool appendToFile(const std::filesystem::path& path, std::string_view bytes, bool privateFile) {
    ignoreFileSizeSignal();
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec) && (privateFile && !linkIsTrusted(path))) {
        return false;
    }
    int fd = -1;
    bool created = false;
    if (privateFile) {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        created = fd >= 0;
    }
    if (fd < 0) {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                    privateFile ? 0600 : 0666);
    }
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && created) {
        ok = ::fchmod(fd, 0600) == 0;  // whatever the umask took away
    }
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

bool createPrivateFolders(const std::filesystem::path& folder, std::string* error) {
    std::filesystem::path at;
    for (const std::filesystem::path& part : folder) {
        at /= part;
        if (::mkdir(at.c_str(), 0700) == 0) {
            ::chmod(at.c_str(), 0700);  // the umask may have taken the owner's own bits
        } else if (errno != EEXIST) {
            if (error) *error = describe(at, "無法建立資料夾", errno);
            return false;
        }
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = describe(folder, "無法建立資料夾", ENOTDIR);
        return false;
    }
    return true;
}

std::optional<std::string> privacyProblem(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    const std::string name = pathToUtf8(path);
    if (st.st_uid != ::geteuid()) {
        return name + " 屬於其他使用者 (uid " + std::to_string(st.st_uid) + ")，不予使用";
    }
    if (S_ISLNK(st.st_mode)) {
        return name + " 是符號連結，不予使用";
    }
    const mode_t open = st.st_mode & (S_IRWXG | S_IRWXO);
    if (open == 0) {
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode) && (open & (S_IWGRP | S_IWOTH)) == 0 && ::chmod(path.c_str(), 0700) == 0) {
        return std::nullopt;
    }
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return name + " 的權限 (" + mode + ") 讓其他使用者也能存取，不予使用；請改為只有您能存取 (chmod go-rwx)";
}

std::optional<std::string> sharedFileProblem(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    const std::string name = pathToUtf8(path);
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
        return name + " 屬於其他使用者 (uid " + std::to_string(st.st_uid) + ")，不予使用";
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return name + " 可被其他使用者修改，不予使用";
    }
    return std::nullopt;
}

bool readWholeFile(const std::filesystem::path& path, std::string& bytes, std::string* error, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = describe(path, "無法開啟檔案", errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        if (error) *error = describe(path, "無法開啟檔案", err);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) {
            *error = S_ISDIR(st.st_mode) ? describe(path, "無法開啟檔案", EISDIR)
                                         : "無法開啟檔案 " + pathToUtf8(path) + ": 不是一般檔案";
        }
        return false;
    }
    auto tooLarge = [&] {
        ::close(fd);
        if (error) *error = "無法讀取檔案 " + pathToUtf8(path) + ": 檔案大於 " + sizeText(maxBytes);
        return false;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        return tooLarge();
    }
    // The size is only a hint (the file may grow or shrink while it is read);
    // never more than the limit is taken in.
    std::string out(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    char buf[65536];
    for (;;) {
        const bool inPlace = done < out.size();
        const ssize_t n = inPlace ? ::read(fd, out.data() + done, out.size() - done) : ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            if (error) *error = describe(path, "無法讀取檔案", err);
            return false;
        }
        if (n == 0) break;
        const auto got = static_cast<std::size_t>(n);
        if (done + got > maxBytes) {
            return tooLarge();
        }
        if (!inPlace) {
            out.append(buf, got);
        }
        done += got;
    }
    out.resize(done);
    ::close(fd);
    bytes = std::move(out);
    return true;
}

bool readFileTail(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes, bool& whole,
                  std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = describe(path, "無法開啟檔案", errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = "無法開啟檔案 " + path.string() + ": 不是一般檔案";
        return false;
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    whole = size <= maxBytes;
    const std::size_t want = whole ? static_cast<std::size_t>(size) : maxBytes;
    const auto from = static_cast<off_t>(size - want);
    std::string out(want, '\0');
    std::size_t done = 0;
    while (done < want) {
        const ssize_t n = ::pread(fd, out.data() + done, want - done, from + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            if (error) *error = describe(path, "無法讀取檔案", err);
            return false;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(done);
    bytes = std::move(out);
    return true;
}

}  // namespace kva::platform
