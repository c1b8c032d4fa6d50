// Write faults the fuzz targets that write inject: an input may end with a
// trailer that asks for one (fault_marker, a byte for the kind, a byte for
// how many calls of that kind pass first); one without it has none. The
// targets run over the fault-injecting layer wrapping the in-memory one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

inline constexpr std::string_view fault_marker = "\x1e\x1f";

struct WriteFault {
    enum Kind { none, write, flush, close, replace } kind = none;
    int after = 0;  // calls of the kind that pass before every later one fails
};

// The fault the input's trailer asks for, the trailer taken off the input.
WriteFault take_write_fault(std::span<const std::uint8_t>& input);

// The fault-injecting layer over the in-memory one is in use, no fault armed.
void use_faulty_memory();

// Arms a fault for its lifetime, counting from its making; disarms at its end.
class ArmedFault {
public:
    explicit ArmedFault(const WriteFault& fault);
    ~ArmedFault();
    ArmedFault(const ArmedFault&) = delete;
    ArmedFault& operator=(const ArmedFault&) = delete;

    // Whether a call has failed by the fault so far.
    bool struck() const;
    // Calls of the fault's kind made since it was armed.
    int calls() const;
    // The system's words for the failure (strerror of its errno).
    const std::string& reason() const { return reason_; }

private:
    WriteFault fault_;
    int calls_before_ = 0;
    std::string reason_;
};

}  // namespace fuzz
