/*
 * Keeps the header values of a case in two arrays indexed by the field's enum number, one for
 * texts, one for items, the usage and flags. Getters and setters first check the field's type in
 * the field table, so a value of one type never lands in a field of another. The free functions
 * turn a declaration number into positions and back, and cut a notice number into its parts.
 */
#include "model/case_record.h"

#include <cctype>

namespace kva {

namespace {

std::size_t at(Field field) {
    return static_cast<std::size_t>(field);
}

bool isText(Field field) {
    const ValueType type = fieldInfo(field).type;
    return type == ValueType::Text || type == ValueType::Lines;
}

bool isItem(Field field) {
    const ValueType type = fieldInfo(field).type;
    return type == ValueType::Item || type == ValueType::Usage;
}

bool isFlag(Field field) {
    return fieldInfo(field).type == ValueType::Flag;
}

}  // namespace

Big5String CaseRecord::noticeNo() const {
    Big5String out;
    for (const Field part : kNoticeFields) {
        out += text(part);
    }
    return out;
}

const Big5String& CaseRecord::text(Field field) const {
    // Static, because the reference returned for a field of another type must outlive the call.
    static const Big5String none;
    return isText(field) ? texts_[at(field)] : none;
}

int CaseRecord::item(Field field) const {
    return isItem(field) ? numbers_[at(field)] : 0;
}

bool CaseRecord::flag(Field field) const {
    return isFlag(field) && numbers_[at(field)] != 0;
}

void CaseRecord::setText(Field field, Big5String value) {
    if (isText(field)) texts_[at(field)] = std::move(value);
}

void CaseRecord::setItem(Field field, int value) {
    if (isItem(field)) numbers_[at(field)] = value;
}

void CaseRecord::setFlag(Field field, bool value) {
    if (isFlag(field)) numbers_[at(field)] = value ? 1 : 0;
}

std::array<std::string, 16> declarationPositions(const Big5String& value) {
    std::array<std::string, 16> positions;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < positions.size() && pos < value.size(); ++i) {
        const std::size_t len = big5::charLengthAt(value, pos);
        std::string c = value.bytes().substr(pos, len);
        positions[i] = (c == " ") ? std::string() : c;
        pos += len;
    }
    return positions;
}

Big5String declarationValue(const std::array<std::string, 16>& positions) {
    std::size_t last = positions.size();
    // Dropping the empty end first keeps it from turning into blanks: "A", empty, "b" and 13 empty
    // positions give last = 3 and the value "A B".
    while (last > 0 && positions[last - 1].empty()) {
        --last;
    }
    std::string out;
    for (std::size_t i = 0; i < last; ++i) {
        if (positions[i].empty()) {
            out += ' ';
        } else if (positions[i].size() == 1) {
            // Only one-byte characters change case; altering a byte of a longer one could make it
            // another character.
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(positions[i][0])));
        } else {
            out += positions[i];
        }
    }
    return Big5String(std::move(out));
}

NoticeParts splitNoticeNo(const Big5String& n) {
    // Offsets count from 0: "CIAB301456789" gives "AB", "3", "4" and "56789".
    return NoticeParts{n.substr(2, 2), n.substr(4, 1), n.substr(7, 1), n.substr(8, 5)};
}

}  // namespace kva
