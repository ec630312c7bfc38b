/*
 * Expands the rows of KVA_FIELDS and KVA_CONTROLS into two constant tables and answers look-ups
 * from them. The field table comes first, since a control row takes its start limit from it.
 * Compile-time checks then hold the tables to the rules the look-ups rest on, such as rows in enum
 * order, so that an enum value serves as an index, and a tab's controls side by side. The
 * functions at the end read the tables and change nothing.
 */
#include "model/controls.h"

#include <algorithm>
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

constexpr FieldInfo kFields[] = {
#define KVA_FIELD_ROW(field, name, label, type, limit, onClear) {D::field, name, label, V::type, limit, Clear::onClear},
    KVA_FIELDS(KVA_FIELD_ROW)
#undef KVA_FIELD_ROW
};

static_assert(std::size(kFields) == static_cast<std::size_t>(kFieldCount), "one entry per field");

// fieldInfo, fieldName and fieldLabel index the table by the enum value without a search, so row i
// must describe the field numbered i.
constexpr bool fieldsInOrder() {
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        if (static_cast<std::size_t>(kFields[i].field) != i) return false;
    }
    return true;
}
static_assert(fieldsInOrder(), "the field table follows the enum order");

// The words of the control rows (see KVA_CONTROLS): a control of a type on a
// tab holding a field, then what differs from its start settings. Its start
// limit is its field's.
struct Row {
    // Begins with ControlInfo's defaults, so a row states only what differs from them.
    ControlInfo info;

    // Sets one member, chosen by a member pointer, in a copy and returns the copy. That lets the
    // words of a row be chained in a constant expression. T and V here are the template's own
    // types, not the aliases above.
    template <class T, class V>
    constexpr Row with(T ControlInfo::*member, V value) const {
        Row r = *this;
        r.info.*member = value;
        return r;
    }
    constexpr Row at(int x, int y, int width, int height) const {
        return with(&ControlInfo::box, DesignBox{x, y, width, height});
    }
    constexpr Row caption(const char* text, int x, int y) const {
        return with(&ControlInfo::caption, text).with(&ControlInfo::captionAt, DesignPoint{x, y});
    }
    constexpr Row text(const char* checkBoxText) const { return items(checkBoxText, nullptr); }
    constexpr Row items(const char* first, const char* second) const {
        Row r = *this;
        r.info.texts[0] = first;
        r.info.texts[1] = second;
        return r;
    }
    constexpr Row tabStop(int turn) const { return with(&ControlInfo::tabStop, turn); }
    constexpr Row startText(const char* text) const { return with(&ControlInfo::initialText, text); }
    constexpr Row readOnly() const { return with(&ControlInfo::readOnly, true); }
    constexpr Row upperCase() const { return with(&ControlInfo::upperCase, true); }
    constexpr Row disabled() const { return with(&ControlInfo::enabled, false); }
    constexpr Row hidden() const { return with(&ControlInfo::hidden, true); }
    constexpr Row inUsagePanel() const { return with(&ControlInfo::inUsagePanel, true); }
};

// The limit is copied from the field's row, so a field has the same start limit on each tab that
// shows it: ApplicantName gets 60 on all four.
constexpr Row control(ControlType type, CaseKind tab, Field field, FieldColour colour) {
    Row r;
    r.info.type = type;
    r.info.tab = tab;
    r.info.field = field;
    r.info.maxLength = kFields[static_cast<std::size_t>(field)].limit;
    r.info.colour = colour;
    return r;
}
constexpr Row edit(CaseKind tab, Field field, FieldColour colour) {
    return control(T::Edit, tab, field, colour);
}
constexpr Row mask(CaseKind tab, Field field, FieldColour colour) {
    return control(T::MaskEdit, tab, field, colour);
}
constexpr Row memo(CaseKind tab, Field field, FieldColour colour) {
    return control(T::Memo, tab, field, colour);
}
constexpr Row group(CaseKind tab, Field field, FieldColour colour) {
    return control(T::RadioGroup, tab, field, colour);
}
constexpr Row check(CaseKind tab, Field field, FieldColour colour) {
    return control(T::CheckBox, tab, field, colour);
}
/// One of the six usage buttons, RadioButton1 .. RadioButton6 in table order.
constexpr Row usage() {
    return control(T::RadioButton, K::Exemption, D::Usage, F::Info);
}

// Adds the enum value and the name last, because the table macro makes both from the row's first
// word and they cannot drift apart.
constexpr ControlInfo named(Row row, Control c, const char* name) {
    row.info.control = c;
    row.info.name = name;
    return row.info;
}

// The rows speak of tabs, fields and colours by their names alone.
using enum CaseKind;
using enum Field;
using enum FieldColour;

constexpr ControlInfo kControls[] = {
#define KVA_CONTROL_ROW(name, row) named(row, C::name, #name),
    KVA_CONTROLS(KVA_CONTROL_ROW)
#undef KVA_CONTROL_ROW
};

static_assert(std::size(kControls) == static_cast<std::size_t>(Control::Count), "one entry per control");

// controlInfo indexes by the enum value, so this order must hold before it can be used.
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
    // Compares each pair of rows once. With this rule, the first match in fieldControl is the only
    // one, except for the usage.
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
        // Where the tab changes, the new tab must not have appeared earlier: tabs A, A, B, A fail
        // at the last row, which finds A at j = 0. Row i - 1 is left out because its tab is
        // already known to differ.
        if (kControls[i].tab != kControls[i - 1].tab) {
            for (std::size_t j = 0; j + 1 < i; ++j) {
                if (kControls[j].tab == kControls[i].tab) return false;
            }
        }
    }
    return true;
}
// controlsOn depends on this: it stops at the first row of another tab and would miss any controls
// standing later.
static_assert(tabsTogether(), "the controls are grouped by tab");

