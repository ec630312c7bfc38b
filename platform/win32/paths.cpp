// The Windows folders.
//
// The Windows directory is where the program's INI files have always been.
// A normal user may not write there. The earlier program, which Windows did not
// know as aware of that, had its writes quietly redirected into the user's
// VirtualStore (%LOCALAPPDATA%\VirtualStore\Windows), so that is where the
// applicants and settings it wrote live on those machines. This program
// declares itself aware (its manifest) and gets no redirection, so it goes
// there itself: when the Windows directory cannot be written, the folder is
// the VirtualStore's copy of it, created when missing. A folder that cannot be
// made is still returned, and reading or writing a file there then reports
// the failure as usual (nothing is dropped silently).

#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <system_error>

#include "platform/environment.h"
#include "platform/native_paths.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "platform/win32/system_text.h"

namespace kva::platform {

std::optional<std::string> environmentVariable(const char* name) {
    const std::wstring wide = win32::widen(name);
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD n = ::GetEnvironmentVariableW(wide.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            return std::nullopt;
        }
        if (n < value.size()) {
            value.resize(n);
            return win32::narrow(value);
        }
        value.resize(n);
    }
}

namespace {

std::filesystem::path knownFolder(const KNOWNFOLDERID& id) {
    PWSTR text = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &text))) {
        result = std::filesystem::path(text);
    }
    ::CoTaskMemFree(text);
    return result;
}

std::filesystem::path localAppData() {
    std::filesystem::path p = knownFolder(FOLDERID_LocalAppData);
    if (p.empty()) {
        if (std::optional<std::string> env = environmentVariable("LOCALAPPDATA")) {
            p = pathFromUtf8(*env);
        }
    }
    return p;
}

}  // namespace

namespace native {

std::filesystem::path windowsDirectory() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT n = ::GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    const std::filesystem::path windows =
        (n > 0 && n <= MAX_PATH) ? std::filesystem::path(buffer) : std::filesystem::path(L"C:\\Windows");
    if (isWritableDirectory(windows)) {
        return windows;
    }
    const std::filesystem::path store = localAppData() / L"VirtualStore" / windows.relative_path();
    std::error_code ec;
    std::filesystem::create_directories(store, ec);
    return store;
}

std::filesystem::path driveC() {
    if (std::optional<std::string> drive = environmentVariable("SystemDrive")) {
        return pathFromUtf8(*drive + "\\");
    }
    return std::filesystem::path(L"C:\\");
}

std::filesystem::path stateDirectory() {
    return localAppData() / L"kva";
}

}  // namespace native

std::filesystem::path fontsDirectory() {
    std::filesystem::path fonts = knownFolder(FOLDERID_Fonts);
    if (fonts.empty()) {
        wchar_t buffer[MAX_PATH + 1] = {};
        const UINT n = ::GetWindowsDirectoryW(buffer, MAX_PATH + 1);
        if (n > 0 && n <= MAX_PATH) {
            fonts = std::filesystem::path(buffer) / L"Fonts";
        }
    }
    return fonts;
}

// Asking for permissions tells nothing reliable on Windows (ACLs, the
// read-only attribute of folders means something else, redirection): the test
// creates a file there and lets the system remove it when it is closed.
bool isWritableDirectory(const std::filesystem::path& folder) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::wstring name = L".kva-write-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(::GetTickCount64()) + L"-" + std::to_wstring(attempt);
        HANDLE probe =
            ::CreateFileW((folder / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (probe != INVALID_HANDLE_VALUE) {
            ::CloseHandle(probe);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    return false;
}

}  // namespace kva::platform
