#pragma once
// Readable GoogleTest output for Big5 texts: the UTF-8 text and its bytes.
#include <cstdio>
#include <ostream>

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

}  // namespace kva
