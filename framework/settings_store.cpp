/*
 * Looks up the framework's values by key, in the registry or in an INI file, and supplies defaults
 * where a value is missing. The functions without a path choose the store anew on each call
 * through settingsInRegistry(); those with a path go straight to the file. File lookups pass
 * through readTrusted(), so a refused file leads to the same defaults as an absent value.
 */
#include "framework/settings_store.h"

#include <system_error>

#include "platform/atomic_file.h"
#include "platform/environment.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"
#include "platform/registry.h"

namespace kva::framework {

std::filesystem::path machineSettingsDirectory() {
    if (const std::optional<std::string> dir = platform::environmentVariable("KVA_MACHINE_DIR")) {
        return platform::pathFromUtf8(*dir);
    }
    return "/etc/kva";
}

std::filesystem::path machineSettingsFile() {
    return machineSettingsDirectory() / "framework.ini";
}

bool settingsInRegistry() {
    return platform::hasRegistry() && !platform::environmentVariable("KVA_MACHINE_DIR");
}

std::optional<Big5String> machineSetting(std::string_view key) {
    if (settingsInRegistry()) {
        return platform::machineRegistryValue(kFrameworkRegistryKey, key);
    }
    return machineSetting(key, machineSettingsFile());
}

namespace {

// The machine's settings as far as they can be trusted: a file that others
// could have changed (it names the test server) reads as no file.
std::optional<platform::IniFile> readTrusted(const std::filesystem::path& file) {
    if (settingsFileProblem(file)) {
        return std::nullopt;
    }
    return platform::IniFile::read(file);
}

}  // namespace

std::optional<std::string> settingsFileProblem(const std::filesystem::path& file) {
    return platform::sharedFileProblem(file);
}

// A refused file and an absent key give the same empty result; settingsFileProblem() tells the two
// apart.
std::optional<Big5String> machineSetting(std::string_view key, const std::filesystem::path& file) {
    std::optional<platform::IniFile> ini = readTrusted(file);
    if (!ini) {
        return std::nullopt;
    }
    return ini->value(kFrameworkSection, key);
}

Big5String ensureImeName() {
    if (!settingsInRegistry()) {
        return ensureImeName(machineSettingsFile());
    }
    // Whatever value the registry returns is taken as it stands, even an empty one; the default is
    // written only when there is none.
    if (std::optional<Big5String> name = platform::machineRegistryValue(kFrameworkRegistryKey, "IME_NAME")) {
        return *name;
    }
    const Big5String name = big5::literal("注音");
    platform::setMachineRegistryValue(kFrameworkRegistryKey, "IME_NAME", name);
    return name;
}

Big5String ensureImeName(const std::filesystem::path& file) {
    std::optional<platform::IniFile> ini = readTrusted(file);
    if (ini) {
        if (std::optional<Big5String> name = ini->value(kFrameworkSection, "IME_NAME")) {
            return *name;
        }
    }
    const Big5String name = big5::literal("注音");
    // Without settings read, the file is left untouched: writing here would replace a refused file
    // with one holding only this value. Failures to create the folder go into ec instead of
    // throwing, and the default is returned either way.
    if (ini) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        ini->setValue(kFrameworkSection, "IME_NAME", name);
        ini->write(file);
    }
    return name;
}

namespace {

// An empty address counts as missing, unlike an empty IME_NAME.
Big5String serverOrDefault(const std::optional<Big5String>& address) {
    if (address && !address->empty()) {
        return *address;
    }
    return Big5String::ascii(kDefaultTestServer);
}

}  // namespace

Big5String testServerAddress() {
    return serverOrDefault(machineSetting("TestAPServer"));
}

Big5String testServerAddress(const std::filesystem::path& file) {
    return serverOrDefault(machineSetting("TestAPServer", file));
}

}  // namespace kva::framework
