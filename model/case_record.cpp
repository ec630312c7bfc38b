/*
 * Gives access to a case record's members by field name and converts the declaration and notice
 * numbers between their joined and split forms. Three slot functions, one per value type, map a
 * field to the address of its member; the getters and setters go through them, so a new field is
 * wired up in one switch. The number functions stand apart from the record and work on the values
 * passed in.
 */
#include "model/case_record.h"

#include <cctype>

namespace kva {

Big5String CaseRecord::noticeNo() const {
    Big5String out;
    for (const Big5String& part : noticeParts) {
        out += part;
    }
    return out;
}

// Where each field of the record is kept; nothing for a field of another type.
template <typename Record>
auto CaseRecord::textSlot(Record& r, Field field) -> decltype(&r.applicantId) {
    // Record is deduced as const or non-const, so this one switch serves both text and setText;
    // the decltype return type makes the pointer const along with the record.
    switch (field) {
        case Field::ApplicantId: return &r.applicantId;
        case Field::ApplicantName: return &r.applicantName;
        case Field::ApplicantAddress: return &r.applicantAddress;
        case Field::ApplicantPhone: return &r.applicantPhone;
        case Field::ContactPerson: return &r.contactPerson;
        case Field::AcceptingOffice: return &r.acceptingOffice;
        case Field::ImportDeclarationNo: return &r.importDeclarationNo;
        case Field::AttachOtherText: return &r.attachOtherText;
        case Field::AssembledProduct: return &r.assembledProduct;
        // The indexes follow the boxes from left to right, the order in which noticeNo joins them;
        // changing one here would scramble the joined number.
        case Field::NoticeFixedCI: return &r.noticeParts[0];
        case Field::NoticePart2: return &r.noticeParts[1];
        case Field::NoticePart1a: return &r.noticeParts[2];
        case Field::NoticeFixed01: return &r.noticeParts[3];
        case Field::NoticePart1b: return &r.noticeParts[4];
        case Field::NoticePart5: return &r.noticeParts[5];
        case Field::WriteOffDocNo: return &r.writeOffDocNo;
        case Field::ExtensionReason: return &r.extensionReason;
        default: return nullptr;
    }
}

template <typename Record>
auto CaseRecord::itemSlot(Record& r, Field field) -> decltype(&r.idKind) {
    switch (field) {
        case Field::IdKind: return &r.idKind;
        case Field::Origin: return &r.origin;
        case Field::WriteOffDocKind: return &r.writeOffDocKind;
        case Field::Usage: return &r.usage;
        default: return nullptr;
    }
}

template <typename Record>
auto CaseRecord::flagSlot(Record& r, Field field) -> decltype(&r.attachOther) {
    switch (field) {
        case Field::AttachImportDeclaration: return &r.attachImportDeclaration;
        case Field::AttachIdentityProof: return &r.attachIdentityProof;
        case Field::AttachProductionPlan: return &r.attachProductionPlan;
        case Field::AttachOther: return &r.attachOther;
        case Field::SupplementaryInspection: return &r.supplementaryInspection;
        default: return nullptr;
    }
}

const Big5String& CaseRecord::text(Field field) const {
    // Static, so that the returned reference stays valid after the call when the field has no text
    // slot.
    static const Big5String none;
    const Big5String* slot = textSlot(*this, field);
    return slot ? *slot : none;
}

int CaseRecord::item(Field field) const {
    const int* slot = itemSlot(*this, field);
    return slot ? *slot : 0;
}

bool CaseRecord::flag(Field field) const {
    const bool* slot = flagSlot(*this, field);
    return slot ? *slot : false;
}

void CaseRecord::setText(Field field, Big5String value) {
    // A field of another type has a null slot, and the value is dropped without a report.
    if (Big5String* slot = textSlot(*this, field)) *slot = std::move(value);
}

void CaseRecord::setItem(Field field, int value) {
    if (int* slot = itemSlot(*this, field)) *slot = value;
}

void CaseRecord::setFlag(Field field, bool value) {
    if (bool* slot = flagSlot(*this, field)) *slot = value;
}

std::array<std::string, 16> declarationPositions(const Big5String& value) {
    std::array<std::string, 16> positions;
    std::size_t pos = 0;
    // Stops at 16 characters or at the end of the value, whichever comes first: further characters
    // are ignored, and positions not reached stay empty.
    for (std::size_t i = 0; i < positions.size() && pos < value.size(); ++i) {
        // Steps by whole characters, so a multi-byte character takes one position and is not cut
        // in two.
        const std::size_t len = big5::charLengthAt(value, pos);
        std::string c = value.bytes().substr(pos, len);
        positions[i] = (c == " ") ? std::string() : c;
        pos += len;
    }
    return positions;
}

Big5String declarationValue(const std::array<std::string, 16>& positions) {
    std::size_t last = positions.size();
    // Finds the end of the last filled position; when all 16 are empty, last reaches 0 and the
    // result is empty.
    while (last > 0 && positions[last - 1].empty()) {
        --last;
    }
    std::string out;
    for (std::size_t i = 0; i < last; ++i) {
        // An inner gap must become a blank, or the characters after it would move left when
        // declarationPositions reads the value back. "a", "", "b" gives "A B".
        if (positions[i].empty()) {
            out += ' ';
        } else if (positions[i].size() == 1) {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(positions[i][0])));
        } else {
            // A multi-byte character is copied unchanged: the second byte of a Big5 character can
            // have the value of an ASCII letter, and upper-casing it would make another character.
            out += positions[i];
        }
    }
    return Big5String(std::move(out));
}

NoticeParts splitNoticeNo(const Big5String& n) {
    // The offsets skip the fixed "CI" at 0-1 and "01" at 5-6 without checking them.
    // "CI95A01B12345" gives "95", "A", "B" and "12345".
    return NoticeParts{n.substr(2, 2), n.substr(4, 1), n.substr(7, 1), n.substr(8, 5)};
}

}  // namespace kva
