#pragma once
// The program's environment variables.

#include <optional>
#include <string>

namespace kva::platform {

/// The value of an environment variable as UTF-8 text; nothing when it is
/// missing or empty. (On Windows the wide environment is read, so a value
/// outside the system code page arrives intact.)
std::optional<std::string> environmentVariable(const char* name);

}  // namespace kva::platform
