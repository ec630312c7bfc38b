#pragma once
// The framework's machine-wide settings, kept under the framework's own key:
// on Windows in the machine-wide registry hive (the key KVA\Framework under
// HKEY_LOCAL_MACHINE\SOFTWARE); elsewhere in one INI file of ours that stands in for that key.
//
// The file is framework.ini in the machine settings folder: $KVA_MACHINE_DIR
// when set (tests always set it; on Windows too, where it then replaces the
// registry), else /etc/kva. Values are Big5.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/big5.h"

namespace kva::framework {

std::filesystem::path machineSettingsDirectory();
std::filesystem::path machineSettingsFile();

/// The section of the framework's values in the file, and its registry key
/// (under HKEY_LOCAL_MACHINE\SOFTWARE).
inline constexpr const char* kFrameworkSection = "Framework";
inline constexpr const char* kFrameworkRegistryKey = "KVA\\Framework";

/// Whether the framework's values live in the registry (Windows, without
/// $KVA_MACHINE_DIR) rather than in machineSettingsFile().
bool settingsInRegistry();

/// Why the settings file is not used (UTF-8), or nothing: a file that belongs
/// to another user than the administrator or this one, or that others may
/// change, reads as missing.
std::optional<std::string> settingsFileProblem(const std::filesystem::path& file);

/// A value of the framework's key; nothing when it (or the file) is missing.
std::optional<Big5String> machineSetting(std::string_view key);
std::optional<Big5String> machineSetting(std::string_view key, const std::filesystem::path& file);

/// The start-up step of the framework: reads "IME_NAME" and, when it is
/// missing, writes "注音". A store that cannot be written is left alone (a
/// user without the right to change machine settings runs all the same).
/// Returns the value in effect.
Big5String ensureImeName();
Big5String ensureImeName(const std::filesystem::path& file);

/// The fixed test server address, put first in the server list when the start
/// parameters ask for test servers: the value "TestAPServer", else the
/// built-in default.
Big5String testServerAddress();
Big5String testServerAddress(const std::filesystem::path& file);
inline constexpr const char* kDefaultTestServer = "ap-test.example.org";

}  // namespace kva::framework
