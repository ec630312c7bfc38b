#pragma once
// The local clock, injectable so documents built "now" can be tested.

#include <optional>
#include <string>
#include <string_view>

namespace kva {

struct LocalDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

/// The system's local time (defined with the other system services, in the
/// platform layer: platform/local_time.cpp).
class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

/// Always the same moment.
class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime t) : t_(t) {}
    LocalDateTime now() const override { return t_; }

private:
    LocalDateTime t_;
};

/// Reads "YYYYMMDDHHMMSS" (14 digits, a valid date and time); nothing otherwise.
std::optional<LocalDateTime> parseSerial(std::string_view serial);

}  // namespace kva
