/*
 * Turns a 14-digit stamp into date and time fields, or nothing when a character or a field is out
 * of range.
 */
#include "common/clock.h"

namespace kva {

std::optional<LocalDateTime> parseSerial(std::string_view s) {
    if (s.size() != 14) {
        return std::nullopt;
    }
    for (char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    auto num = [&](std::size_t pos, std::size_t len) {
        int v = 0;
        for (std::size_t i = pos; i < pos + len; ++i) {
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    LocalDateTime t{num(0, 4), num(4, 2), num(6, 2), num(8, 2), num(10, 2), num(12, 2)};
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    // The month is checked before it indexes kDays. The table gives February 29 days, so the leap
    // test settles the rest: 19000229 is refused, 20000229 passes.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1] ||
        (t.month == 2 && t.day == 29 && !leap) || t.hour > 23 || t.minute > 59 || t.second > 59) {
        return std::nullopt;
    }
    return t;
}

}  // namespace kva
