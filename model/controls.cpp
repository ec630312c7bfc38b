/*
 * Answers which control holds which field of a case, and how that control starts out, from two
 * constant tables: one row per control and one row per field. Both are indexed directly by enum
 * value, so compile-time checks tie the row order to the enums and also enforce the grouping by
 * tab and the one control per field that the look-ups rely on. Look-ups by name, tab or field scan
 * the control table, and the notice number boxes are found through the field look-up. The tables
 * never change at run time; they hold start settings, not the current state of the screen.
 */
#include "model/controls.h"

#include <array>

namespace kva {

namespace {

using C = Control;
using T = ControlType;
using K = CaseKind;
using F = FieldColour;
using D = Field;

// name, type, tab, record field, limit, colour, enabled, read-only, upper case, start text
// clang-format off
constexpr ControlInfo kControls[] = {
    {C::RadioGroup1, "RadioGroup1", T::RadioGroup, K::Exemption, D::IdKind, 0, F::Window, true, false, false, ""},
    {C::Edit4, "Edit4", T::Edit, K::Exemption, D::ApplicantId, 8, F::MustKeyIn, true, false, false, ""},
    {C::Edit1, "Edit1", T::Edit, K::Exemption, D::ApplicantName, 60, F::MustKeyIn, true, false, false, ""},
    {C::Edit2, "Edit2", T::Edit, K::Exemption, D::ApplicantAddress, 120, F::MustKeyIn, true, false, false, ""},
    {C::Edit3, "Edit3", T::Edit, K::Exemption, D::ApplicantPhone, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv1Connect, "Kv1Connect", T::Edit, K::Exemption, D::ContactPerson, 20, F::MustKeyIn, true, false, false, ""},
    {C::Edit7, "Edit7", T::Edit, K::Exemption, D::AcceptingOffice, 20, F::Window, true, false, true, ""},
    {C::Kv1RadioGroup, "Kv1RadioGroup", T::RadioGroup, K::Exemption, D::Origin, 0, F::Window, true, false, false, ""},
    {C::MaskEdit1, "MaskEdit1", T::MaskEdit, K::Exemption, D::ImportDeclarationNo, 16, F::Window, true, false, true, ""},
    {C::CheckBox1, "CheckBox1", T::CheckBox, K::Exemption, D::AttachImportDeclaration, 0, F::Window, true, false, false, ""},
    {C::CheckBox2, "CheckBox2", T::CheckBox, K::Exemption, D::AttachIdentityProof, 0, F::Window, true, false, false, ""},
    {C::CheckBox3, "CheckBox3", T::CheckBox, K::Exemption, D::AttachProductionPlan, 0, F::Window, true, false, false, ""},
    {C::CheckBox4, "CheckBox4", T::CheckBox, K::Exemption, D::AttachOther, 0, F::Window, true, false, false, ""},
    {C::Edit6, "Edit6", T::Edit, K::Exemption, D::AttachOtherText, 40, F::Window, true, false, false, ""},
    {C::RadioButton1, "RadioButton1", T::RadioButton, K::Exemption, D::Usage, 0, F::Info, true, false, false, ""},
    {C::RadioButton2, "RadioButton2", T::RadioButton, K::Exemption, D::Usage, 0, F::Info, true, false, false, ""},
    {C::RadioButton3, "RadioButton3", T::RadioButton, K::Exemption, D::Usage, 0, F::Info, true, false, false, ""},
    {C::RadioButton4, "RadioButton4", T::RadioButton, K::Exemption, D::Usage, 0, F::Info, true, false, false, ""},
    {C::RadioButton5, "RadioButton5", T::RadioButton, K::Exemption, D::Usage, 0, F::Info, true, false, false, ""},
    {C::RadioButton6, "RadioButton6", T::RadioButton, K::Exemption, D::Usage, 0, F::Info, true, false, false, ""},
    {C::Edit5, "Edit5", T::Edit, K::Exemption, D::AssembledProduct, 40, F::Menu, false, false, false, ""},

    {C::Kv2Edit7, "Kv2Edit7", T::Edit, K::WriteOff, D::NoticeFixedCI, 2, F::Info, true, true, false, "CI"},
    {C::Kv2Edit9, "Kv2Edit9", T::Edit, K::WriteOff, D::NoticePart2, 2, F::MustKeyIn, true, false, true, ""},
    {C::Kv2Edit10, "Kv2Edit10", T::Edit, K::WriteOff, D::NoticePart1a, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Edit8, "Kv2Edit8", T::Edit, K::WriteOff, D::NoticeFixed01, 2, F::Info, true, true, false, "01"},
    {C::Kv2Edit11, "Kv2Edit11", T::Edit, K::WriteOff, D::NoticePart1b, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Edit12, "Kv2Edit12", T::Edit, K::WriteOff, D::NoticePart5, 5, F::MustKeyIn, true, false, false, ""},
    {C::Edit8, "Edit8", T::Edit, K::WriteOff, D::AcceptingOffice, 20, F::Window, true, false, false, ""},
    {C::Kv2RadioGroup1, "Kv2RadioGroup1", T::RadioGroup, K::WriteOff, D::IdKind, 0, F::Window, true, false, false, ""},
    {C::Kv2Edit4, "Kv2Edit4", T::Edit, K::WriteOff, D::ApplicantId, 8, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Edit1, "Kv2Edit1", T::Edit, K::WriteOff, D::ApplicantName, 60, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Addr, "Kv2Addr", T::Edit, K::WriteOff, D::ApplicantAddress, 120, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Connect, "Kv2Connect", T::Edit, K::WriteOff, D::ContactPerson, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv2tel, "Kv2tel", T::Edit, K::WriteOff, D::ApplicantPhone, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Mask, "Kv2Mask", T::MaskEdit, K::WriteOff, D::ImportDeclarationNo, 16, F::Window, true, false, true, ""},
    {C::Kv2RadioGroup2, "Kv2RadioGroup2", T::RadioGroup, K::WriteOff, D::WriteOffDocKind, 0, F::Window, true, false, false, ""},
    {C::Kv2Edit3, "Kv2Edit3", T::Edit, K::WriteOff, D::WriteOffDocNo, 16, F::Window, true, false, false, ""},

    {C::Kv3Edit7, "Kv3Edit7", T::Edit, K::Extension, D::NoticeFixedCI, 2, F::Info, true, true, false, "CI"},
    {C::Kv3Edit9, "Kv3Edit9", T::Edit, K::Extension, D::NoticePart2, 2, F::MustKeyIn, true, false, true, ""},
    {C::Kv3Edit10, "Kv3Edit10", T::Edit, K::Extension, D::NoticePart1a, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv3Edit8, "Kv3Edit8", T::Edit, K::Extension, D::NoticeFixed01, 2, F::Info, true, true, false, "01"},
    {C::Kv3Edit11, "Kv3Edit11", T::Edit, K::Extension, D::NoticePart1b, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv3Edit12, "Kv3Edit12", T::Edit, K::Extension, D::NoticePart5, 5, F::MustKeyIn, true, false, false, ""},
    {C::Edit9, "Edit9", T::Edit, K::Extension, D::AcceptingOffice, 20, F::Window, true, false, false, ""},
    {C::Kv3RadioGroup1, "Kv3RadioGroup1", T::RadioGroup, K::Extension, D::IdKind, 0, F::Window, true, false, false, ""},
    {C::Kv3Edit4, "Kv3Edit4", T::Edit, K::Extension, D::ApplicantId, 8, F::MustKeyIn, true, false, true, ""},
    {C::Kv3Edit1, "Kv3Edit1", T::Edit, K::Extension, D::ApplicantName, 60, F::MustKeyIn, true, false, false, ""},
    {C::Kv3Addr, "Kv3Addr", T::Edit, K::Extension, D::ApplicantAddress, 120, F::MustKeyIn, true, false, false, ""},
    {C::Kv3Connect, "Kv3Connect", T::Edit, K::Extension, D::ContactPerson, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv3tel, "Kv3tel", T::Edit, K::Extension, D::ApplicantPhone, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv3Mask, "Kv3Mask", T::MaskEdit, K::Extension, D::ImportDeclarationNo, 16, F::Window, true, false, true, ""},
    {C::Kv3Memo1, "Kv3Memo1", T::Memo, K::Extension, D::ExtensionReason, 162, F::Window, true, false, false, ""},

    {C::Kv4Edit7, "Kv4Edit7", T::Edit, K::UseChange, D::NoticeFixedCI, 2, F::Info, true, true, false, "CI"},
    {C::Kv4Edit9, "Kv4Edit9", T::Edit, K::UseChange, D::NoticePart2, 2, F::MustKeyIn, true, false, true, ""},
    {C::Kv4Edit10, "Kv4Edit10", T::Edit, K::UseChange, D::NoticePart1a, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Edit8, "Kv4Edit8", T::Edit, K::UseChange, D::NoticeFixed01, 2, F::Info, true, true, false, "01"},
    {C::Kv4Edit11, "Kv4Edit11", T::Edit, K::UseChange, D::NoticePart1b, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Edit12, "Kv4Edit12", T::Edit, K::UseChange, D::NoticePart5, 5, F::MustKeyIn, true, false, false, ""},
    {C::Edit10, "Edit10", T::Edit, K::UseChange, D::AcceptingOffice, 20, F::Window, true, false, false, ""},
    {C::Kv4RadioGroup1, "Kv4RadioGroup1", T::RadioGroup, K::UseChange, D::IdKind, 0, F::Window, true, false, false, ""},
    {C::Kv4Edit4, "Kv4Edit4", T::Edit, K::UseChange, D::ApplicantId, 8, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Edit1, "Kv4Edit1", T::Edit, K::UseChange, D::ApplicantName, 60, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Addr, "Kv4Addr", T::Edit, K::UseChange, D::ApplicantAddress, 120, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Connect, "Kv4Connect", T::Edit, K::UseChange, D::ContactPerson, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv4tel, "Kv4tel", T::Edit, K::UseChange, D::ApplicantPhone, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Mask, "Kv4Mask", T::MaskEdit, K::UseChange, D::ImportDeclarationNo, 16, F::Window, true, false, true, ""},
    {C::CheckBox8, "CheckBox8", T::CheckBox, K::UseChange, D::SupplementaryInspection, 0, F::Window, true, false, false, ""},
};
// clang-format on

static_assert(std::size(kControls) == static_cast<std::size_t>(Control::Count), "one entry per control");

// Compares each row's control with its index. The size check alone would accept two swapped rows,
// and controlInfo would then describe the wrong control.
constexpr bool tableInOrder() {
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        if (static_cast<std::size_t>(kControls[i].control) != i) {
            return false;
        }
    }
    return true;
}
// A control added to the enum needs its row at the same place in the table, or the build stops
// here or at the size check above.
static_assert(tableInOrder(), "the control table follows the enum order");

// A field has one control on a tab, but for the usage, which the six usage
// buttons hold together.
constexpr bool fieldsOnceATab() {
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        // Starting at i + 1 compares each pair of rows once and never a row with itself.
        for (std::size_t j = i + 1; j < std::size(kControls); ++j) {
            const ControlInfo& a = kControls[i];
            const ControlInfo& b = kControls[j];
            // The tab is part of the test because the same field may appear on several tabs:
            // ApplicantId is held by Edit4, Kv2Edit4, Kv3Edit4 and Kv4Edit4.
            if (a.tab == b.tab && a.field == b.field && a.field != Field::Usage) {
                return false;
            }
        }
    }
    return true;
}
// The controls of a tab stand together, so a tab's controls are one stretch of the table.
constexpr bool tabsTogether() {
    for (std::size_t i = 1; i < std::size(kControls); ++i) {
        // A change of tab starts a new stretch, and the new tab must not have occurred before it.
        if (kControls[i].tab != kControls[i - 1].tab) {
            // The loop ends at row i - 2, since row i - 1 is already known to have another tab.
            // With tabs in the order 1, 1, 2, 1, the change at i = 3 finds tab 1 again at j = 0
            // and fails the check.
            for (std::size_t j = 0; j + 1 < i; ++j) {
                if (kControls[j].tab == kControls[i].tab) return false;
            }
        }
    }
    return true;
}
// controlsOn depends on this: it returns one contiguous span, and a tab split into two stretches
// would lose the controls of the second.
static_assert(tabsTogether(), "the controls are grouped by tab");

