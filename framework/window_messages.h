#pragma once
// The registered window messages of the Windows build ("WM_SETMENU" and
// "WM_SETAP"), with which another program ends, minimises, restores or
// re-lays-out the window. Other systems have no window messages: there
// WM_SETAP comes through a local socket (framework/ui/set_ap_channel.h).

#include <optional>

namespace kva::framework {

/// Registers both messages with the system (once; later calls return the same
/// numbers) and gives WM_SETAP's number; 0 where there are no window messages
/// or the system refuses.
unsigned registerWindowMessages();

/// When `message` (a Windows MSG) is WM_SETAP: its first parameter, the request.
std::optional<long> setApRequest(const void* message);

/// Posts WM_SETAP with `value` to every top-level window of this process;
/// the number of windows it was posted to.
int postSetApToOwnWindows(long value);

}  // namespace kva::framework
