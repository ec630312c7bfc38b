#include "model/controls.h"

#include <array>

namespace kva {

namespace {

using C = Control;
using T = ControlType;
using K = CaseKind;
using F = FieldColour;
using D = Field;
using V = ValueType;
using Clear = OnClear;

// clang-format off
// record name, message label, value type, limit, what clearing does
constexpr FieldInfo kFields[] = {
    {D::NoticeFixedCI, "NoticeNo", "同意免驗通知單", V::Text, 2, Clear::Keep},
    {D::NoticePart2, "NoticeNo", "同意免驗通知單", V::Text, 2, Clear::Reset},
    {D::NoticePart1a, "NoticeNo", "同意免驗通知單", V::Text, 1, Clear::Reset},
    {D::NoticeFixed01, "NoticeNo", "同意免驗通知單", V::Text, 2, Clear::Keep},
    {D::NoticePart1b, "NoticeNo", "同意免驗通知單", V::Text, 1, Clear::Reset},
    {D::NoticePart5, "NoticeNo", "同意免驗通知單", V::Text, 5, Clear::Reset},
    {D::IdKind, "IdKind", "身分別", V::Item, 0, Clear::Reset},
    {D::ApplicantId, "ApplicantId", "統一編號", V::Text, 8, Clear::Reset},
    {D::ApplicantName, "ApplicantName", "報驗義務人", V::Text, 60, Clear::Reset},
    {D::ApplicantAddress, "ApplicantAddress", "申請人住址", V::Text, 120, Clear::Reset},
    {D::ApplicantPhone, "ApplicantPhone", "聯絡電話", V::Text, 20, Clear::Reset},
    {D::ContactPerson, "ContactPerson", "聯絡人", V::Text, 20, Clear::Reset},
    {D::AcceptingOffice, "AcceptingOffice", "受理單位", V::Text, 20, Clear::Keep},
    {D::Origin, "Origin", "產地", V::Item, 0, Clear::Keep},
    {D::ImportDeclarationNo, "ImportDeclarationNo", "進口報單號碼", V::Text, 16, Clear::Reset},
    {D::AttachImportDeclaration, "AttachImportDeclaration", "檢附進口報單", V::Flag, 0, Clear::Reset},
    {D::AttachIdentityProof, "AttachIdentityProof", "檢附公司證明文件及身分證明", V::Flag, 0, Clear::Reset},
    {D::AttachProductionPlan, "AttachProductionPlan", "檢附產銷計劃", V::Flag, 0, Clear::Reset},
    {D::AttachOther, "AttachOther", "檢附其他文件", V::Flag, 0, Clear::Reset},
    {D::AttachOtherText, "AttachOtherText", "其他檢附文件", V::Text, 40, Clear::Reset},
    {D::Usage, "Usage", "用途", V::Usage, 0, Clear::Keep},
    {D::AssembledProduct, "AssembledProduct", "組裝後產品", V::Text, 40, Clear::Reset},
    {D::WriteOffDocKind, "WriteOffDocKind", "核銷文件種類", V::Item, 0, Clear::Reset},
    {D::WriteOffDocNo, "WriteOffDocNo", "核銷文件號碼", V::Text, 16, Clear::Reset},
    {D::ExtensionReason, "ExtensionReason", "展延原因", V::Lines, 162, Clear::Reset},
    {D::SupplementaryInspection, "SupplementaryInspection", "補辦檢驗", V::Flag, 0, Clear::Reset},
};
// clang-format on

static_assert(std::size(kFields) == static_cast<std::size_t>(kFieldCount), "one entry per field");

constexpr bool fieldsInOrder() {
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        if (static_cast<std::size_t>(kFields[i].field) != i) return false;
    }
    return true;
}
static_assert(fieldsInOrder(), "the field table follows the enum order");

constexpr int limitOf(Field f) {
    return kFields[static_cast<std::size_t>(f)].limit;
}

// A control's row; its start limit is its field's.
constexpr ControlInfo row(Control control, const char* name, ControlType type, CaseKind tab, Field field,
                          FieldColour colour, bool enabled, bool readOnly, bool upperCase, const char* initialText) {
    return {control, name, type, tab, field, limitOf(field), colour, enabled, readOnly, upperCase, initialText};
}

// name, type, tab, record field, colour, enabled, read-only, upper case, start text
// clang-format off
constexpr ControlInfo kControls[] = {
    row(C::RadioGroup1, "RadioGroup1", T::RadioGroup, K::Exemption, D::IdKind, F::Window, true, false, false, ""),
    row(C::Edit4, "Edit4", T::Edit, K::Exemption, D::ApplicantId, F::MustKeyIn, true, false, false, ""),
    row(C::Edit1, "Edit1", T::Edit, K::Exemption, D::ApplicantName, F::MustKeyIn, true, false, false, ""),
    row(C::Edit2, "Edit2", T::Edit, K::Exemption, D::ApplicantAddress, F::MustKeyIn, true, false, false, ""),
    row(C::Edit3, "Edit3", T::Edit, K::Exemption, D::ApplicantPhone, F::MustKeyIn, true, false, false, ""),
    row(C::Kv1Connect, "Kv1Connect", T::Edit, K::Exemption, D::ContactPerson, F::MustKeyIn, true, false, false, ""),
    row(C::Edit7, "Edit7", T::Edit, K::Exemption, D::AcceptingOffice, F::Window, true, false, true, ""),
    row(C::Kv1RadioGroup, "Kv1RadioGroup", T::RadioGroup, K::Exemption, D::Origin, F::Window, true, false, false, ""),
    row(C::MaskEdit1, "MaskEdit1", T::MaskEdit, K::Exemption, D::ImportDeclarationNo, F::Window, true, false, true, ""),
    row(C::CheckBox1, "CheckBox1", T::CheckBox, K::Exemption, D::AttachImportDeclaration, F::Window, true, false, false, ""),
    row(C::CheckBox2, "CheckBox2", T::CheckBox, K::Exemption, D::AttachIdentityProof, F::Window, true, false, false, ""),
    row(C::CheckBox3, "CheckBox3", T::CheckBox, K::Exemption, D::AttachProductionPlan, F::Window, true, false, false, ""),
    row(C::CheckBox4, "CheckBox4", T::CheckBox, K::Exemption, D::AttachOther, F::Window, true, false, false, ""),
    row(C::Edit6, "Edit6", T::Edit, K::Exemption, D::AttachOtherText, F::Window, true, false, false, ""),
    row(C::RadioButton1, "RadioButton1", T::RadioButton, K::Exemption, D::Usage, F::Info, true, false, false, ""),
    row(C::RadioButton2, "RadioButton2", T::RadioButton, K::Exemption, D::Usage, F::Info, true, false, false, ""),
    row(C::RadioButton3, "RadioButton3", T::RadioButton, K::Exemption, D::Usage, F::Info, true, false, false, ""),
    row(C::RadioButton4, "RadioButton4", T::RadioButton, K::Exemption, D::Usage, F::Info, true, false, false, ""),
    row(C::RadioButton5, "RadioButton5", T::RadioButton, K::Exemption, D::Usage, F::Info, true, false, false, ""),
    row(C::RadioButton6, "RadioButton6", T::RadioButton, K::Exemption, D::Usage, F::Info, true, false, false, ""),
    row(C::Edit5, "Edit5", T::Edit, K::Exemption, D::AssembledProduct, F::Menu, false, false, false, ""),

    row(C::Kv2Edit7, "Kv2Edit7", T::Edit, K::WriteOff, D::NoticeFixedCI, F::Info, true, true, false, "CI"),
    row(C::Kv2Edit9, "Kv2Edit9", T::Edit, K::WriteOff, D::NoticePart2, F::MustKeyIn, true, false, true, ""),
    row(C::Kv2Edit10, "Kv2Edit10", T::Edit, K::WriteOff, D::NoticePart1a, F::MustKeyIn, true, false, false, ""),
    row(C::Kv2Edit8, "Kv2Edit8", T::Edit, K::WriteOff, D::NoticeFixed01, F::Info, true, true, false, "01"),
    row(C::Kv2Edit11, "Kv2Edit11", T::Edit, K::WriteOff, D::NoticePart1b, F::MustKeyIn, true, false, false, ""),
    row(C::Kv2Edit12, "Kv2Edit12", T::Edit, K::WriteOff, D::NoticePart5, F::MustKeyIn, true, false, false, ""),
    row(C::Edit8, "Edit8", T::Edit, K::WriteOff, D::AcceptingOffice, F::Window, true, false, false, ""),
    row(C::Kv2RadioGroup1, "Kv2RadioGroup1", T::RadioGroup, K::WriteOff, D::IdKind, F::Window, true, false, false, ""),
    row(C::Kv2Edit4, "Kv2Edit4", T::Edit, K::WriteOff, D::ApplicantId, F::MustKeyIn, true, false, false, ""),
    row(C::Kv2Edit1, "Kv2Edit1", T::Edit, K::WriteOff, D::ApplicantName, F::MustKeyIn, true, false, false, ""),
    row(C::Kv2Addr, "Kv2Addr", T::Edit, K::WriteOff, D::ApplicantAddress, F::MustKeyIn, true, false, false, ""),
    row(C::Kv2Connect, "Kv2Connect", T::Edit, K::WriteOff, D::ContactPerson, F::MustKeyIn, true, false, false, ""),
    row(C::Kv2tel, "Kv2tel", T::Edit, K::WriteOff, D::ApplicantPhone, F::MustKeyIn, true, false, false, ""),
    row(C::Kv2Mask, "Kv2Mask", T::MaskEdit, K::WriteOff, D::ImportDeclarationNo, F::Window, true, false, true, ""),
    row(C::Kv2RadioGroup2, "Kv2RadioGroup2", T::RadioGroup, K::WriteOff, D::WriteOffDocKind, F::Window, true, false, false, ""),
    row(C::Kv2Edit3, "Kv2Edit3", T::Edit, K::WriteOff, D::WriteOffDocNo, F::Window, true, false, false, ""),

    row(C::Kv3Edit7, "Kv3Edit7", T::Edit, K::Extension, D::NoticeFixedCI, F::Info, true, true, false, "CI"),
    row(C::Kv3Edit9, "Kv3Edit9", T::Edit, K::Extension, D::NoticePart2, F::MustKeyIn, true, false, true, ""),
    row(C::Kv3Edit10, "Kv3Edit10", T::Edit, K::Extension, D::NoticePart1a, F::MustKeyIn, true, false, false, ""),
    row(C::Kv3Edit8, "Kv3Edit8", T::Edit, K::Extension, D::NoticeFixed01, F::Info, true, true, false, "01"),
    row(C::Kv3Edit11, "Kv3Edit11", T::Edit, K::Extension, D::NoticePart1b, F::MustKeyIn, true, false, false, ""),
    row(C::Kv3Edit12, "Kv3Edit12", T::Edit, K::Extension, D::NoticePart5, F::MustKeyIn, true, false, false, ""),
    row(C::Edit9, "Edit9", T::Edit, K::Extension, D::AcceptingOffice, F::Window, true, false, false, ""),
    row(C::Kv3RadioGroup1, "Kv3RadioGroup1", T::RadioGroup, K::Extension, D::IdKind, F::Window, true, false, false, ""),
    row(C::Kv3Edit4, "Kv3Edit4", T::Edit, K::Extension, D::ApplicantId, F::MustKeyIn, true, false, true, ""),
    row(C::Kv3Edit1, "Kv3Edit1", T::Edit, K::Extension, D::ApplicantName, F::MustKeyIn, true, false, false, ""),
    row(C::Kv3Addr, "Kv3Addr", T::Edit, K::Extension, D::ApplicantAddress, F::MustKeyIn, true, false, false, ""),
    row(C::Kv3Connect, "Kv3Connect", T::Edit, K::Extension, D::ContactPerson, F::MustKeyIn, true, false, false, ""),
    row(C::Kv3tel, "Kv3tel", T::Edit, K::Extension, D::ApplicantPhone, F::MustKeyIn, true, false, false, ""),
    row(C::Kv3Mask, "Kv3Mask", T::MaskEdit, K::Extension, D::ImportDeclarationNo, F::Window, true, false, true, ""),
    row(C::Kv3Memo1, "Kv3Memo1", T::Memo, K::Extension, D::ExtensionReason, F::Window, true, false, false, ""),

    row(C::Kv4Edit7, "Kv4Edit7", T::Edit, K::UseChange, D::NoticeFixedCI, F::Info, true, true, false, "CI"),
    row(C::Kv4Edit9, "Kv4Edit9", T::Edit, K::UseChange, D::NoticePart2, F::MustKeyIn, true, false, true, ""),
    row(C::Kv4Edit10, "Kv4Edit10", T::Edit, K::UseChange, D::NoticePart1a, F::MustKeyIn, true, false, false, ""),
    row(C::Kv4Edit8, "Kv4Edit8", T::Edit, K::UseChange, D::NoticeFixed01, F::Info, true, true, false, "01"),
    row(C::Kv4Edit11, "Kv4Edit11", T::Edit, K::UseChange, D::NoticePart1b, F::MustKeyIn, true, false, false, ""),
    row(C::Kv4Edit12, "Kv4Edit12", T::Edit, K::UseChange, D::NoticePart5, F::MustKeyIn, true, false, false, ""),
    row(C::Edit10, "Edit10", T::Edit, K::UseChange, D::AcceptingOffice, F::Window, true, false, false, ""),
    row(C::Kv4RadioGroup1, "Kv4RadioGroup1", T::RadioGroup, K::UseChange, D::IdKind, F::Window, true, false, false, ""),
    row(C::Kv4Edit4, "Kv4Edit4", T::Edit, K::UseChange, D::ApplicantId, F::MustKeyIn, true, false, false, ""),
    row(C::Kv4Edit1, "Kv4Edit1", T::Edit, K::UseChange, D::ApplicantName, F::MustKeyIn, true, false, false, ""),
    row(C::Kv4Addr, "Kv4Addr", T::Edit, K::UseChange, D::ApplicantAddress, F::MustKeyIn, true, false, false, ""),
    row(C::Kv4Connect, "Kv4Connect", T::Edit, K::UseChange, D::ContactPerson, F::MustKeyIn, true, false, false, ""),
    row(C::Kv4tel, "Kv4tel", T::Edit, K::UseChange, D::ApplicantPhone, F::MustKeyIn, true, false, false, ""),
    row(C::Kv4Mask, "Kv4Mask", T::MaskEdit, K::UseChange, D::ImportDeclarationNo, F::Window, true, false, true, ""),
    row(C::CheckBox8, "CheckBox8", T::CheckBox, K::UseChange, D::SupplementaryInspection, F::Window, true, false, false, ""),
};
// clang-format on

static_assert(std::size(kControls) == static_cast<std::size_t>(Control::Count), "one entry per control");

constexpr bool tableInOrder() {
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        if (static_cast<std::size_t>(kControls[i].control) != i) {
            return false;
        }
    }
    return true;
}
static_assert(tableInOrder(), "the control table follows the enum order");

