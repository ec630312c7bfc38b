/*
 * Holds an exclusive lock on a whole file through one Windows handle, kept in handle_ as a number,
 * where kNone means nothing is held. Both lock and tryLock give up what the object held before,
 * then go through openLocked: the first waits for another holder, the second answers at once.
 * unlock, which the destructor also runs, releases the range and closes the handle.
 */
#include "platform/file_lock.h"

#include <windows.h>

#include "platform/win32/system_text.h"

namespace kva::platform {

FileLock::~FileLock() {
    unlock();
}

namespace {

// Opens the lock file and locks it whole, waiting or not; the handle, or
// INVALID_HANDLE_VALUE with `heldElsewhere` set when not waiting and another
// holder has it.
HANDLE openLocked(const std::filesystem::path& path, bool wait, bool& heldElsewhere, std::string* error) {
    heldElsewhere = false;
    // Others may open the lock file too (they wait in LockFileEx, below).
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) *error = win32::systemErrorText(::GetLastError());
        return INVALID_HANDLE_VALUE;
    }
    // The zeroed structure starts the range at offset 0, and both length halves at MAXDWORD make
    // it cover a file of any size, even an empty one.
    OVERLAPPED whole{};
    const DWORD flags = wait ? LOCKFILE_EXCLUSIVE_LOCK : LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
    if (!::LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &whole)) {
        // Taken before CloseHandle, which may set an error code of its own.
        const DWORD err = ::GetLastError();
        ::CloseHandle(file);
        // A lock held elsewhere is an answer to tryLock, told by the flag alone; `error` is then
        // left as it was.
        heldElsewhere = !wait && (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING);
        if (error && !heldElsewhere) *error = win32::systemErrorText(err);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

}  // namespace

bool FileLock::lock(const std::filesystem::path& path, std::string* error) {
    unlock();
    bool heldElsewhere = false;
    HANDLE file = openLocked(path, true, heldElsewhere, error);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<long long>(file);
    return true;
}

bool FileLock::tryLock(const std::filesystem::path& path, bool& heldElsewhere, std::string* error) {
    unlock();
    HANDLE file = openLocked(path, false, heldElsewhere, error);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<long long>(file);
    return true;
}

void FileLock::unlock() {
    if (handle_ == kNone) {
        return;
    }
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    // Unlocking must name the same range that openLocked locked.
    OVERLAPPED whole{};
    ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    ::CloseHandle(file);
    handle_ = kNone;
}

}  // namespace kva::platform
