#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/path_text.h"

namespace kva::platform {

namespace {

std::string describe(const std::filesystem::path& path, const char* what, int err) {
    return std::string(what) + " " + pathToUtf8(path) + ": " + std::strerror(err);
}

// The temporary file is named after the target so that a leftover one can be
// recognised: "." + name + ".tmp" + up to six digits. A name close to the
// longest a folder takes is shortened (at a UTF-8 character boundary) so the
// temporary name still fits.
std::string temporaryStem(const std::filesystem::path& path) {
    constexpr std::size_t kDecoration = 1 + 4 + 6;
    std::string name = path.filename().string();
    if (name.size() + kDecoration > NAME_MAX) {
        std::size_t cut = NAME_MAX - kDecoration;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    return "." + name + ".tmp";
}

}  // namespace

// A POSIX rename replaces a file that others hold open, so `retry` is not needed.
bool writeFileAtomically(const std::filesystem::path& requested, std::string_view bytes, const ReplaceRetry&,
                         std::string* error) {
    // Saving through a symbolic link writes the file it points to, and the link stays.
    std::filesystem::path path = requested;
    std::error_code linkError;
    if (std::filesystem::is_symlink(requested, linkError)) {
        const std::filesystem::path target = std::filesystem::weakly_canonical(requested, linkError);
        if (!linkError) {
            path = target;
        }
    }
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Keep the mode of the file being replaced; a new file gets the usual 0666 & ~umask.
    mode_t mode = 0666;
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    if (replacing) {
        if (S_ISDIR(old.st_mode)) {
            if (error) *error = describe(path, "無法寫入檔案", EISDIR);
            return false;
        }
        mode = old.st_mode & 07777;
        // A read-only file stays protected: replacing it would bypass what its
        // owner asked for.
        if (::access(path.c_str(), W_OK) != 0) {
            if (error) *error = describe(path, "無法寫入檔案", errno);
            return false;
        }
    }

    std::random_device rd;
    const std::string stem = temporaryStem(path);
    std::string tempName;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tempName = (dir / (stem + std::to_string(rd() % 1000000))).string();
        fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : mode);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        if (error) *error = describe(path, "無法建立檔案", errno);
        return false;
    }
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tempName.c_str());
        if (error) *error = describe(path, "無法寫入檔案", err);
        return false;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) {
            return fail(ENOSPC);
        }
        done += static_cast<std::size_t>(n);
    }
    if (replacing && ::fchmod(fd, mode) != 0) {
        return fail(errno);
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