// fieldControl depends on this: it returns the first match, so a second control for the same field
// on a tab would never be found.
static_assert(fieldsOnceATab(), "a field has one control on a tab");

// The texts of one field. The six notice boxes share one name and one label because together they
// make up a single number, so a name does not always lead back to a single Field.
struct FieldInfo {
    Field field;
    const char* name;
    const char* label;
};

// clang-format off
constexpr FieldInfo kFields[] = {
    {D::IdKind, "IdKind", "身分別"},
    {D::ApplicantId, "ApplicantId", "統一編號"},
    {D::ApplicantName, "ApplicantName", "報驗義務人"},
    {D::ApplicantAddress, "ApplicantAddress", "申請人住址"},
    {D::ApplicantPhone, "ApplicantPhone", "聯絡電話"},
    {D::ContactPerson, "ContactPerson", "聯絡人"},
    {D::AcceptingOffice, "AcceptingOffice", "受理單位"},
    {D::Origin, "Origin", "產地"},
    {D::ImportDeclarationNo, "ImportDeclarationNo", "進口報單號碼"},
    {D::AttachImportDeclaration, "AttachImportDeclaration", "檢附進口報單"},
    {D::AttachIdentityProof, "AttachIdentityProof", "檢附公司證明文件及身分證明"},
    {D::AttachProductionPlan, "AttachProductionPlan", "檢附產銷計劃"},
    {D::AttachOther, "AttachOther", "檢附其他文件"},
    {D::AttachOtherText, "AttachOtherText", "其他檢附文件"},
    {D::AssembledProduct, "AssembledProduct", "組裝後產品"},
    {D::NoticeFixedCI, "NoticeNo", "同意免驗通知單"},
    {D::NoticePart2, "NoticeNo", "同意免驗通知單"},
    {D::NoticePart1a, "NoticeNo", "同意免驗通知單"},
    {D::NoticeFixed01, "NoticeNo", "同意免驗通知單"},
    {D::NoticePart1b, "NoticeNo", "同意免驗通知單"},
    {D::NoticePart5, "NoticeNo", "同意免驗通知單"},
    {D::WriteOffDocKind, "WriteOffDocKind", "核銷文件種類"},
    {D::WriteOffDocNo, "WriteOffDocNo", "核銷文件號碼"},
    {D::ExtensionReason, "ExtensionReason", "展延原因"},
    {D::SupplementaryInspection, "SupplementaryInspection", "補辦檢驗"},
    {D::Usage, "Usage", "用途"},
};
// clang-format on

