/*
 * Finds the running program's file, starts another program and waits for its end, and ends the
 * current process at once. Windows hands a new process a single command line, so runProgram joins
 * the arguments into one, with appendQuoted keeping each whole for the parser on the other side.
 * Failures come back as text, in `error` or in the ProgramEnd.
 */
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/program.h"
#include "platform/win32/system_text.h"

namespace kva::platform {

namespace {

// One argument as the C runtime's command-line parser reads it back unchanged: quoted when it
// holds blanks or quotes, with the backslashes before a quote (and at the end) doubled.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
    // An empty argument needs its quotes too, or it would vanish from the line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++i;
            ++backslashes;
        }
        if (i == argument.size()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"') {
            // One backslash and a quote become three backslashes and a quote: two for the
            // backslash, one to escape the quote.
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        line += argument[i];
    }
    line += L'"';
}

}  // namespace

std::filesystem::path runningProgram(std::string* error) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            if (error)
                *error =
                    "the running program's file cannot be found (" + win32::systemErrorText(::GetLastError()) + ")";
            return {};
        }
        // A result as long as the buffer means the path was cut, so the loop tries again with
        // twice the room.
        if (n < buffer.size()) {
            buffer.resize(n);
            return std::filesystem::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string programFileName(const std::string& name) {
    return name + ".exe";
}

ProgramEnd runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    ProgramEnd end;
    std::wstring line;
    appendQuoted(line, program.wstring());
    for (const std::string& a : arguments) {
        line += L' ';
        appendQuoted(line, win32::widen(a));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. TRUE
    // lets the child inherit the inheritable handles.
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process)) {
        end.error = win32::narrow(program.wstring()) + ": " + win32::systemErrorText(::GetLastError());
        return end;
    }
    end.started = true;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Codes above INT_MAX turn negative: 0xC0000005 gives -1073741819.
    end.status = static_cast<int>(code);
    return end;
}

void endProgramNow(int status) {
    // TerminateProcess runs no atexit handlers and flushes no C streams, so buffered output must
    // go out first.
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
    std::_Exit(status);  // not reached
}

}  // namespace kva::platform
