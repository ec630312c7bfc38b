#pragma once
// The header controls of the four tabs: their names, kinds and start settings,
// and which control holds which field of which kind of case.
//
// The screen is the data: a case's header fields are these controls. Every
// control keeps the name the window gives it, so the window, the commands and
// the tests all speak of "Edit4" or "Kv2Edit12".

#include <optional>
#include <span>
#include <string_view>

#include "model/case_kind.h"

namespace kva {

// clang-format off: the controls are grouped by tab, as the window lays them out.
enum class Control {
    // TabSheet1 (Exemption)
    RadioGroup1,
    Edit4,
    Edit1,
    Edit2,
    Edit3,
    Kv1Connect,
    Edit7,
    Kv1RadioGroup,
    MaskEdit1,
    CheckBox1,
    CheckBox2,
    CheckBox3,
    CheckBox4,
    Edit6,
    RadioButton1,
    RadioButton2,
    RadioButton3,
    RadioButton4,
    RadioButton5,
    RadioButton6,
    Edit5,
    // TabSheet2 (WriteOff)
    Kv2Edit7,
    Kv2Edit9,
    Kv2Edit10,
    Kv2Edit8,
    Kv2Edit11,
    Kv2Edit12,
    Edit8,
    Kv2RadioGroup1,
    Kv2Edit4,
    Kv2Edit1,
    Kv2Addr,
    Kv2Connect,
    Kv2tel,
    Kv2Mask,
    Kv2RadioGroup2,
    Kv2Edit3,
    // TabSheet3 (Extension)
    Kv3Edit7,
    Kv3Edit9,
    Kv3Edit10,
    Kv3Edit8,
    Kv3Edit11,
    Kv3Edit12,
    Edit9,
    Kv3RadioGroup1,
    Kv3Edit4,
    Kv3Edit1,
    Kv3Addr,
    Kv3Connect,
    Kv3tel,
    Kv3Mask,
    Kv3Memo1,
    // TabSheet4 (UseChange)
    Kv4Edit7,
    Kv4Edit9,
    Kv4Edit10,
    Kv4Edit8,
    Kv4Edit11,
    Kv4Edit12,
    Edit10,
    Kv4RadioGroup1,
    Kv4Edit4,
    Kv4Edit1,
    Kv4Addr,
    Kv4Connect,
    Kv4tel,
    Kv4Mask,
    CheckBox8,
    Count
};
// clang-format on

inline constexpr int kControlCount = static_cast<int>(Control::Count);

enum class ControlType {
    Edit,         ///< one-line text box
    MaskEdit,     ///< the 16-position declaration number box
    Memo,         ///< multi-line text box (the extension reason)
    RadioGroup,   ///< a group of items, one selected (item index)
    CheckBox,     ///< a flag
    RadioButton,  ///< one of the six usage choices
};

/// What a field's colour tells the user.
enum class FieldColour { Window, MustKeyIn, Info, Menu };

/// The header fields of a case, by their record names, in the order kvatool
/// shows them.
// clang-format off
enum class Field {
    NoticeFixedCI, NoticePart2, NoticePart1a, NoticeFixed01, NoticePart1b, NoticePart5,  // the six NoticeNo boxes, left to right
    IdKind, ApplicantId, ApplicantName, ApplicantAddress, ApplicantPhone, ContactPerson, AcceptingOffice,
    Origin, ImportDeclarationNo, AttachImportDeclaration, AttachIdentityProof, AttachProductionPlan,
    AttachOther, AttachOtherText,
    Usage,  // the six usage buttons together: 0 none chosen, 1..6
    AssembledProduct,
    WriteOffDocKind, WriteOffDocNo, ExtensionReason, SupplementaryInspection,  // the last field
};
// clang-format on

inline constexpr int kFieldCount = static_cast<int>(Field::SupplementaryInspection) + 1;

/// The kind of value a field holds.
enum class ValueType {
    Text,   ///< one line of text
    Lines,  ///< text of several lines (the extension reason)
    Item,   ///< the chosen item of a radio group, from 0
    Flag,   ///< a check box
    Usage,  ///< the usage choice: 0 none chosen, 1..6
};

/// What clearing the screen does with a field.
enum class OnClear {
    Keep,   ///< the value stays (the accepting office, the origin, the usage, the fixed notice boxes)
    Reset,  ///< back to its start: empty, clear or the first item, and its box's limit, colour and state
};

/// A header field: everything that is the same for it on every tab.
struct FieldInfo {
    Field field;
    const char* name;   ///< the record name, as kvatool and findings name it
    const char* label;  ///< as messages about its value name it (UTF-8)
    ValueType type;
    int limit;  ///< the box's start limit in bytes (characters for the declaration box); 0 = none
    OnClear onClear;
};

const FieldInfo& fieldInfo(Field field);
/// Every field, in the order of `Field`.
std::span<const FieldInfo> allFields();

/// The field's record name ("ApplicantName"), as kvatool and findings name it.
const char* fieldName(Field field);
/// The field as messages about its value name it ("報驗義務人"; UTF-8); the
/// applicant ID is named after its kind of ID.
const char* fieldLabel(Field field, int idKind = 0);

struct ControlInfo {
    Control control;
    const char* name;  ///< object name, as the window names the control
    ControlType type;
    CaseKind tab;
    Field field;              ///< the record field the control holds on its tab
    int maxLength;            ///< start limit in bytes (characters for the mask); 0 = none
    FieldColour colour;       ///< start colour
    bool enabled;             ///< start state
    bool readOnly;            ///< fixed boxes ("CI", "01")
    bool upperCase;           ///< letters turned to upper case as keyed
    const char* initialText;  ///< start text (ASCII)
};

const ControlInfo& controlInfo(Control c);
/// The controls of a kind's tab, in table order.
std::span<const ControlInfo> controlsOn(CaseKind kind);
const char* controlName(Control c);
std::optional<Control> controlFromName(std::string_view name);

/// The control of a field on the tab of a kind (from the table); nothing when
/// the kind has no such field. The usage answers with its first button.
std::optional<Control> fieldControl(CaseKind kind, Field field);

/// The six usage buttons, RadioButton1 .. RadioButton6.
Control usageButton(int usage);
/// The usage a button chooses (1..6); 0 for any other control.
int usageOf(Control c);

/// The four keyed parts of the notice number on a tab (Kv*n*Edit9, 10, 11, 12), in that order.
struct NoticeControls {
    Control fixedCI, part2, part1a, fixed01, part1b, part5;
};
NoticeControls noticeControls(CaseKind kind);  // not for Exemption

}  // namespace kva
