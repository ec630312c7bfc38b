#pragma once
// What the two bodies of the code page 950 converter share (common/big5_icu.cpp
// on ICU, platform/win32/code_page_950.cpp on the Windows code page).

#include <string_view>

#include "common/big5.h"

namespace kva::big5::detail {

/// Whether a character has the Unicode property Default_Ignorable_Code_Point
/// (soft hyphen, zero-width space, byte order mark, variation selectors...).
bool isDefaultIgnorable(char32_t c);

/// Finds what no converter may be given: a lone surrogate, a
/// default-ignorable character (ICU and Windows both drop those without a
/// word), U+0080 or U+F8F8 (the converters' stand-ins for the single bytes 0x80
/// and 0xFF). True, with `error` naming it, when there is one.
bool refuseBeforeConverting(std::u16string_view text, EncodeError* error);

}  // namespace kva::big5::detail
