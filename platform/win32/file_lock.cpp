#include "platform/file_lock.h"

#include <windows.h>

#include "platform/win32/system_text.h"

namespace kva::platform {

FileLock::~FileLock() {
    unlock();
}

bool FileLock::lock(const std::filesystem::path& path, std::string* error) {
    unlock();
    // Others may open the lock file too (they wait in LockFileEx, below).
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) *error = win32::systemErrorText(::GetLastError());
        return false;
    }
    OVERLAPPED whole{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        const DWORD err = ::GetLastError();
        ::CloseHandle(file);
        if (error) *error = win32::systemErrorText(err);
        return false;
    }
    handle_ = reinterpret_cast<long long>(file);
    return true;
}

bool FileLock::tryLock(const std::filesystem::path& path, bool& heldElsewhere, std::string* error) {
    unlock();
    heldElsewhere = false;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) *error = win32::systemErrorText(::GetLastError());
        return false;
    }
    OVERLAPPED whole{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        const DWORD err = ::GetLastError();
        ::CloseHandle(file);
        heldElsewhere = err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING;
        if (error && !heldElsewhere) *error = win32::systemErrorText(err);
        return false;
    }
    handle_ = reinterpret_cast<long long>(file);
    return true;
}

void FileLock::unlock() {
    if (handle_ == kNone) {
        return;
    }
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    OVERLAPPED whole{};
    ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    ::CloseHandle(file);
    handle_ = kNone;
}

}  // namespace kva::platform
