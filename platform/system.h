// Kernel services besides files: sleeping and the local date.
#pragma once

namespace platform {

void sleep_ms(unsigned milliseconds);

struct LocalDate {
    int year;
    int month;  // 1-12
    int day;    // 1-31
};
LocalDate local_date();

}  // namespace platform
