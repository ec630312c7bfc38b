#pragma once
// The running program and the programs installed beside it.

#include <filesystem>
#include <string>
#include <vector>

namespace kva::platform {

/// The running program's own file as the system knows it (not taken from argv[0], PATH or the
/// working folder); empty with `error` when the system cannot tell.
std::filesystem::path runningProgram(std::string* error = nullptr);

/// The file name a program called `name` has here ("kvatool-pdf", or "kvatool-pdf.exe").
std::string programFileName(const std::string& name);

/// How a program that was run ended.
struct ProgramEnd {
    bool started = false;  ///< false: it could not be started (see error)
    int status = 0;        ///< its exit status when it exited
    bool killed = false;   ///< ended by a signal instead
    std::string error;     ///< UTF-8, when not started or killed
};

/// Runs `program` with `arguments` (its argv[1..]) on the caller's standard streams and waits for it.
ProgramEnd runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments);

/// Ends the running program at once with `status`, its output flushed and nothing torn
/// down (for the start-up measurements, which end at a point of start-up). On Windows the
/// process is terminated: an exit there would first detach every DLL, which may wait on
/// a thread the exit already stopped.
[[noreturn]] void endProgramNow(int status);

}  // namespace kva::platform
