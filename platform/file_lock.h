#pragma once
// An exclusive lock between processes, held on a lock file of its own.

#include <filesystem>
#include <string>

namespace kva::platform {

/// Holds an exclusive lock on a file (created when missing) until destroyed.
/// The system drops the lock when the process ends, so a holder that crashes
/// leaves no stale lock behind: flock on POSIX systems, LockFileEx on Windows.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// Waits for the lock; false with the system's reason in `error` (UTF-8)
    /// when the file cannot be opened or locked.
    bool lock(const std::filesystem::path& path, std::string* error = nullptr);
    /// Takes the lock only when no one holds it, without waiting: false with
    /// `heldElsewhere` set when another holder has it (another process, or
    /// another FileLock of this one), false with `error` when the file cannot
    /// be opened or locked.
    bool tryLock(const std::filesystem::path& path, bool& heldElsewhere, std::string* error = nullptr);
    bool locked() const { return handle_ != kNone; }
    void unlock();

private:
    static constexpr long long kNone = -1;
    long long handle_ = kNone;  ///< the descriptor or the Windows handle of the lock file
};

}  // namespace kva::platform
