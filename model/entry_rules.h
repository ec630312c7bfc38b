#pragma once
// The rules that run while fields are keyed, and clearing the screen.
// MainScreen calls the three handlers when a control changes; the window and
// the commands never call them directly.

#include "model/case_kind.h"
#include "model/controls.h"

namespace kva {

class MainScreen;

namespace entry_rules {

/// A text box's text changed (the applicant look-up of the ID boxes).
void textChanged(MainScreen& screen, Control c);
/// A radio group item, a check box or a usage button changed.
void clicked(MainScreen& screen, Control c);
/// The focus left a control (the ID length and notice number checks).
void focusLeft(MainScreen& screen, Control c);

}  // namespace entry_rules

/// Clear screen (F2): empties the tab of `kind` and resets its product grid.
void ClearScreen(MainScreen& screen, CaseKind kind);

}  // namespace kva
