#include "platform/paths.h"

#include <unistd.h>

#include <cstdlib>

namespace kva::platform {

namespace {

std::filesystem::path fromEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path home() {
    std::filesystem::path h = fromEnv("HOME");
    return h.empty() ? std::filesystem::path("/") : h;
}

}  // namespace

std::filesystem::path windowsDirectory() {
    if (auto p = fromEnv("KVA_WINDOWS_DIR"); !p.empty()) {
        return p;
    }
    if (auto p = fromEnv("XDG_CONFIG_HOME"); !p.empty()) {
        return p / "kva";
    }
    return home() / ".config" / "kva";
}

std::filesystem::path driveC() {
    if (auto p = fromEnv("KVA_DRIVE_C"); !p.empty()) {
        return p;
    }
    return home();
}

std::filesystem::path stateDirectory() {
    if (auto p = fromEnv("XDG_STATE_HOME"); !p.empty()) {
        return p / "kva";
    }
    return home() / ".local" / "state" / "kva";
}

bool isWritableDirectory(const std::filesystem::path& folder) {
    return ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace kva::platform
