#pragma once
// Runs one of poppler's tools (pdftotext, pdffonts, pdfinfo) on a file the
// test made and returns what it printed (standard output and error). Under
// Wine the tools are the build machine's own: Wine starts a Unix program named
// by its path, and the file's name is handed over as Unix knows it.

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#endif

namespace kva::test {

#ifdef _WIN32
namespace detail {

inline std::wstring widen(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// Wine's name of a Windows path on the Unix side; empty outside Wine.
inline std::string unixName(const std::string& path) {
    using Convert = char*(CDECL*)(LPCWSTR);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return {};
    char* name = convert(widen(path).c_str());
    if (!name) return {};
    std::string out(name);
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// Wine starts a Unix program on its own, without handing it the pipes or
// waiting for it: the build machine's shell runs the tool into a file, renamed
// into place when the tool is done, and the test waits for that name.
inline std::string runUnderWine(const std::string& tool, const std::vector<std::string>& options,
                                const std::vector<std::string>& files) {
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    static int calls = 0;
    const std::wstring base = std::wstring(folder) + L"kva-host-tool-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++calls);
    const std::wstring part = base + L".part", done = base + L".out";
    auto narrow = [](const std::wstring& w) {
        const int n =
            WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
        return out;
    };
    std::string script = tool;
    for (const std::string& o : options) script += " " + o;
    for (const std::string& f : files) script += f == "-" ? " -" : " '" + unixName(f) + "'";
    const std::string unixDone = unixName(narrow(done));
    script += " >'" + unixDone + ".part' 2>&1; mv '" + unixDone + ".part' '" + unixDone + "'";
    std::wstring line = L"Z:\\bin\\sh -c \"" + widen(script) + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
        return {};
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // The tool ends in well under a second; a minute means it never started.
    for (int waited = 0; GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 20) {
        if (waited > 60000) return {};
        Sleep(20);
    }
    std::string out;
    HANDLE file = CreateFileW(done.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
        CloseHandle(file);
    }
    DeleteFileW(done.c_str());
    DeleteFileW(part.c_str());
    return out;
}

}  // namespace detail
#endif

/// The tool's output; `files` are paths ("-" stands for standard output), the
/// options go as they are.
inline std::string runHostTool(const std::string& tool, const std::vector<std::string>& options,
                               const std::vector<std::string>& files) {
#ifdef _WIN32
    if (!detail::unixName("C:\\").empty()) {
        return detail::runUnderWine(tool, options, files);
    }
    std::wstring line = detail::widen(tool);
    for (const std::string& o : options) line += L" " + detail::widen(o);
    for (const std::string& f : files) line += f == "-" ? L" -" : L" \"" + detail::widen(f) + L"\"";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {};
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = writeEnd;
    start.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
    CloseHandle(writeEnd);
    std::string out;
    if (started) {
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    return out;
#else
    std::string command = tool;
    for (const std::string& o : options) command += " " + o;
    for (const std::string& f : files) command += f == "-" ? " -" : " '" + f + "'";  // paths the tests made
    command += " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
#endif
}

}  // namespace kva::test