static_assert(std::size(kFields) == static_cast<std::size_t>(kFieldCount), "one entry per field");

// The same order check as for the controls, needed because fieldName and fieldLabel index the
// table by the enum value. kFieldCount is derived from Field::Usage, so Usage must stay the last
// enumerator: a field added after it would not be counted.
constexpr bool fieldsInOrder() {
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        if (static_cast<std::size_t>(kFields[i].field) != i) return false;
    }
    return true;
}
static_assert(fieldsInOrder(), "the field table follows the enum order");

}  // namespace

// The index is not checked at run time; the order and size checks cover the declared enumerators,
// not a value cast from some other number.
const char* fieldName(Field field) {
    return kFields[static_cast<std::size_t>(field)].name;
}

const char* fieldLabel(Field field, int idKind) {
    // The table has room for one label per field, so the second label of the applicant ID is
    // chosen here. With idKind 1 it is the personal ID label; any other idKind falls through to
    // the business number label in the table.
    if (field == Field::ApplicantId && idKind == 1) {
        return "身分證號";
    }
    return kFields[static_cast<std::size_t>(field)].label;
}

// The reference points into the constant table and stays valid for the whole run. Control::Count
// is not a control and must not be passed, as its index lies one past the last row.
const ControlInfo& controlInfo(Control c) {
    return kControls[static_cast<std::size_t>(c)];
}

