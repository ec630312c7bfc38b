#pragma once
// UTF-16 to UTF-8 for the tests and the fuzz target, to hold the product's
// decoder against. It is built another way than the product's encoder (the
// length first, then the bytes from the last one back), and a test pins it to
// UTF-8 the compiler writes and, where the build has it, to ICU.
#include <string>

namespace kva::test {

inline std::string utf8Reference(const std::u16string& wide) {
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        const bool pair =
            c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000;
        if (pair) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        }
        // How many bytes, and the marker bits of the first one.
        const std::size_t count = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        const unsigned lead[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        char bytes[4] = {};
        for (std::size_t k = count; k-- > 1;) {
            bytes[k] = static_cast<char>(0x80 + c % 64);
            c /= 64;
        }
        bytes[0] = static_cast<char>(lead[count] + c);
        out.append(bytes, count);
    }
    return out;
}

}  // namespace kva::test
