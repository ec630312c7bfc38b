// The codec on any bytes: decoding never fails, cuts stay on character
// boundaries, and text that decoded cleanly encodes back to text that decodes the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/big5.h"

namespace {

// UTF-16 to UTF-8 of its own, to hold the UTF-8 decoding against.
std::string utf8Of(const std::u16string& wide) {
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kva::Big5String text(std::string(reinterpret_cast<const char*>(data), size));
    const std::u16string decoded = kva::big5::toUtf16(text);
    if (decoded.size() > text.size()) std::abort();
    // The UTF-8 forms, by table or by converter, say the same.
    const std::string utf8 = kva::big5::toUtf8(text);
    if (utf8 != utf8Of(decoded)) std::abort();
    std::string plain;
    if (kva::big5::appendPlainAsUtf8(plain, text.bytes()) && plain != utf8) std::abort();

    for (std::size_t limit = 0; limit <= text.size() && limit < 64; ++limit) {
        const std::size_t cut = kva::big5::cutPosition(text, limit);
        if (cut > limit) std::abort();
        // The cut is a boundary of the left-to-right scan.
        std::size_t pos = 0;
        while (pos < cut) pos += kva::big5::charLengthAt(text, pos);
        if (pos != cut) std::abort();
    }

    if (decoded.find(u'\uFFFD') == std::u16string::npos) {
        const auto encoded = kva::big5::fromUtf16(decoded);
        if (!encoded) std::abort();
        if (kva::big5::toUtf16(*encoded) != decoded) std::abort();
    }
    kva::big5::fromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
