// The POSIX stand-ins for the Windows folders: the program's per-user folders
// of the XDG base directories, and the home folder for drive C:.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/environment.h"
#include "platform/native_paths.h"
#include "platform/paths.h"

namespace kva::platform {

namespace {

std::filesystem::path fromEnv(const char* name) {
    const std::optional<std::string> value = environmentVariable(name);
    return value ? std::filesystem::path(*value) : std::filesystem::path();
}

std::filesystem::path home() {
    std::filesystem::path h = fromEnv("HOME");
    return h.empty() ? std::filesystem::path("/") : h;
}

}  // namespace

std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value && *value) {
        return std::string(value);
    }
    return std::nullopt;
}

namespace native {

std::filesystem::path windowsDirectory() {
    if (auto p = fromEnv("XDG_CONFIG_HOME"); !p.empty()) {
        return p / "kva";
    }
    return home() / ".config" / "kva";
}

std::filesystem::path driveC() {
    return home();
}

std::filesystem::path stateDirectory() {
    if (auto p = fromEnv("XDG_STATE_HOME"); !p.empty()) {
        return p / "kva";
    }
    return home() / ".local" / "state" / "kva";
}

}  // namespace native

// Permission bits tell only part of it (the superuser passes them, a
// read-only or special file system refuses anyway): the test makes an unnamed
// file there, or failing that support a named one, and removes it.
std::filesystem::path fontsDirectory() {
    return {};  // fontconfig knows the fonts
}

bool isWritableDirectory(const std::filesystem::path& folder) {
    int fd = -1;
#ifdef O_TMPFILE
    fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return false;
    }
#endif
    std::string probe = (folder / ".kva-write-test-XXXXXX").string();
    fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace kva::platform
