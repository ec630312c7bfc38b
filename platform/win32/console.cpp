#include "platform/console.h"

#include <windows.h>
// after windows.h, which it needs
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win32/system_text.h"

namespace kva::platform {

std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i) {
        arguments.push_back(win32::narrow(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

namespace {

UINT savedConsoleCodePage = 0;

void restoreConsoleCodePage() {
    if (savedConsoleCodePage != 0) {
        ::SetConsoleOutputCP(savedConsoleCodePage);
    }
}

}  // namespace

void prepareStandardStreams() {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // Only a console has a code page of its own; a pipe or a file takes the bytes.
    const UINT current = ::GetConsoleOutputCP();
    if (current != 0 && current != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        savedConsoleCodePage = current;
        std::atexit(restoreConsoleCodePage);
    }
}

}  // namespace kva::platform
