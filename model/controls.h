#pragma once
// The header fields of a case and the controls of the four tabs that hold
// them: each field once, each control once with its start settings and where
// the window shows it.
//
// The screen is the data: a case's header fields are these controls. Every
// control keeps the name the window gives it, so the window, the commands and
// the tests all speak of "Edit4" or "Kv2Edit12".
//
// A new field is one row of KVA_FIELDS and a row of KVA_CONTROLS for each tab
// that shows it; the record, the screen, clear screen, unsaved changes, the
// recovery file, `kvatool show` and the window's layout follow from them.

#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/case_kind.h"

// clang-format off
/// The header fields, in the order kvatool shows them: the field, its record
/// name (as kvatool and findings name it), its label (as messages about its
/// value name it), its value type, its box's start limit in bytes (characters
/// for the declaration box; 0 = none) and what clearing the screen does with it.
#define KVA_FIELDS(X) \
    X(NoticeFixedCI, "NoticeNo", "同意免驗通知單", Text, 2, Keep) \
    X(NoticePart2, "NoticeNo", "同意免驗通知單", Text, 2, Reset) \
    X(NoticePart1a, "NoticeNo", "同意免驗通知單", Text, 1, Reset) \
    X(NoticeFixed01, "NoticeNo", "同意免驗通知單", Text, 2, Keep) \
    X(NoticePart1b, "NoticeNo", "同意免驗通知單", Text, 1, Reset) \
    X(NoticePart5, "NoticeNo", "同意免驗通知單", Text, 5, Reset) \
    X(IdKind, "IdKind", "身分別", Item, 0, Reset) \
    X(ApplicantId, "ApplicantId", "統一編號", Text, 8, Reset) \
    X(ApplicantName, "ApplicantName", "報驗義務人", Text, 60, Reset) \
    X(ApplicantAddress, "ApplicantAddress", "申請人住址", Text, 120, Reset) \
    X(ApplicantPhone, "ApplicantPhone", "聯絡電話", Text, 20, Reset) \
    X(ContactPerson, "ContactPerson", "聯絡人", Text, 20, Reset) \
    X(AcceptingOffice, "AcceptingOffice", "受理單位", Text, 20, Keep) \
    X(Origin, "Origin", "產地", Item, 0, Keep) \
    X(ImportDeclarationNo, "ImportDeclarationNo", "進口報單號碼", Text, 16, Reset) \
    X(AttachImportDeclaration, "AttachImportDeclaration", "檢附進口報單", Flag, 0, Reset) \
    X(AttachIdentityProof, "AttachIdentityProof", "檢附公司證明文件及身分證明", Flag, 0, Reset) \
    X(AttachProductionPlan, "AttachProductionPlan", "檢附產銷計劃", Flag, 0, Reset) \
    X(AttachOther, "AttachOther", "檢附其他文件", Flag, 0, Reset) \
    X(AttachOtherText, "AttachOtherText", "其他檢附文件", Text, 40, Reset) \
    X(Usage, "Usage", "用途", Usage, 0, Keep) \
    X(AssembledProduct, "AssembledProduct", "組裝後產品", Text, 40, Reset) \
    X(WriteOffDocKind, "WriteOffDocKind", "核銷文件種類", Item, 0, Reset) \
    X(WriteOffDocNo, "WriteOffDocNo", "核銷文件號碼", Text, 16, Reset) \
    X(ExtensionReason, "ExtensionReason", "展延原因", Lines, 162, Reset) \
    X(SupplementaryInspection, "SupplementaryInspection", "補辦檢驗", Flag, 0, Reset) \
    /* the end of the fields */

