/*
 * Holds the state of the header controls and is the way to change it. A setter ignores a value
 * that is already there, stores a new one, calls the change listener and, for texts, choices and
 * ticks, runs the entry rule, which may call other setters before the first returns. Limits,
 * enabling and colour only notify. The grids and product windows are picked by case kind, and
 * record() copies a tab's header values into a CaseRecord.
 */
#include "model/main_screen.h"

#include "model/entry_rules.h"

namespace kva {

// Grids and windows must be listed in the order of their enum values, because grid() and window()
// use the value as the index.
MainScreen::MainScreen(UserPrompts& prompts, ApplicantMemory* memory)
    : prompts_(&prompts),
      memory_(memory),
      grids_{ProductGrid(GridKind::ExemptionProducts), ProductGrid(GridKind::WriteOffProducts),
             ProductGrid(GridKind::UseChangeProducts)},
      windows_{ProductWindowState{ProductWindowId::FormDetail,
                                  {false, false, true, true, true, true, true, true, true},
                                  GridKind::ExemptionProducts},
               ProductWindowState{ProductWindowId::NewDetail,
                                  {false, false, true, true, true, true, true, true, true},
                                  GridKind::WriteOffProducts}} {
    // The starting values are written straight into the array, so no entry rule runs for them.
    for (int i = 0; i < kControlCount; ++i) {
        const ControlInfo& info = controlInfo(static_cast<Control>(i));
        ControlState& s = controls_[static_cast<std::size_t>(i)];
        s.text = Big5String::ascii(info.initialText);
        s.maxLength = info.maxLength;
        s.colour = info.colour;
        s.enabled = info.enabled;
    }
}

void MainScreen::showTab(CaseKind kind) {
    if (kind == currentKind_) {
        return;
    }
    currentKind_ = kind;
    notify(Control::Count);
}

void MainScreen::setText(Control c, Big5String text) {
    ControlState& s = mutableState(c);
    if (s.text == text) {
        return;
    }
    // Stored before the rule runs, because the rule reads the text back from the screen.
    s.text = std::move(text);
    notify(c);
    entry_rules::textChanged(*this, c);
}

void MainScreen::setItemIndex(Control c, int index) {
    ControlState& s = mutableState(c);
    if (s.itemIndex == index) {
        return;
    }
    // clicked() reads the index back too: when an ID kind goes from 0 to 1, it must find 1 here to
    // set the limit to 10.
    s.itemIndex = index;
    notify(c);
    entry_rules::clicked(*this, c);
}

void MainScreen::setChecked(Control c, bool checked) {
    ControlState& s = mutableState(c);
    if (s.checked == checked) {
        return;
    }
    const bool isUsage = controlInfo(c).type == ControlType::RadioButton;
    // The old choice is cleared first and by a direct write, so its click does not run and the
    // listener is not shown both as chosen. Going from 2 to 4: button 2 is cleared and notified, 4
    // is set and notified, then the click of 4 runs.
    if (isUsage && checked) {
        for (int u = 1; u <= 6; ++u) {
            const Control other = usageButton(u);
            if (other != c && state(other).checked) {
                mutableState(other).checked = false;
                notify(other);
            }
        }
    }
    s.checked = checked;
    notify(c);
    // A usage button's click runs only when it becomes chosen.
    if (!isUsage || checked) {
        entry_rules::clicked(*this, c);
    }
}

void MainScreen::leaveFocus(Control c) {
    entry_rules::focusLeft(*this, c);
}

void MainScreen::setMaxLength(Control c, int bytes) {
    // A shorter limit does not cut the text, so code comparing the two must allow for text longer
    // than the limit.
    if (state(c).maxLength != bytes) {
        mutableState(c).maxLength = bytes;
        notify(c);
    }
}

void MainScreen::setEnabled(Control c, bool enabled) {
    if (state(c).enabled != enabled) {
        mutableState(c).enabled = enabled;
        notify(c);
    }
}

void MainScreen::setColour(Control c, FieldColour colour) {
    if (state(c).colour != colour) {
        mutableState(c).colour = colour;
        notify(c);
    }
}

int MainScreen::usage() const {
    for (int u = 1; u <= 6; ++u) {
        if (checked(usageButton(u))) {
            return u;
        }
    }
    return 0;
}

GridKind MainScreen::gridOf(CaseKind kind) {
    switch (kind) {
        case CaseKind::Exemption: return GridKind::ExemptionProducts;
        case CaseKind::WriteOff:
        case CaseKind::Extension: return GridKind::WriteOffProducts;
        case CaseKind::UseChange: return GridKind::UseChangeProducts;
    }
    return GridKind::ExemptionProducts;
}

ProductWindowId MainScreen::windowOf(CaseKind kind) {
    // Three kinds share New_detail, so button states set for one of them hold for the other two.
    return kind == CaseKind::Exemption ? ProductWindowId::FormDetail : ProductWindowId::NewDetail;
}

CaseRecord MainScreen::record(CaseKind kind) const {
    CaseRecord r;
    r.kind = kind;
    for (const ControlInfo& info : controlsOn(kind)) {
        const Control c = info.control;
        switch (info.type) {
            case ControlType::Edit:
            case ControlType::MaskEdit:
            case ControlType::Memo: r.setText(info.field, text(c)); break;
            case ControlType::RadioGroup: r.setItem(info.field, itemIndex(c)); break;
            case ControlType::CheckBox: r.setFlag(info.field, checked(c)); break;
            case ControlType::RadioButton:
                // The first usage chosen is the usage.
                if (r.item(info.field) == 0 && checked(c)) {
                    // The usage buttons write one field, so a button that is not chosen must leave
                    // it alone. With 4 chosen, the others write nothing and the item ends as 4.
                    r.setItem(info.field, usageOf(c));
                }
                break;
        }
    }
    return r;
}

void MainScreen::windowChanged(ProductWindowId id) {
    // Calling an empty std::function throws, so a screen without a listener is tested for here.
    if (windowListener_) {
        windowListener_(id);
    }
}

void MainScreen::notify(Control c) {
    if (listener_) {
        listener_(c);
    }
}

}  // namespace kva
