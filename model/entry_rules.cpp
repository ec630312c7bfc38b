#include "model/entry_rules.h"

#include <optional>

#include "model/applicant_memory.h"
#include "model/main_screen.h"

namespace kva {

namespace {

constexpr int kBusinessNumberLength = 8;
constexpr int kPersonalIdLength = 10;

// The kind whose ID box or ID kind group `c` is, if it is one.
std::optional<CaseKind> idBoxKind(Control c) {
    for (CaseKind k : kAllKinds) {
        if (fieldControl(k, Field::ApplicantId) == c) return k;
    }
    return std::nullopt;
}

std::optional<CaseKind> idKindGroupKind(Control c) {
    for (CaseKind k : kAllKinds) {
        if (fieldControl(k, Field::IdKind) == c) return k;
    }
    return std::nullopt;
}

std::optional<CaseKind> lastNoticePartKind(Control c) {
    for (CaseKind k : {CaseKind::WriteOff, CaseKind::Extension, CaseKind::UseChange}) {
        if (noticeControls(k).part5 == c) return k;
    }
    return std::nullopt;
}

int usageOf(Control c) {
    for (int u = 1; u <= 6; ++u) {
        if (usageButton(u) == c) return u;
    }
    return 0;
}

int textLength(const MainScreen& screen, Control c) {
    return static_cast<int>(screen.text(c).size());
}

}  // namespace

namespace entry_rules {

void textChanged(MainScreen& screen, Control c) {
    // An ID keyed (or put) to its full length fetches the remembered applicant.
    if (const std::optional<CaseKind> kind = idBoxKind(c)) {
        if (textLength(screen, c) == screen.state(c).maxLength) {
            LoadApplicant(screen, *kind);
        }
    }
}

void clicked(MainScreen& screen, Control c) {
    if (const std::optional<CaseKind> kind = idKindGroupKind(c)) {
        // Text already in the box stays, even when longer than the new limit.
        const int length = screen.itemIndex(c) == 1 ? kPersonalIdLength : kBusinessNumberLength;
        screen.setMaxLength(*fieldControl(*kind, Field::ApplicantId), length);
        return;
    }
    if (const int usage = usageOf(c); usage != 0) {
        // Only usage 4 (processing or assembly, then export) names an assembled product.
        if (usage == 4) {
            screen.setEnabled(Control::Edit5, true);
            screen.setColour(Control::Edit5, FieldColour::MustKeyIn);
        } else {
            screen.setText(Control::Edit5, Big5String());
            screen.setEnabled(Control::Edit5, false);
            screen.setColour(Control::Edit5, FieldColour::Menu);
        }
        return;
    }
    if (c == Control::CheckBox4 && !screen.checked(c)) {
        screen.setText(Control::Edit6, Big5String());
    }
}

void focusLeft(MainScreen& screen, Control c) {
    if (const std::optional<CaseKind> kind = idBoxKind(c)) {
        const int length = textLength(screen, c);
        if (length > 0 && length < screen.state(c).maxLength) {
            const bool personal = screen.itemIndex(*fieldControl(*kind, Field::IdKind)) == 1;
            screen.prompts().error(personal ? "身份證號輸入長度不足!!" : "統一編號輸入長度不足!!");
        }
        return;
    }
    if (const std::optional<CaseKind> kind = lastNoticePartKind(c)) {
        const NoticeControls n = noticeControls(*kind);
        if (textLength(screen, n.part2) < 2 || textLength(screen, n.part1a) < 1 || textLength(screen, n.part1b) < 1 ||
            textLength(screen, n.part5) < 5) {
            screen.prompts().error("免驗通知單輸入長度不足!!");
        }
    }
}

}  // namespace entry_rules

void ClearScreen(MainScreen& screen, CaseKind kind) {
    auto empty = [&](Control c) { screen.setText(c, Big5String()); };
    switch (kind) {
        case CaseKind::Exemption:
            for (Control c : {Control::Edit1, Control::Edit2, Control::Edit3, Control::Edit4, Control::Edit5,
                              Control::MaskEdit1, Control::Kv1Connect, Control::Edit6}) {
                empty(c);
            }
            for (Control c : {Control::CheckBox1, Control::CheckBox2, Control::CheckBox3, Control::CheckBox4}) {
                screen.setChecked(c, false);
            }
            // Origin and the usage choice stay as they are.
            screen.setMaxLength(Control::Edit4, kBusinessNumberLength);
            screen.setColour(Control::Edit5, FieldColour::Menu);
            screen.setEnabled(Control::Edit5, false);
            screen.setItemIndex(Control::RadioGroup1, 0);
            break;
        case CaseKind::WriteOff:
        case CaseKind::Extension:
        case CaseKind::UseChange: {
            const NoticeControls n = noticeControls(kind);
            for (Field f :
                 {Field::ApplicantName, Field::ApplicantId, Field::ApplicantAddress, Field::ApplicantPhone,
                  Field::ImportDeclarationNo, Field::ContactPerson, Field::WriteOffDocNo, Field::ExtensionReason}) {
                if (const std::optional<Control> c = fieldControl(kind, f)) {
                    empty(*c);
                }
            }
            for (Control c : {n.part2, n.part1a, n.part1b, n.part5}) {
                empty(c);
            }
            if (kind == CaseKind::UseChange) {
                screen.setChecked(Control::CheckBox8, false);
            }
            const Control id = *fieldControl(kind, Field::ApplicantId);
            screen.setMaxLength(id, kBusinessNumberLength);
            screen.setItemIndex(*fieldControl(kind, Field::IdKind), 0);
            if (kind == CaseKind::WriteOff) {
                screen.setItemIndex(Control::Kv2RadioGroup2, 0);
            }
            break;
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
