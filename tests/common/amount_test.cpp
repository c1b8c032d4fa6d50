/*
 * Pins down the arithmetic on money held as 64-bit cents: doubles turned into cents, sums and
 * differences that report overflow, and a running total that may leave the range and come back.
 * The cases sit at the edges, where a tie, a sign or the last representable value decides the
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/amount.h"

namespace {

struct CentsCase {
    double value;
    bool ok;
    common::Cents cents;
};

// 0.125 times 100 is 12.5, a tie, and goes to 12. The double nearest 2.675 lies just below it, yet
// its product with 100 comes out as 267.5 and so goes to 268.
TEST(ToCents, RoundsTheDoubleTimesHundredHalvesToEven) {
    const CentsCase cases[] = {
        {12.345, true, 1234},  {12.355, true, 1236}, {0.005, true, 0},   {2.675, true, 268},
        {2.665, true, 266},    {-0.004, true, 0},    {-12.5, true, -1250}, {0.125, true, 12},
        {1234567.89, true, 123456789},
        {9.2e16, true, 9'200'000'000'000'000'000LL},
        {1e17, false, 0},  // 1e19 cents does not fit 64 bits
        {std::numeric_limits<double>::infinity(), false, 0},
        {-std::numeric_limits<double>::infinity(), false, 0},
        {std::nan(""), false, 0},
    };
    for (const auto& c : cases) {
        // A value no case expects: finding it again after a failure shows that to_cents leaves its
        // output alone when it returns false.
        common::Cents cents = -777;
        const bool ok = common::to_cents(c.value, cents);
        EXPECT_EQ(ok, c.ok) << "value " << c.value;
        EXPECT_EQ(cents, c.ok ? c.cents : -777) << "value " << c.value;
        EXPECT_EQ(common::to_cents_or_zero(c.value), c.ok ? c.cents : 0) << "value " << c.value;
    }
}

// -0.5 may come back as -0.0, which compares equal to 0.0.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {
        {0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {3.5, 4.0}, {-0.5, 0.0}, {-1.5, -2.0},
        {-2.5, -2.0}, {2.4999, 2.0}, {2.5001, 3.0}, {32.5, 32.0}, {-7.0, -7.0},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(common::round_half_even(value), expected) << value;
}

TEST(AddCents, ReportsOverflow) {
    common::Cents sum = 0;
    EXPECT_TRUE(common::add_cents(1250, -250, sum));
    EXPECT_EQ(sum, 1000);
    EXPECT_FALSE(common::add_cents(std::numeric_limits<common::Cents>::max(), 1, sum));
    EXPECT_FALSE(common::add_cents(std::numeric_limits<common::Cents>::min(), -1, sum));
    // The lowest value is -max - 1, so -1 minus it is exactly max and fits, while 0 minus it is
    // max + 1 and does not.
    EXPECT_TRUE(common::subtract_cents(-1, std::numeric_limits<common::Cents>::min(), sum));
    EXPECT_EQ(sum, std::numeric_limits<common::Cents>::max());
    EXPECT_FALSE(common::subtract_cents(0, std::numeric_limits<common::Cents>::min(), sum));
    EXPECT_FALSE(common::subtract_cents(std::numeric_limits<common::Cents>::min(), 1, sum));
}

// Amounts added and taken away in any order: the total is exact wherever
// the way there went, and stops at the range's edge only while beyond it.
TEST(ExactSum, CountsItsLapsRoundTheRange) {
    constexpr common::Cents max = std::numeric_limits<common::Cents>::max();
    constexpr common::Cents min = std::numeric_limits<common::Cents>::min();
    // One of these fits below max, about 9.22e18, but two make 1.8e19 and pass it.
    constexpr common::Cents big = 9'000'000'000'000'000'000;
    struct Case {
        const char* name;
        std::vector<common::Cents> added, taken;  // all added first, then taken away
        common::Cents total;
    };
    // Four of big less one leave 2.7e19, still beyond, so the total reads max. Two less one leave
    // 9e18, which must come back exactly.
    const Case cases[] = {
        {"within the range", {1250, -250}, {100}, 900},
        {"above and back by taking away", {big, big}, {big}, big},
        {"below and back by taking away", {-big, -big}, {-big}, -big},
        {"above and back by adding", {big, big, -big}, {}, big},
        {"beyond above", {big, big}, {}, max},
        {"beyond below", {-big}, {big}, min},
        {"twice round and once back: still beyond", {big, big, big, big}, {big}, max},
        {"taking away the lowest amount", {-1}, {min}, max},
        {"taking it away from 0: beyond", {}, {min}, max},
        {"the edges themselves", {max, min}, {}, -1},
    };
    for (const auto& c : cases) {
        common::ExactSum sum;
        for (const common::Cents a : c.added) sum.add(a);
        for (const common::Cents t : c.taken) sum.subtract(t);
        EXPECT_EQ(sum.total(), c.total) << c.name;
    }
}

}  // namespace
