/*
 * Reads the system time afresh on each call, converted to local time.
 */
#include "platform/Clock.h"

#include <ctime>

namespace pool::platform {

int SystemDate::DayOfMonth() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}

}  // namespace pool::platform
