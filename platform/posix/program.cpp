/*
 * Finds the running executable through /proc, starts another program and waits for its end, and
 * can leave the process without the usual teardown.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/program.h"

extern char** environ;

namespace kva::platform {

std::filesystem::path runningProgram(std::string* error) {
    std::error_code failure;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        if (error) *error = "the running program's file cannot be found (" + failure.message() + ")";
        return {};
    }
    return self;
}

std::string programFileName(const std::string& name) {
    return name;
}

ProgramEnd runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    ProgramEnd end;
    std::vector<std::string> texts;
    texts.push_back(program.string());
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of texts, so texts must be complete before this loop and
    // unchanged until the spawn; a later push_back could move them.
    for (std::string& t : texts) {
        argv.push_back(t.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns its error number, hence strerror(spawned) and not errno. The null file
    // actions let the child inherit the caller's standard streams.
    const int spawned = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        end.error = program.string() + ": " + std::strerror(spawned);
        return end;
    }
    end.started = true;
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
        // EINTR only means a signal cut the wait short; the child is still to be collected, so the
        // wait is repeated.
        if (errno != EINTR) {
            end.killed = true;
            end.error = program.string() + ": " + std::strerror(errno);
            return end;
        }
    }
    if (WIFEXITED(wstatus)) {
        end.status = WEXITSTATUS(wstatus);
    } else {
        end.killed = true;
        end.error = program.string() + ": ended by signal " + std::to_string(WTERMSIG(wstatus)) + " (" +
                    strsignal(WTERMSIG(wstatus)) + ")";
    }
    return end;
}

void endProgramNow(int status) {
    // _Exit runs no atexit handlers or static destructors and need not flush stdio, so buffered
    // output goes out first.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace kva::platform