// Finds the first row of the tab, then the first row after it with another tab. For WriteOff that
// is first = 21 and end = 37, a span of 16 controls. The span refers to the table itself, so
// nothing is copied and it does not expire.
std::span<const ControlInfo> controlsOn(CaseKind kind) {
    std::size_t first = 0;
    while (first < std::size(kControls) && kControls[first].tab != kind) ++first;
    // Starting at first means that a kind without rows would give an empty span, since the second
    // loop would not advance.
    std::size_t end = first;
    while (end < std::size(kControls) && kControls[end].tab == kind) ++end;
    return std::span<const ControlInfo>(kControls).subspan(first, end - first);
}

const char* controlName(Control c) {
    return controlInfo(c).name;
}

// Compares the whole name with letter case, so "Edit4" is found and "edit4" is not. Callers must
// handle the empty result for an unknown name.
std::optional<Control> controlFromName(std::string_view name) {
    for (const ControlInfo& info : kControls) {
        if (name == info.name) {
            return info.control;
        }
    }
    return std::nullopt;
}

// The usage must be 1 to 6. The result is not checked: 0 would give Edit6 and 7 would give Edit5,
// the neighbours of the buttons in the enum.
Control usageButton(int usage) {
    // Relies on the six buttons standing in a row in the enum, in usage order; inserting a control
    // between them would shift the usages after it.
    return static_cast<Control>(static_cast<int>(Control::RadioButton1) + (usage - 1));
}

