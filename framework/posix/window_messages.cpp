#include "framework/window_messages.h"

namespace kva::framework {

// No window messages here: WM_SETAP comes through the local socket.
unsigned registerWindowMessages() {
    return 0;
}

std::optional<long> setApRequest(const void*) {
    return std::nullopt;
}

int postSetApToOwnWindows(long) {
    return 0;
}

}  // namespace kva::framework
