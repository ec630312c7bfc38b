#pragma once
// The header fields of one case, as plain values, and the value rules of the
// declaration and notice numbers.
//
// The screen holds the case (model/main_screen.h); a CaseRecord is a snapshot of
// one tab that builders (EM103 document, printed pages) read.

#include <array>
#include <string>

#include "common/big5.h"
#include "model/case_kind.h"
#include "model/controls.h"

namespace kva {

/// The fields of the six notice boxes, left to right: "CI", 2 characters, 1,
/// "01", 1, 5.
inline constexpr Field kNoticeFields[] = {Field::NoticeFixedCI, Field::NoticePart2,  Field::NoticePart1a,
                                          Field::NoticeFixed01, Field::NoticePart1b, Field::NoticePart5};

struct CaseRecord {
    CaseKind kind = CaseKind::Exemption;

    // The fields by name. A text field (one line or several), a field that
    // chooses an item (its index, or the usage 0..6) and a flag each have
    // their own; asking a field for a value of another type gives the empty
    // text, 0 or false, and setting it so changes nothing.
    const Big5String& text(Field field) const;
    int item(Field field) const;
    bool flag(Field field) const;
    void setText(Field field, Big5String value);
    void setItem(Field field, int value);
    void setFlag(Field field, bool value);

    /// The six notice boxes joined without separators.
    Big5String noticeNo() const;

private:
    std::array<Big5String, kFieldCount> texts_;  ///< the text fields' values
    std::array<int, kFieldCount> numbers_{};     ///< items, the usage and flags (0 or 1)
};

/// The 16 positions of the declaration box from its value: a value fills the
/// positions from the left; a blank is an empty position. Each element is one
/// character or empty.
std::array<std::string, 16> declarationPositions(const Big5String& value);

/// The value of the declaration box from its 16 positions (each one character
/// or empty): empty positions at the end dropped, inner empty ones as blanks,
/// letters turned to upper case.
Big5String declarationValue(const std::array<std::string, 16>& positions);

/// Splits a notice number read from a file by the fixed positions: characters
/// 3-4, 5, 8 and 9-13 (counted from 1) give the four keyed parts; characters
/// beyond 13 are ignored. Characters are bytes here: the number is ASCII.
struct NoticeParts {
    Big5String part2, part1a, part1b, part5;
};
NoticeParts splitNoticeNo(const Big5String& noticeNo);

}  // namespace kva
