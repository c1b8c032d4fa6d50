/*
 * Runs the target's one_input on the bytes libFuzzer hands over. LLVMFuzzerInitialize sets the
 * time limit before the first input, and LLVMFuzzerTestOneInput reads it on each run and keeps the
 * slowest time for the report at exit. A broken property or an overlong input ends in abort, after
 * a line on stderr.
 */
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long slow_limit_ms = 0;  // 0: inputs are not timed
double slowest_ms = 0;

void report_slowest() { std::fprintf(stderr, "slowest input: %.1f ms\n", slowest_ms); }

// The processor time this thread has used: an input's own cost, which other
// programs busy on the machine do not inflate (libFuzzer's -timeout catches
// an input that waits instead).
double thread_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

namespace fuzz {

// The parts are views into `input`, so they are valid only as long as its bytes are.
std::vector<std::string_view> split_input(std::span<const std::uint8_t> input, std::size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(input.data()), input.size());
    std::vector<std::string_view> parts;
    // Adding one to the size, not subtracting from `count`, keeps a zero count from wrapping. With
    // count 3, "a", marker, "b" gives "a", "b" and an empty part.
    while (parts.size() + 1 < count) {
        const std::size_t marker = rest.find(part_marker);
        if (marker == std::string_view::npos) break;
        parts.push_back(rest.substr(0, marker));
        rest.remove_prefix(marker + part_marker.size());
    }
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

void failed(const char* property, const char* file, int line) {
    std::fprintf(stderr, "fuzz property failed: %s (%s:%d)\n", property, file, line);
    std::abort();
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Text that is not a number gives 0, which leaves timing off.
    if (const char* limit = std::getenv("LEDGPAIR_FUZZ_SLOW_MS")) slow_limit_ms = std::strtol(limit, nullptr, 10);
    if (slow_limit_ms > 0) std::atexit(report_slowest);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    if (slow_limit_ms <= 0) {
        fuzz::one_input(input);
        return 0;
    }
    const double start = thread_ms();
    fuzz::one_input(input);
    const double took = thread_ms() - start;
    slowest_ms = std::max(slowest_ms, took);
    if (took > static_cast<double>(slow_limit_ms)) {
        std::fprintf(stderr, "fuzz input took %.1f ms, more than %ld ms\n", took, slow_limit_ms);
        // abort skips the atexit report, so the line above must give the time itself.
        std::abort();
    }
    return 0;
}
