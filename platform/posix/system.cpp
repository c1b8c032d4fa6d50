#include "platform/system.h"

#include <cerrno>
#include <ctime>

namespace platform {

// Resumes after a signal with what was left, so the pause is never cut short.
void sleep_ms(unsigned milliseconds) {
    timespec left{static_cast<std::time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

LocalDate local_date() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    // localtime_r fails only for a clock beyond the calendar; keep 1970-01-01 then.
    if (localtime_r(&now, &fields) == nullptr) return LocalDate{1970, 1, 1};
    return LocalDate{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday};
}

}  // namespace platform
