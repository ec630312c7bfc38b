#include "model/controls.h"

#include <array>

namespace kva {

namespace {

using C = Control;
using T = ControlType;
using K = CaseKind;
using F = FieldColour;

// name, type, tab, limit, colour, enabled, read-only, upper case, start text
// clang-format off
constexpr ControlInfo kControls[] = {
    {C::RadioGroup1, "RadioGroup1", T::RadioGroup, K::Exemption, 0, F::Window, true, false, false, ""},
    {C::Edit4, "Edit4", T::Edit, K::Exemption, 8, F::MustKeyIn, true, false, false, ""},
    {C::Edit1, "Edit1", T::Edit, K::Exemption, 60, F::MustKeyIn, true, false, false, ""},
    {C::Edit2, "Edit2", T::Edit, K::Exemption, 120, F::MustKeyIn, true, false, false, ""},
    {C::Edit3, "Edit3", T::Edit, K::Exemption, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv1Connect, "Kv1Connect", T::Edit, K::Exemption, 20, F::MustKeyIn, true, false, false, ""},
    {C::Edit7, "Edit7", T::Edit, K::Exemption, 20, F::Window, true, false, true, ""},
    {C::Kv1RadioGroup, "Kv1RadioGroup", T::RadioGroup, K::Exemption, 0, F::Window, true, false, false, ""},
    {C::MaskEdit1, "MaskEdit1", T::MaskEdit, K::Exemption, 16, F::Window, true, false, true, ""},
    {C::CheckBox1, "CheckBox1", T::CheckBox, K::Exemption, 0, F::Window, true, false, false, ""},
    {C::CheckBox2, "CheckBox2", T::CheckBox, K::Exemption, 0, F::Window, true, false, false, ""},
    {C::CheckBox3, "CheckBox3", T::CheckBox, K::Exemption, 0, F::Window, true, false, false, ""},
    {C::CheckBox4, "CheckBox4", T::CheckBox, K::Exemption, 0, F::Window, true, false, false, ""},
    {C::Edit6, "Edit6", T::Edit, K::Exemption, 40, F::Window, true, false, false, ""},
    {C::RadioButton1, "RadioButton1", T::RadioButton, K::Exemption, 0, F::Info, true, false, false, ""},
    {C::RadioButton2, "RadioButton2", T::RadioButton, K::Exemption, 0, F::Info, true, false, false, ""},
    {C::RadioButton3, "RadioButton3", T::RadioButton, K::Exemption, 0, F::Info, true, false, false, ""},
    {C::RadioButton4, "RadioButton4", T::RadioButton, K::Exemption, 0, F::Info, true, false, false, ""},
    {C::RadioButton5, "RadioButton5", T::RadioButton, K::Exemption, 0, F::Info, true, false, false, ""},
    {C::RadioButton6, "RadioButton6", T::RadioButton, K::Exemption, 0, F::Info, true, false, false, ""},
    {C::Edit5, "Edit5", T::Edit, K::Exemption, 40, F::Menu, false, false, false, ""},

    {C::Kv2Edit7, "Kv2Edit7", T::Edit, K::WriteOff, 2, F::Info, true, true, false, "CI"},
    {C::Kv2Edit9, "Kv2Edit9", T::Edit, K::WriteOff, 2, F::MustKeyIn, true, false, true, ""},
    {C::Kv2Edit10, "Kv2Edit10", T::Edit, K::WriteOff, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Edit8, "Kv2Edit8", T::Edit, K::WriteOff, 2, F::Info, true, true, false, "01"},
    {C::Kv2Edit11, "Kv2Edit11", T::Edit, K::WriteOff, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Edit12, "Kv2Edit12", T::Edit, K::WriteOff, 5, F::MustKeyIn, true, false, false, ""},
    {C::Edit8, "Edit8", T::Edit, K::WriteOff, 20, F::Window, true, false, false, ""},
    {C::Kv2RadioGroup1, "Kv2RadioGroup1", T::RadioGroup, K::WriteOff, 0, F::Window, true, false, false, ""},
    {C::Kv2Edit4, "Kv2Edit4", T::Edit, K::WriteOff, 8, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Edit1, "Kv2Edit1", T::Edit, K::WriteOff, 60, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Addr, "Kv2Addr", T::Edit, K::WriteOff, 120, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Connect, "Kv2Connect", T::Edit, K::WriteOff, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv2tel, "Kv2tel", T::Edit, K::WriteOff, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv2Mask, "Kv2Mask", T::MaskEdit, K::WriteOff, 16, F::Window, true, false, true, ""},
    {C::Kv2RadioGroup2, "Kv2RadioGroup2", T::RadioGroup, K::WriteOff, 0, F::Window, true, false, false, ""},
    {C::Kv2Edit3, "Kv2Edit3", T::Edit, K::WriteOff, 16, F::Window, true, false, false, ""},

    {C::Kv3Edit7, "Kv3Edit7", T::Edit, K::Extension, 2, F::Info, true, true, false, "CI"},
    {C::Kv3Edit9, "Kv3Edit9", T::Edit, K::Extension, 2, F::MustKeyIn, true, false, true, ""},
    {C::Kv3Edit10, "Kv3Edit10", T::Edit, K::Extension, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv3Edit8, "Kv3Edit8", T::Edit, K::Extension, 2, F::Info, true, true, false, "01"},
    {C::Kv3Edit11, "Kv3Edit11", T::Edit, K::Extension, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv3Edit12, "Kv3Edit12", T::Edit, K::Extension, 5, F::MustKeyIn, true, false, false, ""},
    {C::Edit9, "Edit9", T::Edit, K::Extension, 20, F::Window, true, false, false, ""},
    {C::Kv3RadioGroup1, "Kv3RadioGroup1", T::RadioGroup, K::Extension, 0, F::Window, true, false, false, ""},
    {C::Kv3Edit4, "Kv3Edit4", T::Edit, K::Extension, 8, F::MustKeyIn, true, false, true, ""},
    {C::Kv3Edit1, "Kv3Edit1", T::Edit, K::Extension, 60, F::MustKeyIn, true, false, false, ""},
    {C::Kv3Addr, "Kv3Addr", T::Edit, K::Extension, 120, F::MustKeyIn, true, false, false, ""},
    {C::Kv3Connect, "Kv3Connect", T::Edit, K::Extension, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv3tel, "Kv3tel", T::Edit, K::Extension, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv3Mask, "Kv3Mask", T::MaskEdit, K::Extension, 16, F::Window, true, false, true, ""},
    {C::Kv3Memo1, "Kv3Memo1", T::Memo, K::Extension, 162, F::Window, true, false, false, ""},

    {C::Kv4Edit7, "Kv4Edit7", T::Edit, K::UseChange, 2, F::Info, true, true, false, "CI"},
    {C::Kv4Edit9, "Kv4Edit9", T::Edit, K::UseChange, 2, F::MustKeyIn, true, false, true, ""},
    {C::Kv4Edit10, "Kv4Edit10", T::Edit, K::UseChange, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Edit8, "Kv4Edit8", T::Edit, K::UseChange, 2, F::Info, true, true, false, "01"},
    {C::Kv4Edit11, "Kv4Edit11", T::Edit, K::UseChange, 1, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Edit12, "Kv4Edit12", T::Edit, K::UseChange, 5, F::MustKeyIn, true, false, false, ""},
    {C::Edit10, "Edit10", T::Edit, K::UseChange, 20, F::Window, true, false, false, ""},
    {C::Kv4RadioGroup1, "Kv4RadioGroup1", T::RadioGroup, K::UseChange, 0, F::Window, true, false, false, ""},
    {C::Kv4Edit4, "Kv4Edit4", T::Edit, K::UseChange, 8, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Edit1, "Kv4Edit1", T::Edit, K::UseChange, 60, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Addr, "Kv4Addr", T::Edit, K::UseChange, 120, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Connect, "Kv4Connect", T::Edit, K::UseChange, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv4tel, "Kv4tel", T::Edit, K::UseChange, 20, F::MustKeyIn, true, false, false, ""},
    {C::Kv4Mask, "Kv4Mask", T::MaskEdit, K::UseChange, 16, F::Window, true, false, true, ""},
    {C::CheckBox8, "CheckBox8", T::CheckBox, K::UseChange, 0, F::Window, true, false, false, ""},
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

// Per kind: the controls of the fields common to tabs 2 to 4.
struct TabControls {
    Control idKind, id, name, address, phone, contact, office, declaration;
    NoticeControls notice;
};

constexpr TabControls kWriteOffTab = {
    C::Kv2RadioGroup1, C::Kv2Edit4, C::Kv2Edit1,
    C::Kv2Addr,        C::Kv2tel,   C::Kv2Connect,
    C::Edit8,          C::Kv2Mask,  {C::Kv2Edit7, C::Kv2Edit9, C::Kv2Edit10, C::Kv2Edit8, C::Kv2Edit11, C::Kv2Edit12}};
constexpr TabControls kExtensionTab = {
    C::Kv3RadioGroup1, C::Kv3Edit4, C::Kv3Edit1,
    C::Kv3Addr,        C::Kv3tel,   C::Kv3Connect,
    C::Edit9,          C::Kv3Mask,  {C::Kv3Edit7, C::Kv3Edit9, C::Kv3Edit10, C::Kv3Edit8, C::Kv3Edit11, C::Kv3Edit12}};
constexpr TabControls kUseChangeTab = {
    C::Kv4RadioGroup1, C::Kv4Edit4, C::Kv4Edit1,
    C::Kv4Addr,        C::Kv4tel,   C::Kv4Connect,
    C::Edit10,         C::Kv4Mask,  {C::Kv4Edit7, C::Kv4Edit9, C::Kv4Edit10, C::Kv4Edit8, C::Kv4Edit11, C::Kv4Edit12}};

const TabControls* tabControls(CaseKind kind) {
    switch (kind) {
        case K::WriteOff: return &kWriteOffTab;
        case K::Extension: return &kExtensionTab;
        case K::UseChange: return &kUseChangeTab;
        case K::Exemption: return nullptr;
    }
    return nullptr;
}

}  // namespace

const ControlInfo& controlInfo(Control c) {
    return kControls[static_cast<std::size_t>(c)];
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

NoticeControls noticeControls(CaseKind kind) {
    const TabControls* t = tabControls(kind);
    return t ? t->notice
             : NoticeControls{C::Kv2Edit7, C::Kv2Edit9, C::Kv2Edit10, C::Kv2Edit8, C::Kv2Edit11, C::Kv2Edit12};
}

std::optional<Control> fieldControl(CaseKind kind, Field field) {
    if (kind == K::Exemption) {
        switch (field) {
            case Field::IdKind: return C::RadioGroup1;
            case Field::ApplicantId: return C::Edit4;
            case Field::ApplicantName: return C::Edit1;
            case Field::ApplicantAddress: return C::Edit2;
            case Field::ApplicantPhone: return C::Edit3;
            case Field::ContactPerson: return C::Kv1Connect;
            case Field::AcceptingOffice: return C::Edit7;
            case Field::Origin: return C::Kv1RadioGroup;
            case Field::ImportDeclarationNo: return C::MaskEdit1;
            case Field::AttachImportDeclaration: return C::CheckBox1;
            case Field::AttachIdentityProof: return C::CheckBox2;
            case Field::AttachProductionPlan: return C::CheckBox3;
            case Field::AttachOther: return C::CheckBox4;
            case Field::AttachOtherText: return C::Edit6;
            case Field::AssembledProduct: return C::Edit5;
            default: return std::nullopt;
        }
    }
    const TabControls& t = *tabControls(kind);
    switch (field) {
        case Field::IdKind: return t.idKind;
        case Field::ApplicantId: return t.id;
        case Field::ApplicantName: return t.name;
        case Field::ApplicantAddress: return t.address;
        case Field::ApplicantPhone: return t.phone;
        case Field::ContactPerson: return t.contact;
        case Field::AcceptingOffice: return t.office;
        case Field::ImportDeclarationNo: return t.declaration;
        case Field::NoticeFixedCI: return t.notice.fixedCI;
        case Field::NoticePart2: return t.notice.part2;
        case Field::NoticePart1a: return t.notice.part1a;
        case Field::NoticeFixed01: return t.notice.fixed01;
        case Field::NoticePart1b: return t.notice.part1b;
        case Field::NoticePart5: return t.notice.part5;
        case Field::WriteOffDocKind:
            return kind == K::WriteOff ? std::optional<Control>(C::Kv2RadioGroup2) : std::nullopt;
        case Field::WriteOffDocNo: return kind == K::WriteOff ? std::optional<Control>(C::Kv2Edit3) : std::nullopt;
        case Field::ExtensionReason: return kind == K::Extension ? std::optional<Control>(C::Kv3Memo1) : std::nullopt;
        case Field::SupplementaryInspection:
            return kind == K::UseChange ? std::optional<Control>(C::CheckBox8) : std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace kva
