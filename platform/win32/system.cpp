/*
 * Pauses the calling thread and reads today's date in local time, not UTC.
 */
#include "platform/system.h"

#include <windows.h>

namespace platform {

void sleep_ms(unsigned milliseconds) { Sleep(milliseconds); }

LocalDate local_date() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return LocalDate{now.wYear, now.wMonth, now.wDay};
}

}  // namespace platform
