// POSIX systems have no registry; the framework keeps its machine-wide values
// in a settings file of its own there.

#include "platform/registry.h"

namespace kva::platform {

bool hasRegistry() {
    return false;
}

std::optional<Big5String> machineRegistryValue(std::string_view, std::string_view) {
    return std::nullopt;
}

bool setMachineRegistryValue(std::string_view, std::string_view, const Big5String&, std::string* error) {
    if (error) *error = "this system has no registry";
    return false;
}

}  // namespace kva::platform
