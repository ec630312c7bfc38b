#include "framework/settings_store.h"

#include <cstdlib>
#include <system_error>

#include "platform/ini_file.h"

namespace kva::framework {

std::filesystem::path machineSettingsDirectory() {
    const char* dir = std::getenv("KVA_MACHINE_DIR");
    if (dir && *dir) {
        return dir;
    }
    return "/etc/kva";
}

std::filesystem::path machineSettingsFile() {
    return machineSettingsDirectory() / "framework.ini";
}

std::optional<Big5String> machineSetting(std::string_view key, const std::filesystem::path& file) {
    std::optional<platform::IniFile> ini = platform::IniFile::read(file);
    if (!ini) {
        return std::nullopt;
    }
    return ini->value(kFrameworkSection, key);
}

Big5String ensureImeName(const std::filesystem::path& file) {
    std::optional<platform::IniFile> ini = platform::IniFile::read(file);
    if (ini) {
        if (std::optional<Big5String> name = ini->value(kFrameworkSection, "IME_NAME")) {
            return *name;
        }
    }
    const Big5String name = big5::literal("注音");
    if (ini) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        ini->setValue(kFrameworkSection, "IME_NAME", name);
        ini->write(file);
    }
    return name;
}

Big5String testServerAddress(const std::filesystem::path& file) {
    if (std::optional<Big5String> address = machineSetting("TestAPServer", file); address && !address->empty()) {
        return *address;
    }
    return Big5String::ascii(kDefaultTestServer);
}

}  // namespace kva::framework
