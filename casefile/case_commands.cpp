#include "casefile/case_commands.h"

#include "app/main_screen.h"

namespace kva {

void RunSaveCommand(MainScreen&) {}
void RunLoadCommand(MainScreen&) {}

}  // namespace kva
