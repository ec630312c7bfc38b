/*
 * Defines the entry hooks and ClearScreen with empty bodies, so calling them changes nothing.
 */
#include "app/entry_rules.h"

#include "app/main_screen.h"

namespace kva {
namespace entry_rules {

void textChanged(MainScreen&, Control) {}
void clicked(MainScreen&, Control) {}
void focusLeft(MainScreen&, Control) {}

}  // namespace entry_rules

void ClearScreen(MainScreen&, CaseKind) {}

}  // namespace kva
