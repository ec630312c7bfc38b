#pragma once
// Writing a whole file so that a failure never destroys the file it replaces.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kva::platform {

/// Writes `bytes` to a temporary file in the target's folder, flushes it to
/// disk and renames it over `path`. On any failure (no folder, no permission,
/// a full disk, a short write) the old file is left as it was, the temporary
/// file is removed and `error` gets a message (UTF-8) naming the file.
/// The old file's permission bits are kept.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

/// The bytes of a file made while it is written, so that a large file is never
/// held whole: called once with `write`, which writes the next piece and
/// returns false once writing failed (the content stops then). Returns false
/// when the bytes could not be made.
using FileContent = std::function<bool(const std::function<bool(std::string_view)>& write)>;

/// writeFileAtomically of bytes made piece by piece. A content that fails
/// fails the write as a short write does: the old file stays as it was.
bool writeFileAtomically(const std::filesystem::path& path, const FileContent& content, std::string* error = nullptr);

/// How long the final replace waits for another program that holds the target
/// open. On Windows an editor, a virus scanner or a sync client may keep the
/// file open for a moment, and the system refuses to replace it meanwhile
/// (sharing violation, access denied); the replace is tried again, a bounded
/// number of times. A read-only file is refused at once, without waiting.
/// POSIX systems replace an open file at once and never wait.
struct ReplaceRetry {
    int attempts = 20;                             ///< tries in all, the first included
    std::chrono::milliseconds pause{100};          ///< between two tries
    std::function<void(int failedTry)> onRefused;  ///< called after each refused try (tests)
};
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, const ReplaceRetry& retry,
                         std::string* error = nullptr);
/// How a file is written besides its bytes.
struct WriteOptions {
    /// The program's own file (applicant memory, action log): created
    /// readable and writable by its owner only, whatever the umask, and never
    /// written through a symbolic link that another user placed.
    bool privateFile = false;
    /// Set when the write succeeded but something of the replaced file could
    /// not be kept (its group, when the user may not give the new file that
    /// group): what the user should know, UTF-8.
    std::string* notice = nullptr;
};
/// writeFileAtomically with options. Besides the mode, the replaced file's
/// group is kept where the user may set it; otherwise the new file takes the
/// user's group without the group's permissions, and `notice` says so. A
/// file with further hard links is not replaced (that would split the links)
/// but refused with a message. A write that passes the file size limit fails
/// like any other (the signal the system sends for it is ignored).
/// Temporary files that a killed save left in the folder are removed.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, const WriteOptions& options,
                         std::string* error = nullptr);

/// Appends bytes to a file, creating it when missing (owner-only with
/// `privateFile`); opened without waiting, and only a regular file is
/// written. False when it cannot be written.
bool appendToFile(const std::filesystem::path& path, std::string_view bytes, bool privateFile);

/// Creates the folder and any missing parents, each readable, writable and
/// searchable by its owner only whatever the umask; folders that exist are left
/// as they are.
bool createPrivateFolders(const std::filesystem::path& folder, std::string* error = nullptr);

/// Why a file or folder this user keeps private cannot be trusted (UTF-8,
/// naming it): it belongs to another user, or others may read or change it.
/// Nothing when it is private to this user, or missing. A folder of this
/// user's that others may only read and search is made private on the way
/// (nobody else can have put anything in it). Windows keeps such files in the
/// user's profile, which its access lists already keep private: nothing there.
std::optional<std::string> privacyProblem(const std::filesystem::path& path);

/// Why a machine-wide file the program takes settings from cannot be trusted
/// (UTF-8, naming it): it belongs to neither the system's administrator nor
/// this user, or users other than its owner may change it. Nothing when it may
/// be used, or is missing; nothing on Windows (the registry and the program's
/// folder are the administrator's).
std::optional<std::string> sharedFileProblem(const std::filesystem::path& path);

/// The most readWholeFile takes unless told otherwise.
inline constexpr std::size_t kDefaultReadLimit = std::size_t{1} << 30;

/// Reads a whole regular file of at most `maxBytes` bytes; false with `error`
/// (UTF-8, naming the file) on failure. The file is opened without waiting,
/// so a FIFO or a device never blocks the caller: anything that is not a
/// regular file is refused, and so is a file larger than `maxBytes` (the
/// message states the limit), before its bytes are read.
bool readWholeFile(const std::filesystem::path& path, std::string& bytes, std::string* error = nullptr,
                   std::size_t maxBytes = kDefaultReadLimit);

/// The last `maxBytes` bytes of a regular file (the whole file when it is no
/// larger), opened as readWholeFile does; `whole` tells which. False with
/// `error` on failure.
bool readFileTail(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes, bool& whole,
                  std::string* error = nullptr);

/// "16 MiB", "1 GiB", "512 KiB", or bytes: a limit as messages state it.
std::string sizeText(std::size_t bytes);

}  // namespace kva::platform
