/*
 * Supplies the short form of the atomic write, which uses the default retry settings, and the
 * wording of sizes.
 */
#include "platform/atomic_file.h"

#include <iterator>

namespace kva::platform {

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    return writeFileAtomically(path, bytes, ReplaceRetry{}, error);
}

std::string sizeText(std::size_t bytes) {
    constexpr const char* kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    std::size_t unit = 0;
    // Only exact multiples move up a unit: 1048576 gives "1 MiB", 1536 stays "1536 bytes".
    while (unit + 1 < std::size(kUnits) && bytes >= 1024 && bytes % 1024 == 0) {
        bytes /= 1024;
        ++unit;
    }
    return std::to_string(bytes) + " " + kUnits[unit];
}

}  // namespace kva::platform
