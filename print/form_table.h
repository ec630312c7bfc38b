#pragma once
// The printed fields of the four application forms, one row each: the page it
// stands on, its name on the form, where it stands and the place its value may
// take, and what it prints (the record field or product column, and how). The
// page set lays the form pages out from these rows, in their order, and the
// filling sets every row's value; adding a printed field is one row here.

#include <array>
#include <optional>

#include "model/case_kind.h"
#include "model/controls.h"
#include "print/page.h"
#include "print/print_fields.h"

namespace kva::print {

/// How a printed field's value is made.
enum class Fill {
    OrBlank,          ///< the field's text, "空白" when empty
    DeclarationNo,    ///< the declaration number in its printed pieces
    NoticeNo,         ///< the notice number from its six parts
    NameUpper,        ///< the first 30 bytes of a longer applicant name (both lines take one size)
    NameLower,        ///< the applicant name, or the rest of a longer one
    MarkIfItem,       ///< the check mark when the field's item is `item` or `otherItem`
    MarkUnlessItem,   ///< the check mark when the field's item is not `item`
    MarkIfFlag,       ///< the check mark when the field is set
    TextIfFlag,       ///< the field's text while `flag` is set, else nothing
    UsageLine,        ///< the first line of the usage 4/6 option's text
    Product,          ///< product column `item`: "空白", the line's cell or "如附表"
    GridReasonUpper,  ///< product column `item` over two lines of 60 bytes (both lines take one size)
    GridReasonLower,
    ReasonLines,  ///< the field's text in lines of 54 bytes in a list area
    Wording,      ///< `text`, or `flagText` while the field is set
};

struct FormField {
    CaseKind kind;  ///< the form page it stands on
    fields::Name name;
    FieldKind type;
    double x, y, width, height;
    double right, bottom;  ///< the place its value may take; 0 where none is set
    Fill fill;
    std::optional<Field> field;  ///< the record field it prints; none for product columns and derived values
    int item = 0, otherItem = -1;
    std::optional<Field> flag = std::nullopt;
    const char* text = nullptr;  ///< UTF-8
    const char* flagText = nullptr;
    double pt = 0;  ///< a Kai font of its own; 0: the page's field font (Kai 12 for check marks)
    bool bold = false;
    bool centred = false;
};

namespace form_rows {

using enum FieldKind;
using enum Fill;
using enum CaseKind;
namespace e = fields::exemption;
namespace w = fields::writeoff;
namespace u = fields::usechange;

inline constexpr double kCentre = kSheetWidth / 2;

// clang-format off
inline constexpr std::array kFormFields = {
    // page, name, type, x, y, width, height, place right, bottom, fill, field, item, other item, flag, text, text while set, pt, bold, centred
    FormField{Exemption, e::kOriginImport, Check, 15, 26, 0, 0, 0, 0, MarkIfItem, Field::Origin, 0},
    FormField{Exemption, e::kOriginDomestic, Check, 15, 34, 0, 0, 0, 0, MarkUnlessItem, Field::Origin, 0},
    FormField{Exemption, fields::kNameUpper, Box, 39, 68, 65, 10, 104, 73, NameUpper, Field::ApplicantName},
    FormField{Exemption, fields::kNameLower, Box, 40, 73, 66, 5, 106, 81, NameLower, Field::ApplicantName},
    FormField{Exemption, fields::kApplicantId, Line, 161, 74, 0, 0, 200, 81, OrBlank, Field::ApplicantId},
    FormField{Exemption, fields::kAddress, Line, 52, 81, 0, 0, 200, 92, OrBlank, Field::ApplicantAddress},
    FormField{Exemption, fields::kContactPerson, Line, 37, 92, 0, 0, 109, 102, OrBlank, Field::ContactPerson},
    FormField{Exemption, fields::kPhone, Line, 126, 92, 0, 0, 200, 99, OrBlank, Field::ApplicantPhone},
    FormField{Exemption, e::kProductName, Box, 125, 99, 73, 9, 198, 109, Product, std::nullopt, 2},
    FormField{Exemption, e::kCccCode, Line, 43, 102, 0, 0, 109, 114, Product, std::nullopt, 1},
    FormField{Exemption, e::kModel, Box, 125, 110, 74, 9, 199, 124, Product, std::nullopt, 4},
    FormField{Exemption, e::kSpecification, Box, 29, 114, 74, 5, 109, 124, Product, std::nullopt, 3},
    FormField{Exemption, e::kQuantity, Line, 29, 124, 0, 0, 109, 132, Product, std::nullopt, 5},
    FormField{Exemption, e::kUnit, Line, 125, 124, 0, 0, 200, 132, Product, std::nullopt, 6},
    // "(國內產製者免填)" stands at x 110, a little below the number
    FormField{Exemption, fields::kDeclarationNo, Line, 44, 132, 0, 0, 109, 141, DeclarationNo, Field::ImportDeclarationNo},
    FormField{Exemption, e::kDeclarationItem, Line, 159, 132, 0, 0, 200, 141, Product, std::nullopt, 0},
    FormField{Exemption, e::kAttachImportDeclaration, Check, 40, 141, 0, 0, 0, 0, MarkIfFlag, Field::AttachImportDeclaration},
    FormField{Exemption, e::kAttachIdentityProof, Check, 110, 142, 0, 0, 0, 0, MarkIfFlag, Field::AttachIdentityProof},
    FormField{Exemption, e::kAttachProductionPlan, Check, 40, 149, 0, 0, 0, 0, MarkIfFlag, Field::AttachProductionPlan},
    FormField{Exemption, e::kAttachOther, Check, 110, 149, 0, 0, 0, 0, MarkIfFlag, Field::AttachOther},
    FormField{Exemption, e::kAttachOtherText, Line, 126, 149, 0, 0, 200, 156, TextIfFlag, Field::AttachOtherText, 0, -1, Field::AttachOther},
    FormField{Exemption, e::kUsage1, Check, 17, 173, 0, 0, 0, 0, MarkIfItem, Field::Usage, 1},
    FormField{Exemption, e::kUsage2, Check, 16, 181, 0, 0, 0, 0, MarkIfItem, Field::Usage, 2},
    FormField{Exemption, e::kUsage3, Check, 16, 198, 0, 0, 0, 0, MarkIfItem, Field::Usage, 3},
    FormField{Exemption, e::kUsage4Or6, Check, 16, 206, 0, 0, 0, 0, MarkIfItem, Field::Usage, 4, 6},
    FormField{Exemption, e::kUsage5, Check, 15, 219, 0, 0, 0, 0, MarkIfItem, Field::Usage, 5},
    // A fixed text of the form that the filling replaces for usages 4 and 6.
    FormField{Exemption, e::kUsage4Or6Line, Line, 16, 207, 0, 0, 200, 212, UsageLine, Field::Usage, 0, -1, std::nullopt, nullptr, nullptr, 12},

    FormField{WriteOff, fields::kNameUpper, Box, 40, 86, 68, 10, 108, 91, NameUpper, Field::ApplicantName},
    FormField{WriteOff, fields::kNameLower, Box, 40, 91, 67, 5, 108, 103, NameLower, Field::ApplicantName},
    FormField{WriteOff, fields::kApplicantId, Line, 165, 92, 0, 0, 200, 103, OrBlank, Field::ApplicantId},
    FormField{WriteOff, fields::kAddress, Line, 48, 103, 0, 0, 200, 115, OrBlank, Field::ApplicantAddress},
    FormField{WriteOff, fields::kContactPerson, Line, 31, 115, 0, 0, 109, 127, OrBlank, Field::ContactPerson},
    FormField{WriteOff, fields::kPhone, Line, 125, 115, 0, 0, 200, 127, OrBlank, Field::ApplicantPhone},
    FormField{WriteOff, fields::kNoticeNo, Line, 59, 127, 0, 0, 200, 139, NoticeNo, std::nullopt},
    FormField{WriteOff, fields::kDeclarationNo, Line, 50, 139, 0, 0, 162, 151, DeclarationNo, Field::ImportDeclarationNo},
    FormField{WriteOff, w::kNoticeItem, Line, 48, 163, 0, 0, 107, 175, Product, std::nullopt, 0},
    FormField{WriteOff, w::kProductRowNo, Line, 138, 163, 0, 0, 200, 175, Product, std::nullopt, 1},
    FormField{WriteOff, w::kProductName, Line, 27, 175, 0, 0, 200, 188, Product, std::nullopt, 2},
    FormField{WriteOff, w::kExportDeclaration, Line, 44, 188, 0, 0, 109, 199, Product, std::nullopt, 3},
    FormField{WriteOff, w::kWriteOffItem, Line, 125, 188, 0, 0, 200, 199, Product, std::nullopt, 6},
    FormField{WriteOff, w::kOtherDocumentNo, Line, 34, 199, 0, 0, 200, 211, Product, std::nullopt, 4},
    FormField{WriteOff, w::kQuantity, Line, 35, 211, 0, 0, 200, 222, Product, std::nullopt, 5},

    FormField{Extension, fields::kNameUpper, Box, 39, 85, 66, 10, 105, 90, NameUpper, Field::ApplicantName},
    FormField{Extension, fields::kNameLower, Box, 40, 90, 66, 5, 105, 101, NameLower, Field::ApplicantName},
    FormField{Extension, fields::kApplicantId, Line, 163, 91, 0, 0, 200, 101, OrBlank, Field::ApplicantId},
    FormField{Extension, fields::kAddress, Line, 48, 101, 0, 0, 200, 113, OrBlank, Field::ApplicantAddress},
    FormField{Extension, fields::kContactPerson, Line, 31, 113, 0, 0, 114, 124, OrBlank, Field::ContactPerson},
    FormField{Extension, fields::kPhone, Line, 131, 113, 0, 0, 200, 124, OrBlank, Field::ApplicantPhone},
    FormField{Extension, fields::kNoticeNo, Line, 57, 124, 0, 0, 200, 136, NoticeNo, std::nullopt},
    FormField{Extension, fields::kDeclarationNo, Line, 48, 136, 0, 0, 160, 149, DeclarationNo, Field::ImportDeclarationNo},
    // The form is empty below the reason down to the signatures.
    FormField{Extension, fields::extension::kReason, ListArea, 84, 141.5, 114.6, 13, 84 + 114.6, 266, ReasonLines, Field::ExtensionReason},

    // The title and three captions change their wording with the kind of application.
    FormField{UseChange, u::kTitle, Line, kCentre, 37, 0, 0, 0, 0, Wording, Field::SupplementaryInspection, 0, -1, std::nullopt,
              "免驗商品變更免驗原因申請書", "免驗商品補辦檢驗申請書", 18, true, true},
    FormField{UseChange, u::kQuantityCaption, Line, 106, 165, 0, 0, 0, 0, Wording, Field::SupplementaryInspection, 0, -1, std::nullopt,
              "變更數量：", "補辦檢驗數量：", 13},
    FormField{UseChange, u::kUsageCaption, Line, 10, 177, 0, 0, 0, 0, Wording, Field::SupplementaryInspection, 0, -1, std::nullopt,
              "變更後用途：", "補辦檢驗用途：", 13},
    FormField{UseChange, u::kReasonCaption, Line, 10, 190, 0, 0, 0, 0, Wording, Field::SupplementaryInspection, 0, -1, std::nullopt,
              "變更原因說明(檢附文件)：", "補辦檢驗原因說明(檢附文件)：", 13},
    FormField{UseChange, fields::kNameUpper, Box, 39, 82, 66, 10, 105, 87, NameUpper, Field::ApplicantName},
    FormField{UseChange, fields::kNameLower, Box, 40, 87, 66, 5, 106, 99, NameLower, Field::ApplicantName},
    FormField{UseChange, fields::kApplicantId, Line, 163, 87, 0, 0, 200, 99, OrBlank, Field::ApplicantId},
    FormField{UseChange, fields::kAddress, Line, 48, 99, 0, 0, 200, 109, OrBlank, Field::ApplicantAddress},
    FormField{UseChange, fields::kContactPerson, Line, 31, 109, 0, 0, 107, 121, OrBlank, Field::ContactPerson},
    FormField{UseChange, fields::kPhone, Line, 121, 109, 0, 0, 200, 121, OrBlank, Field::ApplicantPhone},
    FormField{UseChange, fields::kNoticeNo, Line, 59, 121, 0, 0, 200, 132, NoticeNo, std::nullopt},
    FormField{UseChange, fields::kDeclarationNo, Line, 48, 132, 0, 0, 160, 143, DeclarationNo, Field::ImportDeclarationNo},
    FormField{UseChange, u::kNoticeItem, Line, 25, 155, 0, 0, 105, 165, Product, std::nullopt, 0},
    FormField{UseChange, u::kProductRowNo, Line, 136, 155, 0, 0, 200, 165, Product, std::nullopt, 1},
    FormField{UseChange, u::kProductName, Line, 25, 165, 0, 0, 105, 177, Product, std::nullopt, 2},
    FormField{UseChange, u::kQuantity, Line, 130.9, 165, 0, 0, 200, 177, Product, std::nullopt, 3},
    FormField{UseChange, u::kUsage, Line, 39.9, 177, 0, 0, 200, 185, Product, std::nullopt, 4},
    FormField{UseChange, u::kReasonUpper, Box, 68.2, 185, 128.3, 10, 198, 195, GridReasonUpper, std::nullopt, 5},
    // The form is empty below the reason's rule.
    FormField{UseChange, u::kReasonLower, Box, 68.2, 190, 128.3, 5, 198, 200, GridReasonLower, std::nullopt, 5},
};
// clang-format on

}  // namespace form_rows

using form_rows::kFormFields;

/// The row of `kind`'s form that is filled by `fill` (the first one), or null.
constexpr const FormField* formField(CaseKind kind, Fill fill) {
    for (const FormField& f : kFormFields) {
        if (f.kind == kind && f.fill == fill) {
            return &f;
        }
    }
    return nullptr;
}

}  // namespace kva::print
