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

std::string EscapeControls(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size());
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            escape(c);
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0 &&
                   static_cast<unsigned char>(utf8[i + 1]) >= 0x80) {
            escape(static_cast<unsigned char>(utf8[++i]));  // U+0080..U+009F
        } else {
            out += utf8[i];
        }
    }
    return out;
}

std::string ExcerptForMessage(const Big5String& text, std::size_t maxBytes) {
    const Big5String head = big5::cutLeft(text.substr(0, maxBytes + 1), maxBytes);
    std::string out = EscapeControls(big5::toUtf8(head));
    if (head.size() < text.size()) {
        out += "…";
    }
    return out;
}

}  // namespace kva
