/*
 * Picks folders in two layers: an environment override wins, and otherwise the native functions
 * answer. displayPath works the other way, turning a real path back into drive C: text, and it
 * asks driveC() on each call, so an override shapes both directions alike.
 */
#include "platform/paths.h"

#include "platform/environment.h"
#include "platform/native_paths.h"
#include "platform/path_text.h"

namespace kva::platform {

namespace {

// Gives an empty path for a missing variable, which the callers take as "no override".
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

std::string displayPath(const std::filesystem::path& path) {
    const std::filesystem::path drive = driveC();
    if (drive.empty() || path.empty()) {
        return pathToUtf8(path);
    }
    // Both made absolute first: on Windows a stand-in given as "/folder" has no
    // drive letter, while the files below it are named with one.
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec).lexically_normal();
    const std::filesystem::path root = std::filesystem::absolute(drive, ec).lexically_normal();
    if (ec) {
        return pathToUtf8(path);
    }
    const std::filesystem::path below = whole.lexically_relative(root);
    // The comparison goes by whole components: against root /srv/c, /srv/c2/x gives ../c2/x and is
    // shown unchanged, while /srv/c/A/x.xml becomes C:\A\x.xml.
    if (below.empty() || *below.begin() == "..") {
        return pathToUtf8(path);
    }
    std::string shown = "C:";
    for (const std::filesystem::path& part : below) {
        // The root itself compares as ".", and a trailing separator leaves an empty last part;
        // neither may add a backslash.
        if (part == "." || part.empty()) {
            continue;
        }
        shown += '\\';
        shown += pathToUtf8(part);
    }
    return shown.size() == 2 ? "C:\\" : shown;
}

std::filesystem::path stateDirectory() {
    // Unlike the two folders above, this one has no KVA_ override here.
    return native::stateDirectory();
}

}  // namespace kva::platform
