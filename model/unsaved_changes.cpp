/*
 * Finds unsaved edits by comparison, not by flags: each tab has a stored snapshot as its baseline,
 * and every query takes a fresh one and compares, so an edit typed back to its old value reads as
 * clean.
 */
#include "model/unsaved_changes.h"

namespace kva {

TabSnapshot snapshotTab(const MainScreen& screen, CaseKind kind) {
    TabSnapshot s;
    for (int i = 0; i < kControlCount; ++i) {
        const Control c = static_cast<Control>(i);
        if (controlInfo(c).tab != kind) {
            continue;
        }
        const ControlState& state = screen.state(c);
        s.controls.push_back({state.text, state.itemIndex, state.checked});
    }
    // Rows stay empty for Extension, so linesDirty is false for it.
    if (kind != CaseKind::Extension) {
        const ProductGrid& grid = screen.gridFor(kind);
        // Data rows count from 1, and their order matters: the same lines re-sorted compare as
        // changed.
        for (int row = 1; row <= grid.dataRowCount(); ++row) {
            s.rows.push_back(grid.dataRow(row));
        }
    }
    return s;
}

UnsavedChanges::UnsavedChanges(const MainScreen& screen) : screen_(screen) {
    for (CaseKind kind : kAllKinds) {
        markClean(kind);
    }
}

void UnsavedChanges::markClean(CaseKind kind) {
    saved_[static_cast<std::size_t>(kind)] = snapshotTab(screen_, kind);
}

bool UnsavedChanges::isDirty(CaseKind kind) const {
    return !(saved_[static_cast<std::size_t>(kind)] == snapshotTab(screen_, kind));
}

bool UnsavedChanges::linesDirty(CaseKind kind) const {
    return !(saved_[static_cast<std::size_t>(kind)].rows == snapshotTab(screen_, kind).rows);
}

void UnsavedChanges::markLinesClean(CaseKind kind) {
    // Header values keep their old baseline, so a pending header edit still makes isDirty true.
    saved_[static_cast<std::size_t>(kind)].rows = snapshotTab(screen_, kind).rows;
}

bool UnsavedChanges::anyDirty() const {
    for (CaseKind kind : kAllKinds) {
        if (isDirty(kind)) {
            return true;
        }
    }
    return false;
}

}  // namespace kva
