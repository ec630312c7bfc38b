/*
 * Reads and writes string values under HKEY_LOCAL_MACHINE\SOFTWARE, converting between the
 * registry's UTF-16 and Big5String. Both directions build the key path with subKey and open it in
 * the same view, so a value stored here is found again by the reader.
 */
#include "platform/registry.h"

#include <windows.h>

#include "platform/win32/system_text.h"

namespace kva::platform {

namespace {

// The values live in the registry's 32-bit view, where the framework's
// earlier 32-bit programs keep them, so that this build and they share one
// value.
constexpr REGSAM kView = KEY_WOW64_32KEY;

std::wstring subKey(std::string_view key) {
    return L"SOFTWARE\\" + win32::widen(key);
}

}  // namespace

bool hasRegistry() {
    return true;
}

std::optional<Big5String> machineRegistryValue(std::string_view key, std::string_view name) {
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey(key).c_str(), 0, KEY_QUERY_VALUE | kView, &handle) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    const std::wstring valueName = win32::widen(name);
    DWORD type = 0;
    DWORD bytes = 0;
    std::optional<Big5String> result;
    // This first call asks only for the type and the size in bytes. REG_EXPAND_SZ text is returned
    // as stored, with its %NAME% parts not expanded.
    if (::RegQueryValueExW(handle, valueName.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // One unit more than reported. For "abc" stored with its terminator, bytes is 8 and the
        // buffer holds 5 units; the second call returns 8, which leaves 4, and the loop strips the
        // zero. Values may also be stored without a terminator, so the count of zeros is not
        // assumed.
        std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        if (::RegQueryValueExW(handle, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                               &size) == ERROR_SUCCESS) {
            text.resize(size / sizeof(wchar_t));
            while (!text.empty() && text.back() == L'\0') {
                text.pop_back();
            }
            result = big5::fromUtf16(std::u16string(text.begin(), text.end()));
        }
    }
    ::RegCloseKey(handle);
    return result;
}

bool setMachineRegistryValue(std::string_view key, std::string_view name, const Big5String& value, std::string* error) {
    HKEY handle = nullptr;
    LONG rc = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_SET_VALUE | kView, nullptr, &handle, nullptr);
    if (rc == ERROR_SUCCESS) {
        const std::u16string text16 = big5::toUtf16(value);
        const std::wstring text(text16.begin(), text16.end());
        // The size is in bytes and includes the terminating zero: three characters make 8.
        rc =
            ::RegSetValueExW(handle, win32::widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(handle);
    }
    if (rc != ERROR_SUCCESS) {
        // Registry functions return their error code directly, so rc is used here, not
        // GetLastError. It covers both a key that could not be opened and a value that could not
        // be set.
        if (error) *error = win32::systemErrorText(static_cast<unsigned long>(rc));
        return false;
    }
    return true;
}

}  // namespace kva::platform
