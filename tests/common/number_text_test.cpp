/*
 * Checks how read_number turns the start of a text into a double. Fixed cases settle where a
 * number ends and what counts as none, the next test covers values outside a double's range, and
 * the last compares thousands of generated texts with std::from_chars, bit for bit.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "common/number_text.h"

namespace {

TEST(ReadNumber, TakesTheLeadingNumberOnly) {
    // The NUL case needs its explicit length, since a plain literal would end at the first NUL. It
    // is split before the 5 because \05 would be read as one octal escape.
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
    // The exponent does not rescue it: 10^400 times 10^-10 is still 10^390, above a double's limit
    // of about 1.8e308.
    EXPECT_TRUE(std::isinf(common::read_number("1" + std::string(400, '0') + "e-10")));
    EXPECT_EQ(common::read_number("0." + std::string(400, '0') + "1e10"), 0.0);
}

// Every reading is the correctly rounded double of the digits read, down to
// the last bit, whichever way it is computed: long and short mantissas, up to
// and past 2^53, up to and past 22 places, with and without an exponent.
TEST(ReadNumber, GivesTheCorrectlyRoundedDoubleOfTheDigits) {
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937_64 random(20261222);
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. 10^22 is the
    // largest power of ten it holds exactly, hence the pair with 22 and 23 places.
    std::vector<std::string> texts = {"9007199254740992", "9007199254740993", "0.9007199254740993",
                                      "1234567890123456789", "12345678901234567890", "0." + std::string(21, '0') + "7",
                                      "0." + std::string(22, '0') + "7", "2.675", "0.1", "-125.25", "1.5e3", "1.5E"};
    for (int n = 0; n < 20000; ++n) {
        std::string digits;
        const int length = 1 + static_cast<int>(random() % 22);
        for (int d = 0; d < length; ++d) digits += static_cast<char>('0' + random() % 10);
        // The point may fall at either end, giving texts such as ".12" and "12.".
        const std::size_t point = random() % (digits.size() + 1);
        const std::string sign = random() % 2 == 0 ? "-" : "";
        if (random() % 4 != 0) {
            texts.push_back(sign + digits.substr(0, point) + "." + digits.substr(point));
        } else {
            texts.push_back(sign + digits);
        }
    }
    for (const std::string& text : texts) {
        // The reference: from_chars over the same mantissa, exponent included
        // when digits follow its letter.
        std::string number = text;
        const bool negative = !number.empty() && number[0] == '-';
        if (negative) number.erase(0, 1);
        if (number.ends_with("E")) number.pop_back();
        double expected = 0.0;
        std::from_chars(number.data(), number.data() + number.size(), expected);
        if (negative) expected = -expected;
        const double got = common::read_number(text);
        // Comparing bytes tells -0.0 from 0.0, which == would not, so "-0" must read as negative
        // zero.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << ": " << got << " instead of " << expected;
    }
}

}  // namespace
