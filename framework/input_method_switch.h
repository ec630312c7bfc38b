#pragma once
// Switching the input method of a control that names one ("新注音"): on
// Windows the keyboard layout whose input method has that name is activated
// while the control has the focus, and the layout in use before comes back
// when it loses it. Other systems have nothing to switch (the functions do
// nothing and say so).

#include <string>

namespace kva::framework {

/// Activates the input method named `name` (UTF-8) for the calling thread and
/// opens it for the window `window` (an HWND, may be null); false when no
/// installed input method has that name. An empty name changes nothing.
bool switchInputMethodOn(const std::string& name, void* window);

/// Puts back the layout in use before the last successful switch.
void switchInputMethodBack();

}  // namespace kva::framework
