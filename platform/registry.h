#pragma once
// String values in the machine-wide hive of the Windows registry
// (HKEY_LOCAL_MACHINE\SOFTWARE\<key>). Other systems have no registry: there
// nothing is found and nothing can be stored, and callers keep their values in
// a settings file instead (see hasRegistry()).

#include <optional>
#include <string>
#include <string_view>

#include "common/big5.h"

namespace kva::platform {

/// Whether this system has a registry.
bool hasRegistry();

/// A string value; nothing when the key or value is missing or is not text
/// that code page 950 can hold.
std::optional<Big5String> machineRegistryValue(std::string_view key, std::string_view name);

/// Stores a string value, creating the key when missing. False with `error`
/// (UTF-8) when the system refuses (a normal user may not write this hive).
bool setMachineRegistryValue(std::string_view key, std::string_view name, const Big5String& value,
                             std::string* error = nullptr);

}  // namespace kva::platform
