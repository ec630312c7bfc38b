// The codec on any bytes: decoding never fails, cuts stay on character
// boundaries, and text that decoded cleanly encodes back to text that decodes the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/big5.h"
#include "tests/support/utf8_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kva::Big5String text(std::string(reinterpret_cast<const char*>(data), size));
    const std::u16string decoded = kva::big5::toUtf16(text);
    if (decoded.size() > text.size()) std::abort();
    // The UTF-8 forms, by table or by converter, say the same.
    const std::string utf8 = kva::big5::toUtf8(text);
    if (utf8 != kva::test::utf8Reference(decoded)) std::abort();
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
