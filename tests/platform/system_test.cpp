#include <gtest/gtest.h>

#include <chrono>

#include "platform/system.h"

namespace {

// Local time is never more than a day from UTC, so a date built from the
// wrong fields (months from 0, years from 1900) lands far outside that.
TEST(LocalDate, IsTodayWithinTheTimeZoneOffset) {
    using namespace std::chrono;
    const sys_days utc_today = floor<days>(system_clock::now());
    const platform::LocalDate local = platform::local_date();
    const year_month_day date{year{local.year}, month{static_cast<unsigned>(local.month)}, day{static_cast<unsigned>(local.day)}};
    ASSERT_TRUE(date.ok()) << local.year << '-' << local.month << '-' << local.day;
    const auto apart = sys_days{date} - utc_today;
    EXPECT_LE(apart, days{1});
    EXPECT_GE(apart, days{-1});
}

}  // namespace
