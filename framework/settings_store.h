#pragma once
// The framework's machine-wide settings: one INI file of ours that stands in
// for the framework's key in the machine-wide registry hive.
//
// The file is framework.ini in the machine settings folder: $KVA_MACHINE_DIR
// when set (tests always set it), else /etc/kva. Values are Big5.

#include <filesystem>
#include <optional>
#include <string_view>

#include "common/big5.h"

namespace kva::framework {

std::filesystem::path machineSettingsDirectory();
std::filesystem::path machineSettingsFile();

/// The section of the framework's values.
inline constexpr const char* kFrameworkSection = "Framework";

/// A value of the framework's section; nothing when it or the file is missing.
std::optional<Big5String> machineSetting(std::string_view key,
                                         const std::filesystem::path& file = machineSettingsFile());

/// The start-up step of the framework: reads "IME_NAME" and, when it is
/// missing, writes "注音". A file that cannot be written is left alone (a
/// user without the right to change machine settings runs all the same).
/// Returns the value in effect.
Big5String ensureImeName(const std::filesystem::path& file = machineSettingsFile());

/// The fixed test server address, put first in the server list when the start
/// parameters ask for test servers: the value "TestAPServer", else the
/// built-in default.
Big5String testServerAddress(const std::filesystem::path& file = machineSettingsFile());
inline constexpr const char* kDefaultTestServer = "ap-test.example.org";

}  // namespace kva::framework
