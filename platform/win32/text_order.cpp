// The text order on Windows: the system's zh-TW sorting (stroke order),
// case, width and kana type not counted; punctuation sorts as symbols before
// digits and letters (a string sort: a word sort would pass over "-").

#include <windows.h>

#include "common/text_order.h"

namespace kva {

TextOrder::TextOrder() = default;
TextOrder::~TextOrder() = default;

std::string TextOrder::sortKey(const Big5String& text) const {
    const std::u16string utf16 = big5::toUtf16(text);
    const auto* chars = reinterpret_cast<const wchar_t*>(utf16.data());
    const int length = static_cast<int>(utf16.size());
    constexpr DWORD kFlags = LCMAP_SORTKEY | SORT_STRINGSORT | NORM_IGNORECASE | NORM_IGNOREWIDTH | NORM_IGNOREKANATYPE;
    const int needed = ::LCMapStringEx(L"zh-TW", kFlags, chars, length, nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0) {
        return std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
    }
    std::string key(static_cast<std::size_t>(needed), '\0');
    ::LCMapStringEx(L"zh-TW", kFlags, chars, length, reinterpret_cast<LPWSTR>(key.data()), needed, nullptr, nullptr, 0);
    while (!key.empty() && key.back() == '\0') {
        key.pop_back();  // the key ends in a zero byte
    }
    return key;
}

}  // namespace kva