// A field has one control on a tab, but for the usage, which the six usage
// buttons hold together.
constexpr bool fieldsOnceATab() {
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        for (std::size_t j = i + 1; j < std::size(kControls); ++j) {
            const ControlInfo& a = kControls[i];
            const ControlInfo& b = kControls[j];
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
        if (kControls[i].tab != kControls[i - 1].tab) {
            for (std::size_t j = 0; j + 1 < i; ++j) {
                if (kControls[j].tab == kControls[i].tab) return false;
            }
        }
    }
    return true;
}
static_assert(tabsTogether(), "the controls are grouped by tab");

static_assert(fieldsOnceATab(), "a field has one control on a tab");

// Each control holds the kind of value its field is.
constexpr bool holds(ControlType control, ValueType value) {
    switch (control) {
        case T::Edit:
        case T::MaskEdit: return value == V::Text;
        case T::Memo: return value == V::Lines;
        case T::RadioGroup: return value == V::Item;
        case T::CheckBox: return value == V::Flag;
        case T::RadioButton: return value == V::Usage;
    }
    return false;
}
constexpr bool controlsHoldTheirFieldsType() {
    for (const ControlInfo& info : kControls) {
        if (!holds(info.type, kFields[static_cast<std::size_t>(info.field)].type)) return false;
    }
    return true;
}
static_assert(controlsHoldTheirFieldsType(), "a control holds the type of value its field is");

}  // namespace

