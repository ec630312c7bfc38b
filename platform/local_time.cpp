#include "platform/local_time.h"

namespace kva {

// The system clock lives here, with the system's time-zone rules, so that
// the codec and text floor below stays free of system calls.
LocalDateTime SystemClock::now() const {
    return platform::localTime(std::time(nullptr)).value_or(LocalDateTime{});
}

}  // namespace kva
