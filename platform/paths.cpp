#include "platform/paths.h"

#include "platform/environment.h"
#include "platform/native_paths.h"
#include "platform/path_text.h"

namespace kva::platform {

namespace {

std::filesystem::path fromEnv(const char* name) {
    const std::optional<std::string> value = environmentVariable(name);
    return value ? pathFromUtf8(*value) : std::filesystem::path();
}

}  // namespace

std::filesystem::path windowsDirectory() {
    if (auto p = fromEnv("KVA_WINDOWS_DIR"); !p.empty()) {
        return p;
    }
    return native::windowsDirectory();
}

std::filesystem::path driveC() {
    if (auto p = fromEnv("KVA_DRIVE_C"); !p.empty()) {
        return p;
    }
    return native::driveC();
}

std::filesystem::path stateDirectory() {
    return native::stateDirectory();
}

}  // namespace kva::platform
