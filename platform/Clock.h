#pragma once
// Local date and wall time. Game rules read only the day of the month; the
// frame loop reads wall time once a frame through the backend.
#include <functional>

namespace pool::platform {

class LocalDate {
public:
    virtual ~LocalDate() = default;
    virtual int DayOfMonth() const = 0;  // 1..31
};

// The device's clock.
class SystemDate final : public LocalDate {
public:
    int DayOfMonth() const override;
};

// A date tests set by hand.
class FixedDate final : public LocalDate {
public:
    explicit FixedDate(int day = 1) : day_(day) {}
    void SetDay(int day) { day_ = day; }
    int DayOfMonth() const override { return day_; }

private:
    int day_;
};

}  // namespace pool::platform