const FieldInfo& fieldInfo(Field field) {
    return kFields[static_cast<std::size_t>(field)];
}

std::span<const FieldInfo> allFields() {
    return kFields;
}

const char* fieldName(Field field) {
    return kFields[static_cast<std::size_t>(field)].name;
}

const char* fieldLabel(Field field, int idKind) {
    if (field == Field::ApplicantId && idKind == 1) {
        return "身分證號";
    }
    return kFields[static_cast<std::size_t>(field)].label;
}

const ControlInfo& controlInfo(Control c) {
    return kControls[static_cast<std::size_t>(c)];
}

std::span<const ControlInfo> controlsOn(CaseKind kind) {
    std::size_t first = 0;
    while (first < std::size(kControls) && kControls[first].tab != kind) ++first;
    std::size_t end = first;
    while (end < std::size(kControls) && kControls[end].tab == kind) ++end;
    return std::span<const ControlInfo>(kControls).subspan(first, end - first);
}

const char* controlName(Control c) {
    return controlInfo(c).name;
}

std::optional<Control> controlFromName(std::string_view name) {
    for (const ControlInfo& info : kControls) {
        if (name == info.name) {
            return info.control;
        }
    }
    return std::nullopt;
}

Control usageButton(int usage) {
    return static_cast<Control>(static_cast<int>(Control::RadioButton1) + (usage - 1));
}

int usageOf(Control c) {
    const int u = static_cast<int>(c) - static_cast<int>(Control::RadioButton1) + 1;
    return u >= 1 && u <= 6 ? u : 0;
}

NoticeControls noticeControls(CaseKind kind) {
    if (kind == K::Exemption) {
        kind = K::WriteOff;  // the Exemption tab has no notice number
    }
    auto at = [kind](Field f) { return *fieldControl(kind, f); };
    return {at(D::NoticeFixedCI), at(D::NoticePart2),  at(D::NoticePart1a),
            at(D::NoticeFixed01), at(D::NoticePart1b), at(D::NoticePart5)};
}

std::optional<Control> fieldControl(CaseKind kind, Field field) {
    // The first control holds the field (of the usage buttons, RadioButton1).
    for (const ControlInfo& info : kControls) {
        if (info.tab == kind && info.field == field) {
            return info.control;
        }
    }
    return std::nullopt;
}

}  // namespace kva
