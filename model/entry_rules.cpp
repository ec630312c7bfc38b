#include "model/entry_rules.h"

#include <optional>

#include "model/applicant_memory.h"
#include "model/main_screen.h"

namespace kva {

namespace {

constexpr int kBusinessNumberLength = 8;
constexpr int kPersonalIdLength = 10;

// The kind on whose tab `c` holds `field`, if it does.
std::optional<CaseKind> kindHolding(Control c, Field field) {
    // The tab is returned with the yes or no, so one handler serves the same field on whichever
    // tab the control sits.
    const ControlInfo& info = controlInfo(c);
    return info.field == field ? std::optional<CaseKind>(info.tab) : std::nullopt;
}

int textLength(const MainScreen& screen, Control c) {
    return static_cast<int>(screen.text(c).size());
}

}  // namespace

namespace entry_rules {

void textChanged(MainScreen& screen, Control c) {
    // An ID keyed (or put) to its full length fetches the remembered applicant.
    if (const std::optional<CaseKind> kind = kindHolding(c, Field::ApplicantId)) {
        // The test is for equality: with a limit of 8 the look-up runs at 8 bytes and not at 7.
        // Emptying a box limited to 8 or 10 gives 0 and fetches nothing.
        if (textLength(screen, c) == screen.state(c).maxLength) {
            LoadApplicant(screen, *kind);
        }
    }
}

void clicked(MainScreen& screen, Control c) {
    if (const std::optional<CaseKind> kind = kindHolding(c, Field::IdKind)) {
        // Text already in the box stays, even when longer than the new limit.
        const int length = screen.itemIndex(c) == 1 ? kPersonalIdLength : kBusinessNumberLength;
        // setMaxLength runs no handler, so changing the kind of ID does not start a look-up by
        // itself.
        screen.setMaxLength(*kind, Field::ApplicantId, length);
        return;
    }
    if (const std::optional<CaseKind> kind = kindHolding(c, Field::Usage)) {
        // Only usage 4 (processing or assembly, then export) names an assembled product.
        if (usageOf(c) == 4) {
            screen.setEnabled(*kind, Field::AssembledProduct, true);
            screen.setColour(*kind, Field::AssembledProduct, FieldColour::MustKeyIn);
        } else {
            // Emptied as well as disabled, so no text from an earlier usage 4 stays in a box the
            // user can no longer key in.
            screen.setText(*kind, Field::AssembledProduct, Big5String());
            screen.setEnabled(*kind, Field::AssembledProduct, false);
            screen.setColour(*kind, Field::AssembledProduct, FieldColour::Menu);
        }
        return;
    }
    // Ticking the box leaves its text alone; only unticking it drops the text.
    if (const std::optional<CaseKind> kind = kindHolding(c, Field::AttachOther); kind && !screen.checked(c)) {
        screen.setText(*kind, Field::AttachOtherText, Big5String());
    }
}

void focusLeft(MainScreen& screen, Control c) {
    if (const std::optional<CaseKind> kind = kindHolding(c, Field::ApplicantId)) {
        const int length = textLength(screen, c);
        // An empty box passes without a message. With a limit of 10, lengths 1 to 9 are reported
        // and the text stays as keyed.
        if (length > 0 && length < screen.state(c).maxLength) {
            const bool personal = screen.itemIndex(*kind, Field::IdKind) == 1;
            screen.prompts().error(personal ? "身份證號輸入長度不足!!" : "統一編號輸入長度不足!!");
        }
        return;
    }
    // Leaving this part checks all four parts; leaving one of the others checks nothing. A wholly
    // empty notice number is reported too, since 0 is below every minimum.
    if (const std::optional<CaseKind> kind = kindHolding(c, Field::NoticePart5)) {
        auto length = [&](Field f) { return static_cast<int>(screen.text(*kind, f).size()); };
        if (length(Field::NoticePart2) < 2 || length(Field::NoticePart1a) < 1 || length(Field::NoticePart1b) < 1 ||
            length(Field::NoticePart5) < 5) {
            screen.prompts().error("免驗通知單輸入長度不足!!");
        }
    }
}

}  // namespace entry_rules

void ClearScreen(MainScreen& screen, CaseKind kind) {
    // Each field the schema resets goes back to its start: a text box empty,
    // with its start limit, colour and state (the ID's limit, the assembled
    // product greyed), a check box clear, a radio group at its first item.
    // The rest keep their values.
    for (const ControlInfo& info : controlsOn(kind)) {
        if (fieldInfo(info.field).onClear != OnClear::Reset) {
            continue;
        }
        const Control c = info.control;
        switch (info.type) {
            case ControlType::Edit:
            case ControlType::MaskEdit:
            case ControlType::Memo:
                screen.setText(c, Big5String());
                screen.setMaxLength(c, info.maxLength);
                screen.setColour(c, info.colour);
                screen.setEnabled(c, info.enabled);
                break;
            case ControlType::CheckBox: screen.setChecked(c, false); break;
            case ControlType::RadioGroup: screen.setItemIndex(c, 0); break;
            case ControlType::RadioButton: break;
        }
    }
    // The kind's grid (the write-off grid for Extension too) back to its header
    // and one empty line; its window can no longer delete.
    screen.gridFor(kind).reset();
    const ProductWindowId window = MainScreen::windowOf(kind);
    screen.window(window).setEnabled(ProductButton::Delete, false);
    screen.window(window).setEnabled(ProductButton::DeleteAll, false);
    screen.windowChanged(window);
}

}  // namespace kva
