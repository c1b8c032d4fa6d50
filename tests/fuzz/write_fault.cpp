#include "tests/fuzz/write_fault.h"

#include <cerrno>
#include <cstring>

#include "platform/faulty/faulty.h"
#include "platform/file_layer.h"
#include "platform/memory/memory.h"

namespace fuzz {

namespace {

struct KindOf {
    void (*arm)(int n, int error);
    int (*calls)();
    int error;
};

// By WriteFault::Kind, none first; each with the errno a full or failing disk gives.
const KindOf kinds[] = {
    {nullptr, nullptr, 0},
    {faulty::fail_write_after, faulty::writes, ENOSPC},
    {faulty::fail_flush_after, faulty::flushes, EIO},
    {faulty::fail_close_after, faulty::closes, EDQUOT},
    {faulty::fail_replace_after, faulty::replaces, EIO},
};

// The end of a change makes about a dozen calls of a kind at most (closes:
// the files the opening left open, then the rewrite's five): a count far
// beyond would never strike.
constexpr int most_calls_passed = 16;

}  // namespace

WriteFault take_write_fault(std::span<const std::uint8_t>& input) {
    const std::size_t trailer = fault_marker.size() + 2;
    if (input.size() < trailer) return {};
    const auto tail = input.last(trailer);
    if (std::string_view(reinterpret_cast<const char*>(tail.data()), fault_marker.size()) != fault_marker) return {};
    input = input.first(input.size() - trailer);
    return {static_cast<WriteFault::Kind>(WriteFault::write + tail[fault_marker.size()] % 4), tail[fault_marker.size() + 1] % most_calls_passed};
}

void use_faulty_memory() {
    platform::use_files(faulty::over(memory::layer));
    faulty::reset();
}

ArmedFault::ArmedFault(const WriteFault& fault) : fault_(fault) {
    if (fault_.kind == WriteFault::none) return;
    const KindOf& kind = kinds[fault_.kind];
    calls_before_ = kind.calls();
    kind.arm(fault_.after, kind.error);
    reason_ = std::strerror(kind.error);
}

ArmedFault::~ArmedFault() { faulty::reset(); }

int ArmedFault::calls() const { return fault_.kind == WriteFault::none ? 0 : kinds[fault_.kind].calls() - calls_before_; }

bool ArmedFault::struck() const { return fault_.kind != WriteFault::none && calls() > fault_.after; }

}  // namespace fuzz
