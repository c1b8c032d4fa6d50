#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/number_text.h"

namespace {

TEST(ReadNumber, TakesTheLeadingNumberOnly) {
    const std::pair<std::string, double> cases[] = {
        {"12.50-", 12.5},   {"1,234.00", 1.0},  {"/12.50", 0.0},   {"  \t\n-3.5", -3.5},
        {"+7", 7.0},        {"1.2.3", 1.2},     {".5", 0.5},       {"-.25x", -0.25},
        {"1E3", 1000.0},    {"1D2", 100.0},     {"2.5e-1", 0.25},  {"3d+1", 30.0},
        {"1E", 1.0},        {"1E+", 1.0},       {"7 E2", 7.0},     {"", 0.0},
        {"-", 0.0},         {".", 0.0},         {"abc", 0.0},      {"\r5", 0.0},
        {std::string("\0\0" "5", 3), 0.0},      {"   125.00 ", 125.0},
        {"1e-999", 0.0},    {"0e99999", 0.0},   {"00017", 17.0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(common::read_number(text), expected) << '"' << text << '"';
}

TEST(ReadNumber, TooLargeIsInfiniteNotACrash) {
    EXPECT_TRUE(std::isinf(common::read_number("1e999")));
    EXPECT_LT(common::read_number("-1e999"), 0.0);
    EXPECT_TRUE(std::isinf(common::read_number(std::string(400, '9'))));
    EXPECT_TRUE(std::isinf(common::read_number("1" + std::string(400, '0') + "e-10")));
    EXPECT_EQ(common::read_number("0." + std::string(400, '0') + "1e10"), 0.0);
}

}  // namespace