static_assert(fieldsOnceATab(), "a field has one control on a tab");

// Each control holds the kind of value its field is.
constexpr bool holds(ControlType control, ValueType value) {
    // Without a default case, the return after the switch serves only a value that is none of the
    // enumerators.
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

// Every control has its place, a radio group its two items and a check box its text.
constexpr bool everyControlPlaced() {
    for (const ControlInfo& info : kControls) {
        // A row without .at keeps the default size of 0 by 0 and is caught here.
        if (info.box.width <= 0 || info.box.height <= 0) return false;
        if (info.type == T::RadioGroup && (!info.texts[0] || !info.texts[1])) return false;
        if (info.type == T::CheckBox && !info.texts[0]) return false;
    }
    return true;
}
static_assert(everyControlPlaced(), "a control has its box, and a radio group or check box its texts");

// Two stops of a tab never share a turn, and what cannot take the focus is no stop.
constexpr bool tabStopsDistinct() {
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const ControlInfo& a = kControls[i];
        // A disabled control may still be a stop, as it can be enabled later: Edit5 starts
        // disabled and has turn 140.
        if (a.tabStop != 0 && (a.hidden || a.readOnly)) return false;
        for (std::size_t j = i + 1; j < std::size(kControls); ++j) {
            const ControlInfo& b = kControls[j];
            // Controls that are no stop all have turn 0, so 0 is not counted as shared.
            if (a.tab == b.tab && a.tabStop != 0 && a.tabStop == b.tabStop) return false;
        }
    }
    return true;
}
static_assert(tabStopsDistinct(), "each tab stop of a tab has a turn of its own");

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

// idKind is the item index of the ID radio group; 1 is its second item. Any other value gives the
// label from the table.
const char* fieldLabel(Field field, int idKind) {
    if (field == Field::ApplicantId && idKind == 1) {
        return "身分證號";
    }
    return kFields[static_cast<std::size_t>(field)].label;
}

// There is no range check: Control::Count is not a control and must not be passed.
const ControlInfo& controlInfo(Control c) {
    return kControls[static_cast<std::size_t>(c)];
}

// Finds the tab's first row, then the row after its last, and returns a view into the constant
// table, which stays valid for the whole run. A kind without rows would give an empty span.
std::span<const ControlInfo> controlsOn(CaseKind kind) {
    std::size_t first = 0;
    while (first < std::size(kControls) && kControls[first].tab != kind) ++first;
    std::size_t end = first;
    while (end < std::size(kControls) && kControls[end].tab == kind) ++end;
    return std::span<const ControlInfo>(kControls).subspan(first, end - first);
}

// Sorts pointers into the table by turn. The turns, not the rows, decide: on the Exemption tab
// Edit7 stands seventh but comes last with 210, and Edit6 (160) comes before CheckBox1 (170).
// Turns within a tab are distinct, so the unstable sort still gives one fixed order.
std::vector<Control> tabOrder(CaseKind kind) {
    std::vector<const ControlInfo*> stops;
    for (const ControlInfo& info : controlsOn(kind)) {
        if (info.tabStop != 0) stops.push_back(&info);
    }
    std::sort(stops.begin(), stops.end(),
              [](const ControlInfo* a, const ControlInfo* b) { return a->tabStop < b->tabStop; });
    std::vector<Control> order;
    for (const ControlInfo* info : stops) order.push_back(info->control);
    return order;
}

const char* controlName(Control c) {
    return controlInfo(c).name;
}

// The name must match exactly, letter case included.
std::optional<Control> controlFromName(std::string_view name) {
    for (const ControlInfo& info : kControls) {
        if (name == info.name) {
            return info.control;
        }
    }
    return std::nullopt;
}

// Takes a usage of 1 to 6 and relies on the six buttons standing next to each other in the enum.
// The usage 0, none chosen, has no button: it would give Edit6, the control before RadioButton1.
Control usageButton(int usage) {
    return static_cast<Control>(static_cast<int>(Control::RadioButton1) + (usage - 1));
}

// The distance from RadioButton1 plus 1: RadioButton4 gives 4, while Edit5, right after
// RadioButton6, gives 7 and so 0.
int usageOf(Control c) {
    const int u = static_cast<int>(c) - static_cast<int>(Control::RadioButton1) + 1;
    return u >= 1 && u <= 6 ? u : 0;
}

// For Exemption the answer is the WriteOff tab's controls, so a caller must not take them for
// controls of its own tab.
NoticeControls noticeControls(CaseKind kind) {
    if (kind == K::Exemption) {
        kind = K::WriteOff;  // the Exemption tab has no notice number
    }
    // Dereferenced without a check, which holds because the other three tabs each have a row for
    // all six notice fields. A new kind without them would break this.
    auto at = [kind](Field f) { return *fieldControl(kind, f); };
    return {at(D::NoticeFixedCI), at(D::NoticePart2),  at(D::NoticePart1a),
            at(D::NoticeFixed01), at(D::NoticePart1b), at(D::NoticePart5)};
}

// Gives nothing for a field the tab does not show, such as Usage on Extension, so callers must
// test the result before using it.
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
