#include "platform/local_time.h"

namespace kva::platform {

// The C runtime converts with the time zone Windows is set to.
std::optional<LocalDateTime> localTime(std::time_t moment) {
    std::tm local{};
    if (::localtime_s(&local, &moment) != 0) {
        return std::nullopt;
    }
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace kva::platform