/// The controls, grouped by tab as the window lays them out, each with its
/// row: what it holds (tab, field, start colour) and where it stands (its box,
/// the caption before it), then what differs from the start settings. The
/// row's words are those of model/controls.cpp:
///   edit / mask / memo / group / check (tab, field, colour), usage(): the control type
///   .at(x, y, width, height)   its box on its tab (in the usage panel with .inUsagePanel())
///   .caption(text, x, y)       the caption before it
///   .text(t) / .items(a, b)    a check box's text; a radio group's two items
///   .tabStop(n)                its turn in the round Tab makes of its tab, by number (none: no tab stop)
///   .startText, .readOnly, .upperCase, .disabled, .hidden
#define KVA_CONTROLS(X) \
    /* TabSheet1 (Exemption) */ \
    X(RadioGroup1, group(Exemption, IdKind, Window).at(1, -5, 193, 43).items("統一編號", "身分證號").tabStop(10)) \
    X(Edit4, edit(Exemption, ApplicantId, MustKeyIn).at(208, 10, 89, 24).tabStop(20)) \
    X(Edit1, edit(Exemption, ApplicantName, MustKeyIn).at(392, 10, 337, 24).caption("報驗義務人", 307, 14).tabStop(30)) \
    X(Edit2, edit(Exemption, ApplicantAddress, MustKeyIn).at(88, 41, 641, 24).caption("申請人住址", 3, 45).tabStop(40)) \
    X(Edit3, edit(Exemption, ApplicantPhone, MustKeyIn).at(88, 67, 169, 24).caption("聯絡電話", 3, 71).tabStop(50)) \
    X(Kv1Connect, edit(Exemption, ContactPerson, MustKeyIn).at(336, 67, 169, 24).caption("聯絡人", 272, 70).tabStop(60)) \
    X(Edit7, edit(Exemption, AcceptingOffice, Window).at(590, 69, 79, 24).caption("受理單位", 520, 70).upperCase().tabStop(210)) \
    X(Kv1RadioGroup, group(Exemption, Origin, Window).at(88, 91, 193, 43).caption("申請類別", 4, 107).items("進口", "國內產製").tabStop(70)) \
    X(MaskEdit1, mask(Exemption, ImportDeclarationNo, Window).at(424, 103, 168, 24).caption("進口報單號碼 ", 315, 107).upperCase().tabStop(80)) \
    X(CheckBox1, check(Exemption, AttachImportDeclaration, Window).at(89, 141, 83, 17).caption("檢附文件", 6, 142).text("進口報單").tabStop(170)) \
    X(CheckBox2, check(Exemption, AttachIdentityProof, Window).at(183, 140, 218, 17).text("公司證明文件或身分證影本").tabStop(180)) \
    X(CheckBox3, check(Exemption, AttachProductionPlan, Window).at(407, 139, 157, 17).text("加工組裝產銷計畫").tabStop(190)) \
    X(CheckBox4, check(Exemption, AttachOther, Window).at(89, 164, 60, 17).text("其他:").tabStop(200)) \
    X(Edit6, edit(Exemption, AttachOtherText, Window).at(152, 161, 579, 24).tabStop(160)) \
    X(RadioButton1, usage().at(24, 10, 17, 17).inUsagePanel().tabStop(90)) \
    X(RadioButton2, usage().at(24, 42, 17, 17).inUsagePanel().tabStop(100)) \
    X(RadioButton3, usage().at(24, 83, 17, 17).inUsagePanel().tabStop(110)) \
    X(RadioButton4, usage().at(24, 118, 17, 17).inUsagePanel().tabStop(120)) \
    X(RadioButton5, usage().at(24, 162, 17, 17).inUsagePanel().tabStop(130)) \
    X(RadioButton6, usage().at(560, 116, 17, 17).inUsagePanel().tabStop(150)) \
    X(Edit5, edit(Exemption, AssembledProduct, Menu).at(365, 108, 121, 24).disabled().inUsagePanel().tabStop(140)) \
    /* TabSheet2 (WriteOff) */ \
    X(Kv2Edit7, edit(WriteOff, NoticeFixedCI, Info).at(224, 28, 26, 27).caption("同意免驗通知單", 90, 31).startText("CI").readOnly()) \
    X(Kv2Edit9, edit(WriteOff, NoticePart2, MustKeyIn).at(248, 28, 33, 27).upperCase().tabStop(10)) \
    X(Kv2Edit10, edit(WriteOff, NoticePart1a, MustKeyIn).at(280, 28, 17, 27).tabStop(20)) \
    X(Kv2Edit8, edit(WriteOff, NoticeFixed01, Info).at(293, 28, 27, 27).startText("01").readOnly()) \
    X(Kv2Edit11, edit(WriteOff, NoticePart1b, MustKeyIn).at(320, 28, 17, 27).tabStop(30)) \
    X(Kv2Edit12, edit(WriteOff, NoticePart5, MustKeyIn).at(336, 28, 57, 27).tabStop(40)) \
    X(Edit8, edit(WriteOff, AcceptingOffice, Window).at(519, 29, 79, 24).caption("受理單位", 440, 31).tabStop(120)) \
    X(Kv2RadioGroup1, group(WriteOff, IdKind, Window).at(91, 55, 193, 43).items("統一編號", "身分證號").tabStop(50)) \
    X(Kv2Edit4, edit(WriteOff, ApplicantId, MustKeyIn).at(301, 70, 89, 24).tabStop(60)) \
    X(Kv2Edit1, edit(WriteOff, ApplicantName, MustKeyIn).at(224, 111, 337, 24).caption("報驗義務人", 123, 114).tabStop(70)) \
    X(Kv2Addr, edit(WriteOff, ApplicantAddress, MustKeyIn).at(224, 141, 537, 24).caption("申請人住址", 120, 145).tabStop(80)) \
    X(Kv2Connect, edit(WriteOff, ContactPerson, MustKeyIn).at(223, 168, 169, 24).caption("聯絡人", 147, 171).tabStop(90)) \
    X(Kv2tel, edit(WriteOff, ApplicantPhone, MustKeyIn).at(224, 196, 169, 24).caption("聯絡電話", 134, 199).tabStop(110)) \
    X(Kv2Mask, mask(WriteOff, ImportDeclarationNo, Window).at(224, 226, 168, 24).caption("進口報單號碼 ", 102, 231).upperCase().tabStop(100)) \
    X(Kv2RadioGroup2, group(WriteOff, WriteOffDocKind, Window).at(102, 259, 328, 42).items("出口報單", "其他核銷文件號碼").hidden()) \
    X(Kv2Edit3, edit(WriteOff, WriteOffDocNo, Window).at(440, 270, 169, 24).hidden()) \
    /* TabSheet3 (Extension) */ \
    X(Kv3Edit7, edit(Extension, NoticeFixedCI, Info).at(225, 20, 26, 27).caption("同意免驗通知單", 89, 28).startText("CI").readOnly()) \
    X(Kv3Edit9, edit(Extension, NoticePart2, MustKeyIn).at(249, 20, 33, 27).upperCase().tabStop(10)) \
    X(Kv3Edit10, edit(Extension, NoticePart1a, MustKeyIn).at(281, 20, 17, 27).tabStop(20)) \
    X(Kv3Edit8, edit(Extension, NoticeFixed01, Info).at(296, 20, 27, 27).startText("01").readOnly()) \
    X(Kv3Edit11, edit(Extension, NoticePart1b, MustKeyIn).at(321, 20, 17, 27).tabStop(30)) \
    X(Kv3Edit12, edit(Extension, NoticePart5, MustKeyIn).at(337, 20, 57, 27).tabStop(40)) \
    X(Edit9, edit(Extension, AcceptingOffice, Window).at(504, 21, 79, 24).caption("受理單位", 424, 24).tabStop(120)) \
    X(Kv3RadioGroup1, group(Extension, IdKind, Window).at(91, 44, 193, 43).items("統一編號", "身分證號").tabStop(110)) \
    X(Kv3Edit4, edit(Extension, ApplicantId, MustKeyIn).at(295, 59, 89, 24).upperCase().tabStop(50)) \
    X(Kv3Edit1, edit(Extension, ApplicantName, MustKeyIn).at(224, 93, 337, 24).caption("報驗義務人", 124, 97).tabStop(60)) \
    X(Kv3Addr, edit(Extension, ApplicantAddress, MustKeyIn).at(224, 122, 537, 24).caption("申請人住址", 120, 126).tabStop(70)) \
    X(Kv3Connect, edit(Extension, ContactPerson, MustKeyIn).at(224, 151, 169, 24).caption("聯絡人", 148, 154).tabStop(80)) \
    X(Kv3tel, edit(Extension, ApplicantPhone, MustKeyIn).at(225, 179, 169, 24).caption("聯絡電話", 135, 182).tabStop(90)) \
    X(Kv3Mask, mask(Extension, ImportDeclarationNo, Window).at(225, 211, 168, 24).caption("進口報單號碼 ", 103, 216).upperCase().tabStop(100)) \
    X(Kv3Memo1, memo(Extension, ExtensionReason, Window).at(104, 273, 472, 128).caption("展延原因 ", 99, 248)) \
    /* TabSheet4 (UseChange) */ \
    X(Kv4Edit7, edit(UseChange, NoticeFixedCI, Info).at(225, 21, 26, 27).caption("同意免驗通知單", 87, 24).startText("CI").readOnly()) \
    X(Kv4Edit9, edit(UseChange, NoticePart2, MustKeyIn).at(249, 21, 33, 27).upperCase().tabStop(10)) \
    X(Kv4Edit10, edit(UseChange, NoticePart1a, MustKeyIn).at(281, 21, 17, 27).tabStop(20)) \
    X(Kv4Edit8, edit(UseChange, NoticeFixed01, Info).at(294, 21, 27, 27).startText("01").readOnly()) \
    X(Kv4Edit11, edit(UseChange, NoticePart1b, MustKeyIn).at(321, 21, 17, 27).tabStop(30)) \
    X(Kv4Edit12, edit(UseChange, NoticePart5, MustKeyIn).at(337, 21, 57, 27).tabStop(40)) \
    X(Edit10, edit(UseChange, AcceptingOffice, Window).at(540, 63, 79, 24).caption("受理單位", 466, 66).tabStop(130)) \
    X(Kv4RadioGroup1, group(UseChange, IdKind, Window).at(89, 51, 193, 43).items("統一編號", "身分證號").tabStop(50)) \
    X(Kv4Edit4, edit(UseChange, ApplicantId, MustKeyIn).at(296, 66, 89, 24).tabStop(60)) \
    X(Kv4Edit1, edit(UseChange, ApplicantName, MustKeyIn).at(224, 114, 337, 24).caption("報驗義務人", 120, 118).tabStop(80)) \
    X(Kv4Addr, edit(UseChange, ApplicantAddress, MustKeyIn).at(224, 146, 537, 24).caption("申請人住址", 120, 150).tabStop(90)) \
    X(Kv4Connect, edit(UseChange, ContactPerson, MustKeyIn).at(223, 174, 169, 24).caption("聯絡人", 147, 177).tabStop(100)) \
    X(Kv4tel, edit(UseChange, ApplicantPhone, MustKeyIn).at(223, 203, 169, 24).caption("聯絡電話", 133, 206).tabStop(110)) \
    X(Kv4Mask, mask(UseChange, ImportDeclarationNo, Window).at(223, 233, 168, 24).caption("進口報單號碼 ", 101, 238).upperCase().tabStop(120)) \
    X(CheckBox8, check(UseChange, SupplementaryInspection, Window).at(464, 24, 97, 17).text("補辦檢驗").tabStop(70)) \
    /* the end of the controls */
