/*
 * Pins the exact text the number masks give, from doubles through format_value and from whole
 * cents through format_cents, then the fixed-width field made from such text. The expected strings
 * are literals, so rounding, sign and grouping are fixed to the character. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "common/number_format.h"

namespace {

struct MaskRow {
    double value;
    const char* amount;    // "#.00"
    const char* fixed;     // "###,###.00"
    const char* trimmed;   // "###,###.##"
};

TEST(Masks, FormatAsTheMasksPrint) {
    const MaskRow rows[] = {
        {0, "0.00", "0.00", "0."},
        {0.5, "0.50", "0.50", "0.5"},
        {7, "7.00", "7.00", "7."},
        {12.5, "12.50", "12.50", "12.5"},
        {1000, "1000.00", "1,000.00", "1,000."},
        {1234.56, "1234.56", "1,234.56", "1,234.56"},
        {1234567.89, "1234567.89", "1,234,567.89", "1,234,567.89"},
        {-1, "-1.00", "-1.00", "-1."},
        {-12.5, "-12.50", "-12.50", "-12.5"},
        {-123456.78, "-123456.78", "-123,456.78", "-123,456.78"},
        {100, "100.00", "100.00", "100."},
        {999999.99, "999999.99", "999,999.99", "999,999.99"},
        {0.05, "0.05", "0.05", "0.05"},
        {-0.004, "-0.00", "-0.00", "-0."},
        {12.345, "12.34", "12.34", "12.34"},
        {12.355, "12.36", "12.36", "12.36"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(common::format_value(r.value, common::amount_mask), r.amount) << r.value;
        EXPECT_EQ(common::format_value(r.value, common::report_mask), r.fixed) << r.value;
        EXPECT_EQ(common::format_value(r.value, common::report_book_mask), r.trimmed) << r.value;
    }
}

TEST(Masks, CentsKeepTheirSignAndTheLargestValues) {
    EXPECT_EQ(common::format_cents(-35'10, common::amount_mask), "-35.10");
    // Integer zero has no sign, so the last argument supplies the minus.
    EXPECT_EQ(common::format_cents(0, common::amount_mask, true), "-0.00");
    EXPECT_EQ(common::format_cents(std::numeric_limits<common::Cents>::min(), common::amount_mask),
              "-92233720368547758.08");
    // 2^63 - 1 has no exact double, so a detour through one would lose the last cent.
    EXPECT_EQ(common::format_cents(std::numeric_limits<common::Cents>::max(), common::report_mask),
              "92,233,720,368,547,758.07");
    EXPECT_EQ(common::format_value(std::numeric_limits<double>::infinity(), common::amount_mask), "0.00");
}

TEST(Masks, PageNumberIsDigitsOnly) {
    for (const auto& [page, text] : {std::pair{1, "1"}, {10, "10"}, {12, "12"}, {100, "100"}}) {
        // The mask works on hundredths: page 12 goes in as 1200.
        EXPECT_EQ(common::format_cents(page * 100, common::page_mask), text);
    }
}

// Text too long loses its end: 1,234,567.89 has 12 characters and keeps ten, so the cents go.
TEST(RightJustify, PadsLeftAndKeepsTheFirstCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"1,234.56", "  1,234.56"}, {"12.5", "      12.5"}, {"1,234,567.89", "1,234,567."},
        {"-123,456.78", "-123,456.7"}, {"", "          "}, {"1234567.89", "1234567.89"},
    };
    for (const auto& [text, field] : cases) EXPECT_EQ(common::right_justify(text, 10), field) << text;
}

}  // namespace
