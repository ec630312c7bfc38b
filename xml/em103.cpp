/*
 * Defines build, import and export so that none reads or changes the screen.
 */
#include "xml/em103.h"

#include "app/main_screen.h"

namespace kva {

Em103Document BuildEm103Document(const MainScreen&, const Clock&) { return {}; }
bool ImportEm103(MainScreen&, const Big5String&) { return false; }
void RunExportCommand(MainScreen&, const Clock&) {}

}  // namespace kva
