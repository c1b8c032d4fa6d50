// ledgpair over the fault-injecting file layer, for the tests alone: the
// layer is chosen over the system's own, and the fault that
// LEDGPAIR_TEST_FAULT names (platform/faulty/faulty.h) armed, before the
// tool's own main runs.
#include <cstdio>
#include <cstdlib>

#include "platform/faulty/faulty.h"
#include "platform/file_layer.h"

namespace {

const bool armed = [] {
    platform::use_files(faulty::over(platform::system_files));
    if (faulty::arm_from_environment()) return true;
    std::fputs("faulty ledgpair: LEDGPAIR_TEST_FAULT is not write:N, flush:N, close:N, rename:N or open:TEXT\n", stderr);
    std::_Exit(99);
}();

}  // namespace
