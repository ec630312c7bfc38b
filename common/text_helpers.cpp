/*
 * Pads Big5 text by byte count, tests for directories and makes text fit for a terminal. Excerpts
 * are cut while still Big5, then decoded, and only then escaped, because the escaping looks for
 * UTF-8 control sequences.
 */
#include "common/text_helpers.h"

#include <system_error>

namespace kva {

Big5String PadRightSpaces(const Big5String& text, int width) {
    // The sign is tested first, since a negative width cast to size_t would become huge.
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
    // With an error code the call does not throw; a failed lookup gives false.
    return std::filesystem::is_directory(path, ec);
}

std::string EscapeControls(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendEscapedControls(out, utf8);
    return out;
}

void AppendEscapedControls(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    };
    std::size_t plain = 0;  // the start of the run not yet appended
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const bool c0 = (c < 0x20 && c != '\t') || c == 0x7F;
        const bool c1 = c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0 &&
                        static_cast<unsigned char>(utf8[i + 1]) >= 0x80;  // U+0080..U+009F
        if (!c0 && !c1) {
            continue;
        }
        out.append(utf8.substr(plain, i - plain));
        if (c1) {
            // U+0085 is C2 85 in UTF-8: stepping past C2 leaves one escape, \x85, for the pair.
            ++i;
        }
        escape(static_cast<unsigned char>(utf8[i]));
        plain = i + 1;
    }
    out.append(utf8.substr(plain));
}

std::string ExcerptForMessage(const Big5String& text, std::size_t maxBytes) {
    // One byte beyond the limit is kept so the cut can see a trail byte: with 40, a character at
    // offsets 39 and 40 is dropped whole, leaving 39 bytes.
    const Big5String head = big5::cutLeft(text.substr(0, maxBytes + 1), maxBytes);
    std::string out = EscapeControls(big5::toUtf8(head));
    if (head.size() < text.size()) {
        out += "…";
    }
    return out;
}

}  // namespace kva