// clang-format on

namespace kva {

enum class Control {
#define KVA_CONTROL_ENUM(name, row) name,
    KVA_CONTROLS(KVA_CONTROL_ENUM)
#undef KVA_CONTROL_ENUM
        Count
};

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

/// The header fields of a case (the six NoticeNo boxes, left to right, first;
/// the usage is the six usage buttons together).
enum class Field {
#define KVA_FIELD_ENUM(field, name, label, type, limit, onClear) field,
    KVA_FIELDS(KVA_FIELD_ENUM)
#undef KVA_FIELD_ENUM
};

namespace field_list {
#define KVA_FIELD_ITEM(field, name, label, type, limit, onClear) Field::field,
inline constexpr Field kEvery[] = {KVA_FIELDS(KVA_FIELD_ITEM)};
#undef KVA_FIELD_ITEM
}  // namespace field_list
inline constexpr int kFieldCount = static_cast<int>(std::size(field_list::kEvery));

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

/// A place in the window's design, in pixels from the top left of what holds it.
struct DesignPoint {
    int x = 0;
    int y = 0;
};
struct DesignBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ControlInfo {
    Control control{};
    const char* name = "";  ///< object name, as the window names the control
    ControlType type{};
    CaseKind tab{};
    Field field{};                 ///< the record field the control holds on its tab
    int maxLength = 0;             ///< start limit in bytes (characters for the mask); 0 = none
    FieldColour colour{};          ///< start colour
    bool enabled = true;           ///< start state
    bool readOnly = false;         ///< fixed boxes ("CI", "01")
    bool upperCase = false;        ///< letters turned to upper case as keyed
    const char* initialText = "";  ///< start text (ASCII)

    // Where the window shows it.
    DesignBox box;                              ///< on its tab, or in the usage panel
    bool inUsagePanel = false;                  ///< the usage buttons and the assembled product
    const char* caption = nullptr;              ///< the caption before it (UTF-8), if it has one
    DesignPoint captionAt;                      ///< the caption's top left, on the tab
    const char* texts[2] = {nullptr, nullptr};  ///< a check box's text; a radio group's two items (UTF-8)
    int tabStop = 0;                            ///< its turn in Tab's round of its tab (smaller first); 0: not a stop
    bool hidden = false;                        ///< kept on its tab but never shown
};

const ControlInfo& controlInfo(Control c);
/// The controls of a kind's tab, in table order (the order the window makes them in).
std::span<const ControlInfo> controlsOn(CaseKind kind);
/// The tab stops of a kind's tab, in the order Tab visits them.
std::vector<Control> tabOrder(CaseKind kind);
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
