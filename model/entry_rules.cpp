/*
 * Carries out what follows from keying: fetches the applicant once an ID is full, switches the ID
 * limit with its kind, opens or shuts the assembled-product box with the usage, and reports short
 * ID and notice numbers. MainScreen's setters store a value and then call the handlers here, which
 * answer through setters of the same screen, so one change can run further handlers inside the
 * first. ClearScreen uses the same setters, so the rules also run while a tab is emptied. No state
 * is kept here.
 */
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
    auto empty = [&](Field f) {
        // The second list below serves three kinds of tab, and setting by field takes the control
        // with value(), which throws when the tab lacks the field.
        if (fieldControl(kind, f)) screen.setText(kind, f, Big5String());
    };
    switch (kind) {
        case CaseKind::Exemption:
            for (Field f :
                 {Field::ApplicantName, Field::ApplicantAddress, Field::ApplicantPhone, Field::ApplicantId,
                  Field::AssembledProduct, Field::ImportDeclarationNo, Field::ContactPerson, Field::AttachOtherText}) {
                empty(f);
            }
            for (Field f : {Field::AttachImportDeclaration, Field::AttachIdentityProof, Field::AttachProductionPlan,
                            Field::AttachOther}) {
                screen.setChecked(kind, f, false);
            }
            // Origin and the usage choice stay as they are.
            screen.setMaxLength(kind, Field::ApplicantId, kBusinessNumberLength);
            // No usage button changes here, so no click runs to shut this box; it is put back
            // directly.
            screen.setColour(kind, Field::AssembledProduct, FieldColour::Menu);
            screen.setEnabled(kind, Field::AssembledProduct, false);
            // The click runs only if the index was not 0 already, so the limit of 8 is also set
            // directly above.
            screen.setItemIndex(kind, Field::IdKind, 0);
            break;
        case CaseKind::WriteOff:
        case CaseKind::Extension:
        case CaseKind::UseChange:
            for (Field f :
                 {Field::ApplicantName, Field::ApplicantId, Field::ApplicantAddress, Field::ApplicantPhone,
                  Field::ImportDeclarationNo, Field::ContactPerson, Field::WriteOffDocNo, Field::ExtensionReason,
                  Field::NoticePart2, Field::NoticePart1a, Field::NoticePart1b, Field::NoticePart5}) {
                empty(f);
            }
            if (fieldControl(kind, Field::SupplementaryInspection)) {
                screen.setChecked(kind, Field::SupplementaryInspection, false);
            }
            screen.setMaxLength(kind, Field::ApplicantId, kBusinessNumberLength);
            screen.setItemIndex(kind, Field::IdKind, 0);
            if (fieldControl(kind, Field::WriteOffDocKind)) {
                screen.setItemIndex(kind, Field::WriteOffDocKind, 0);
            }
            break;
    }
    // The kind's grid (the write-off grid for Extension too) back to its header
    // and one empty line; its window can no longer delete.
    screen.gridFor(kind).reset();
    const ProductWindowId window = MainScreen::windowOf(kind);
    // The buttons are changed in the window's state first; windowChanged then tells the listener
    // once for both.
    screen.window(window).setEnabled(ProductButton::Delete, false);
    screen.window(window).setEnabled(ProductButton::DeleteAll, false);
    screen.windowChanged(window);
}

}  // namespace kva
