// Amounts: every cents value formatted with each mask reads back to the same
// cents wherever the mask keeps them, and reading any text looks at that text
// alone (the copy read has no byte after it for the reader to stray into).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "common/amount.h"
#include "common/number_format.h"
#include "common/number_text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Beyond this a cents value has more digits than a double's text keeps exact.
constexpr common::Cents exact_limit = 1'000'000'000'000'000;  // 10^15 cents

std::string without_commas(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

common::Cents read_back(const std::string& text) {
    common::Cents cents = 0;
    FUZZ_CHECK(common::to_cents(common::read_number(without_commas(text)), cents));
    return cents;
}

void check_masks(common::Cents cents) {
    if (cents > exact_limit || cents < -exact_limit) return;
    // "#.00" and "###,###.00" keep every cent; "###,###.##" too, dropping only zeros.
    for (const std::string_view mask : {common::amount_mask, common::report_mask, common::report_book_mask}) {
        const std::string text = common::format_cents(cents, mask);
        FUZZ_CHECK(read_back(text) == cents);
        FUZZ_CHECK((text.front() == '-') == (cents < 0));
        FUZZ_CHECK(common::format_value(static_cast<double>(cents) / 100.0, mask) == text);
    }
    // "##" keeps whole units: the cents rounded half to even.
    const std::string whole = common::format_cents(cents, common::page_mask);
    FUZZ_CHECK(whole.find('.') == std::string::npos || whole.back() == '.');
    const common::Cents units = cents / 100;
    const common::Cents back = read_back(whole) / 100;
    FUZZ_CHECK(back >= units - 1 && back <= units + 1);
}

// A heap copy of exactly the text's bytes: a read past its end is an
// AddressSanitizer report, not a silent look at the fuzzer's buffer.
void check_reading(std::string_view text) {
    const auto copy = std::make_unique<char[]>(text.size());
    std::memcpy(copy.get(), text.data(), text.size());
    const double value = common::read_number(std::string_view(copy.get(), text.size()));
    // What follows a number never changes it: "x" starts no number's part.
    const double followed = common::read_number(std::string(text) + "x");
    FUZZ_CHECK((std::isnan(value) && std::isnan(followed)) || value == followed);
    common::Cents cents = 0;
    if (common::to_cents(value, cents)) {
        FUZZ_CHECK(std::isfinite(value));
        check_masks(cents);
    }
}

}  // namespace

namespace fuzz {

void one_input(std::span<const std::uint8_t> input) {
    if (input.size() >= sizeof(common::Cents)) {
        common::Cents cents = 0;
        std::memcpy(&cents, input.data(), sizeof cents);
        check_masks(cents);
        check_masks(cents % (exact_limit + 1));
    }
    check_reading(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
}

}  // namespace fuzz
