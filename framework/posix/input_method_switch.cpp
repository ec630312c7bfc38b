#include "framework/input_method_switch.h"

namespace kva::framework {

// The input methods of X11 and Wayland follow the user, not the control.
bool switchInputMethodOn(const std::string& name, void*) {
    return name.empty();
}

void switchInputMethodBack() {}

}  // namespace kva::framework
