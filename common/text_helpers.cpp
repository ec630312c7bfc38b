#include "common/text_helpers.h"

#include <system_error>

namespace kva {

Big5String PadRightSpaces(const Big5String& text, int width) {
    if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) {
        return text;
    }
    std::string bytes = text.bytes();
    bytes.append(static_cast<std::size_t>(width) - bytes.size(), ' ');
    return Big5String(std::move(bytes));
}

Big5String PadLeftZeros(const Big5String& text, int width) {
    if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) {
        return text;
    }
    return Big5String(std::string(static_cast<std::size_t>(width) - text.size(), '0') + text.bytes());
}

bool IsExistingDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace kva
