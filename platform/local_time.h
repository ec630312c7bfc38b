#pragma once
// The system's local time: the time zone (and its daylight-saving rules) of
// the machine the program runs on.

#include <ctime>
#include <optional>

#include "common/clock.h"

namespace kva::platform {

/// The local date and time of a moment; nothing when the system cannot tell
/// (a moment outside what it can convert).
std::optional<LocalDateTime> localTime(std::time_t moment);

}  // namespace kva::platform