int usageOf(Control c) {
    // The inverse of usageButton: RadioButton3 lies 2 after RadioButton1, which gives 2 + 1 = 3.
    const int u = static_cast<int>(c) - static_cast<int>(Control::RadioButton1) + 1;
    // The range test turns other controls into 0. Edit5, directly after the buttons, comes out as
    // 7 and a control before them as 0 or less.
    return u >= 1 && u <= 6 ? u : 0;
}

NoticeControls noticeControls(CaseKind kind) {
    // Without this replacement the look-ups below would dereference an empty optional. A caller
    // asking for Exemption therefore gets boxes that are on the WriteOff tab.
    if (kind == K::Exemption) {
        kind = K::WriteOff;  // the Exemption tab has no notice number
    }
    // The optional is dereferenced without a test, which holds because the WriteOff, Extension and
    // UseChange tabs each have all six notice fields in the table. A new kind without them would
    // have to be handled before this point.
    auto at = [kind](Field f) { return *fieldControl(kind, f); };
    // The order must match the members of NoticeControls. They all have the type Control, so two
    // swapped entries would still compile.
    return {at(D::NoticeFixedCI), at(D::NoticePart2),  at(D::NoticePart1a),
            at(D::NoticeFixed01), at(D::NoticePart1b), at(D::NoticePart5)};
}

std::optional<Control> fieldControl(CaseKind kind, Field field) {
    // The first control holds the field (of the usage buttons, RadioButton1).
    for (const ControlInfo& info : kControls) {
        // Both tests are needed, as a field alone may match on several tabs. WriteOff with
        // ApplicantId gives Kv2Edit4, while WriteOff with Origin matches no row and falls through
        // to the empty result.
        if (info.tab == kind && info.field == field) {
            return info.control;
        }
    }
    return std::nullopt;
}

}  // namespace kva
