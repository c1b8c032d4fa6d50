// ledgpair over the fault-injecting file layer, for the tests alone: the
// fault that LEDGPAIR_TEST_FAULT names (platform/faulty/faulty.h) is armed
// before the tool's own main runs.
#include <cstdio>
#include <cstdlib>

#include "platform/faulty/faulty.h"

namespace {

const bool armed = [] {
    if (faulty::arm_from_environment()) return true;
    std::fputs("faulty ledgpair: LEDGPAIR_TEST_FAULT is not write:N, flush:N, close:N, rename:N or open:TEXT\n", stderr);
    std::_Exit(99);
}();

}  // namespace
