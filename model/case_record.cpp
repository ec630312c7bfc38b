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

const Big5String& CaseRecord::text(Field field) const {
    static const Big5String none;
    switch (field) {
        case Field::ApplicantId: return applicantId;
        case Field::ApplicantName: return applicantName;
        case Field::ApplicantAddress: return applicantAddress;
        case Field::ApplicantPhone: return applicantPhone;
        case Field::ContactPerson: return contactPerson;
        case Field::AcceptingOffice: return acceptingOffice;
        case Field::ImportDeclarationNo: return importDeclarationNo;
        case Field::AttachOtherText: return attachOtherText;
        case Field::AssembledProduct: return assembledProduct;
        case Field::NoticeFixedCI: return noticeParts[0];
        case Field::NoticePart2: return noticeParts[1];
        case Field::NoticePart1a: return noticeParts[2];
        case Field::NoticeFixed01: return noticeParts[3];
        case Field::NoticePart1b: return noticeParts[4];
        case Field::NoticePart5: return noticeParts[5];
        case Field::WriteOffDocNo: return writeOffDocNo;
        case Field::ExtensionReason: return extensionReason;
        default: return none;
    }
}

int CaseRecord::item(Field field) const {
    switch (field) {
        case Field::IdKind: return idKind;
        case Field::Origin: return origin;
        case Field::WriteOffDocKind: return writeOffDocKind;
        case Field::Usage: return usage;
        default: return 0;
    }
}

bool CaseRecord::flag(Field field) const {
    switch (field) {
        case Field::AttachImportDeclaration: return attachImportDeclaration;
        case Field::AttachIdentityProof: return attachIdentityProof;
        case Field::AttachProductionPlan: return attachProductionPlan;
        case Field::AttachOther: return attachOther;
        case Field::SupplementaryInspection: return supplementaryInspection;
        default: return false;
    }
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
    while (last > 0 && positions[last - 1].empty()) {
        --last;
    }
    std::string out;
    for (std::size_t i = 0; i < last; ++i) {
        if (positions[i].empty()) {
            out += ' ';
        } else if (positions[i].size() == 1) {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(positions[i][0])));
        } else {
            out += positions[i];
        }
    }
    return Big5String(std::move(out));
}

NoticeParts splitNoticeNo(const Big5String& n) {
    return NoticeParts{n.substr(2, 2), n.substr(4, 1), n.substr(7, 1), n.substr(8, 5)};
}

}  // namespace kva
