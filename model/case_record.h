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
    int idKind = 0;  ///< 0 unified business number, 1 personal ID
    Big5String applicantId, applicantName, applicantAddress, applicantPhone, contactPerson, acceptingOffice;
    Big5String importDeclarationNo;  ///< the value of the masked box (see declarationValue)

    // Exemption only
    int origin = 0;  ///< 0 imported, 1 produced in the country
    bool attachImportDeclaration = false, attachIdentityProof = false, attachProductionPlan = false,
         attachOther = false;
    Big5String attachOtherText;
    int usage = 0;  ///< 0 none chosen, 1..6
    Big5String assembledProduct;

    // WriteOff, Extension, UseChange
    /// The six notice boxes left to right: "CI", 2 chars, 1, "01", 1, 5.
    std::array<Big5String, 6> noticeParts;
    Big5String noticeNo() const;  ///< the six parts joined without separators

    int writeOffDocKind = 0;               ///< WriteOff: 0 export declaration, 1 other document
    Big5String writeOffDocNo;              ///< WriteOff
    Big5String extensionReason;            ///< Extension, line breaks as keyed
    bool supplementaryInspection = false;  ///< UseChange

    // The fields by name. A text field, a field that chooses an item (its
    // index) and a flag each have their own; asking a field for a value of
    // another type gives the empty text, 0 or false.
    const Big5String& text(Field field) const;
    int item(Field field) const;
    bool flag(Field field) const;
    void setText(Field field, Big5String value);
    void setItem(Field field, int value);
    void setFlag(Field field, bool value);

private:
    template <typename Record>
    static auto textSlot(Record& r, Field field) -> decltype(&r.applicantId);
    template <typename Record>
    static auto itemSlot(Record& r, Field field) -> decltype(&r.idKind);
    template <typename Record>
    static auto flagSlot(Record& r, Field field) -> decltype(&r.attachOther);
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
