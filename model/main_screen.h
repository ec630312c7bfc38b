#pragma once
// The main window's data: the header controls of the four tabs, the shown tab,
// the three product grids and the two product windows' button states.
//
// The screen is the data. Commands (clear, save, load, import, print, export)
// read and write this model; the window (app/ui) shows it and forwards what the
// user does. Changing a control through the setters below has the same effects
// as the user changing it: the entry rules (model/entry_rules.h) run from here.

#include <array>
#include <functional>

#include "model/case_record.h"
#include "model/controls.h"
#include "model/product_grid.h"
#include "model/product_window_state.h"
#include "model/user_prompts.h"

namespace kva {

class ApplicantMemory;

struct ControlState {
    Big5String text;    ///< Edit, MaskEdit (its value), Memo
    int maxLength = 0;  ///< bytes; 0 = no limit
    FieldColour colour = FieldColour::Window;
    bool enabled = true;
    int itemIndex = 0;     ///< RadioGroup
    bool checked = false;  ///< CheckBox, RadioButton
};

class MainScreen {
public:
    /// `prompts` answers the messages of the entry rules; `memory` may be null
    /// (no applicant memory attached, as in kvatool).
    explicit MainScreen(UserPrompts& prompts, ApplicantMemory* memory = nullptr);

    UserPrompts& prompts() { return *prompts_; }
    void setPrompts(UserPrompts& prompts) { prompts_ = &prompts; }
    ApplicantMemory* memory() { return memory_; }

    // The tab shown; every command acts on its kind.
    CaseKind currentKind() const { return currentKind_; }
    void showTab(CaseKind kind);

    // Controls. The setters do nothing when the value does not change; when it
    // does, they run the control's handler (change or click) and notify.
    const ControlState& state(Control c) const { return controls_[index(c)]; }
    const Big5String& text(Control c) const { return state(c).text; }
    void setText(Control c, Big5String text);
    int itemIndex(Control c) const { return state(c).itemIndex; }
    void setItemIndex(Control c, int index);
    bool checked(Control c) const { return state(c).checked; }
    /// For a usage button, setting it clears the other five (they exclude each other).
    void setChecked(Control c, bool checked);
    /// The focus leaves a control: runs its exit handler (ID and notice checks).
    void leaveFocus(Control c);

    // Appearance and limits, set by the rules; no handler runs.
    void setMaxLength(Control c, int bytes);
    void setEnabled(Control c, bool enabled);
    void setColour(Control c, FieldColour colour);

    // The same by field: the control that holds `field` on the tab of `kind`
    // (the kind must have the field).
    static Control control(CaseKind kind, Field field) { return fieldControl(kind, field).value(); }
    const Big5String& text(CaseKind kind, Field field) const { return text(control(kind, field)); }
    void setText(CaseKind kind, Field field, Big5String value) { setText(control(kind, field), std::move(value)); }
    int itemIndex(CaseKind kind, Field field) const { return itemIndex(control(kind, field)); }
    void setItemIndex(CaseKind kind, Field field, int index) { setItemIndex(control(kind, field), index); }
    bool checked(CaseKind kind, Field field) const { return checked(control(kind, field)); }
    void setChecked(CaseKind kind, Field field, bool on) { setChecked(control(kind, field), on); }
    void setMaxLength(CaseKind kind, Field field, int bytes) { setMaxLength(control(kind, field), bytes); }
    void setEnabled(CaseKind kind, Field field, bool on) { setEnabled(control(kind, field), on); }
    void setColour(CaseKind kind, Field field, FieldColour colour) { setColour(control(kind, field), colour); }

    /// The chosen usage of the Exemption tab: 0 none, 1..6.
    int usage() const;
    /// Chooses usage 1..6 (the other five are cleared) or clears its choice, as
    /// a click on its button would.
    void setUsageChosen(int usage, bool chosen) { setChecked(usageButton(usage), chosen); }

    // Product lines. Extension cases carry the WriteOff grid.
    ProductGrid& grid(GridKind kind) { return grids_[static_cast<std::size_t>(kind)]; }
    const ProductGrid& grid(GridKind kind) const { return grids_[static_cast<std::size_t>(kind)]; }
    static GridKind gridOf(CaseKind kind);
    ProductGrid& gridFor(CaseKind kind) { return grid(gridOf(kind)); }
    const ProductGrid& gridFor(CaseKind kind) const { return grid(gridOf(kind)); }
    ProductWindowState& window(ProductWindowId id) { return windows_[static_cast<std::size_t>(id)]; }
    const ProductWindowState& window(ProductWindowId id) const { return windows_[static_cast<std::size_t>(id)]; }
    /// Form_detail for Exemption, New_detail for the others.
    static ProductWindowId windowOf(CaseKind kind);

    /// The file the open dialog chose last: the dialog offers it again (empty
    /// before the first choice).
    const std::filesystem::path& lastOpenedFile() const { return lastOpenedFile_; }
    void setLastOpenedFile(std::filesystem::path file) { lastOpenedFile_ = std::move(file); }

    /// A snapshot of the header fields of a kind's tab.
    CaseRecord record(CaseKind kind) const;

    /// Called after any control or the shown tab changed (with Control::Count
    /// for the tab), so the window can follow.
    void setChangeListener(std::function<void(Control)> listener) { listener_ = std::move(listener); }
    /// Called after a product window's state changed.
    void setWindowListener(std::function<void(ProductWindowId)> listener) { windowListener_ = std::move(listener); }
    void windowChanged(ProductWindowId id);

private:
    static std::size_t index(Control c) { return static_cast<std::size_t>(c); }
    ControlState& mutableState(Control c) { return controls_[index(c)]; }
    void notify(Control c);

    UserPrompts* prompts_;
    ApplicantMemory* memory_;
    CaseKind currentKind_ = CaseKind::Exemption;
    std::array<ControlState, kControlCount> controls_;
    std::array<ProductGrid, 3> grids_;
    std::array<ProductWindowState, 2> windows_;
    std::function<void(Control)> listener_;
    std::function<void(ProductWindowId)> windowListener_;
    std::filesystem::path lastOpenedFile_;
};

}  // namespace kva
