#include <windows.h>
// after windows.h, which it needs
#include <imm.h>

#include <vector>

#include "framework/input_method_switch.h"
#include "platform/win32/system_text.h"

namespace kva::framework {

namespace {

// The layout in use before the switch; null when nothing was switched.
HKL layoutBefore = nullptr;

// The name the input method of a layout gives itself ("中文 (繁體) - 新注音").
std::wstring inputMethodName(HKL layout) {
    const UINT size = ::ImmGetDescriptionW(layout, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring name(size + 1, L'\0');
    const UINT n = ::ImmGetDescriptionW(layout, name.data(), size + 1);
    name.resize(n);
    return name;
}

}  // namespace

bool switchInputMethodOn(const std::string& name, void* window) {
    if (name.empty()) {
        return true;
    }
    const std::wstring wanted = platform::win32::widen(name);
    const int count = ::GetKeyboardLayoutList(0, nullptr);
    std::vector<HKL> layouts(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count <= 0 || ::GetKeyboardLayoutList(count, layouts.data()) != count) {
        return false;
    }
    for (HKL layout : layouts) {
        // The names of the installed input methods end in the one the control asks for.
        const std::wstring found = inputMethodName(layout);
        if (found.size() < wanted.size() || found.compare(found.size() - wanted.size(), wanted.size(), wanted) != 0) {
            continue;
        }
        const HKL current = ::GetKeyboardLayout(0);
        if (current != layout) {
            if (!::ActivateKeyboardLayout(layout, 0)) {
                return false;
            }
            layoutBefore = current;
        }
        if (auto* hwnd = static_cast<HWND>(window)) {
            if (HIMC context = ::ImmGetContext(hwnd)) {
                ::ImmSetOpenStatus(context, TRUE);
                ::ImmReleaseContext(hwnd, context);
            }
        }
        return true;
    }
    return false;
}

void switchInputMethodBack() {
    if (layoutBefore != nullptr) {
        ::ActivateKeyboardLayout(layoutBefore, 0);
        layoutBefore = nullptr;
    }
}

}  // namespace kva::framework
