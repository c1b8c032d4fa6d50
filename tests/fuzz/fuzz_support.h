// What every fuzz target shares: one entry point each target defines, inputs
// cut into the several files a target needs, and property checks that stop
// the run so that libFuzzer keeps the input that broke them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fuzz {

// Each target's work on one input. Called by the libFuzzer entry point, which
// also times it when LEDGPAIR_FUZZ_SLOW_MS is set, in processor time (an
// input that takes more than that many milliseconds stops the run).
void one_input(std::span<const std::uint8_t> input);

// Parts of an input are separated by two ASCII record separators, which the
// files themselves hardly ever hold; seeds are written with it by hand.
inline constexpr std::string_view part_marker = "\x1e\x1e";

// Exactly `count` parts: missing ones are empty, and the last takes the rest
// (markers included).
std::vector<std::string_view> split_input(std::span<const std::uint8_t> input, std::size_t count);

// Stops the run with the property that failed.
[[noreturn]] void failed(const char* property, const char* file, int line);

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
    do {                      \
        if (!(condition)) ::fuzz::failed(#condition, __FILE__, __LINE__); \
    } while (false)
