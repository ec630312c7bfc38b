#include "print/ui/print_command.h"

namespace kva::ui {

void RunPrintCommand(MainScreen&, QWidget*) {}

}  // namespace kva::ui
