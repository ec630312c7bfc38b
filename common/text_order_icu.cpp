/*
 * Builds byte-comparable sort keys: Big5 text is decoded to UTF-16 and handed to one ICU collator
 * that lives as long as the object.
 */
#include <unicode/ucol.h>

#include <stdexcept>

#include "common/text_order.h"

namespace kva {

TextOrder::TextOrder() {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("zh_TW", &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("no collator for zh_TW: ") + u_errorName(status));
    }
    ucol_setStrength(collator, UCOL_SECONDARY);
    collator_ = collator;
}

TextOrder::~TextOrder() {
    ucol_close(static_cast<UCollator*>(collator_));
}

std::string TextOrder::sortKey(const Big5String& text) const {
    const std::u16string utf16 = big5::toUtf16(text);
    const auto* chars = reinterpret_cast<const UChar*>(utf16.data());
    const auto length = static_cast<int32_t>(utf16.size());
    std::string key(64, '\0');
    for (;;) {
        const int32_t needed =
            ucol_getSortKey(static_cast<const UCollator*>(collator_), chars, length,
                            reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
        // ICU returns the size the whole key needs, final zero included, even when the buffer is
        // too small. A result of 100 against 64 bytes grows the buffer and runs again, giving a
        // 99-byte key; 0 gives an empty key.
        if (needed <= static_cast<int32_t>(key.size())) {
            key.resize(static_cast<std::size_t>(needed > 0 ? needed - 1 : 0));  // without the final zero
            return key;
        }
        key.resize(static_cast<std::size_t>(needed));
    }
}

}  // namespace kva
