/*
 * Recognises and posts WM_SETAP by the number the system gives its name; both sides get it from
 * registerWindowMessages(), so neither needs a set-up call first.
 */
#include "framework/window_messages.h"

#include <windows.h>

namespace kva::framework {

unsigned registerWindowMessages() {
    // Registered before any window exists; WM_SETMENU is registered as it has
    // always been, and nothing uses it.
    static const UINT setAp = [] {
        ::RegisterWindowMessageW(L"WM_SETMENU");
        return ::RegisterWindowMessageW(L"WM_SETAP");
    }();
    return setAp;
}

std::optional<long> setApRequest(const void* message) {
    const UINT setAp = registerWindowMessages();
    const auto* msg = static_cast<const MSG*>(message);
    if (setAp == 0 || msg == nullptr || msg->message != setAp) {
        return std::nullopt;
    }
    // Reverses the widening in postSetApToOwnWindows(): -1 travels as all one bits and comes back
    // as -1.
    return static_cast<long>(static_cast<LONG_PTR>(msg->wParam));
}

namespace {

struct Posting {
    UINT message;
    WPARAM value;
    int posted;
};

BOOL CALLBACK postToOwnWindow(HWND window, LPARAM context) {
    auto* posting = reinterpret_cast<Posting*>(context);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == ::GetCurrentProcessId() && ::PostMessageW(window, posting->message, posting->value, 0)) {
        ++posting->posted;
    }
    // TRUE keeps the enumeration going past other programs' windows and failed posts.
    return TRUE;
}

}  // namespace

int postSetApToOwnWindows(long value) {
    Posting posting{registerWindowMessages(), static_cast<WPARAM>(static_cast<LONG_PTR>(value)), 0};
    // Without this check a failed registration would post message 0 (WM_NULL) and count it as
    // delivered.
    if (posting.message == 0) {
        return 0;
    }
    ::EnumWindows(postToOwnWindow, reinterpret_cast<LPARAM>(&posting));
    return posting.posted;
}

}  // namespace kva::framework
