#pragma once
// Big5 texts in tests: written as UTF-8 literals, and printed by GoogleTest as
// the UTF-8 text together with its bytes.
#include <cstdio>
#include <ostream>
#include <string_view>

#include "common/big5.h"

namespace kva {

inline void PrintTo(const Big5String& s, std::ostream* os) {
    *os << '"' << big5::toUtf8(s) << "\" [";
    for (std::size_t i = 0; i < s.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", s.at(i));
        *os << (i ? " " : "") << hex;
    }
    *os << ']';
}

namespace test {

/// The Big5 form of a UTF-8 literal.
inline Big5String b5(std::string_view utf8) {
    return big5::literal(utf8);
}

/// An ASCII text as a Big5 text.
inline Big5String ascii(std::string_view text) {
    return Big5String::ascii(text);
}

}  // namespace test
}  // namespace kva
