// Interrupts on Linux: SIGINT, SIGTERM and SIGHUP delete this program's
// temporary and lock files and end it with 128 + the signal's number, or,
// while an InterruptsHeld lives, once the last one ends.
#include "platform/interrupts.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

#include "platform/posix/cleanup.h"

namespace platform::posix {

namespace {

constexpr int remembered_files = 32;  // a command holds three at most

enum SlotState : int { free_slot, being_written, remembered };

struct Slot {
    std::atomic<int> state{free_slot};
    char path[PATH_MAX] = {};
};

Slot slots[remembered_files];

static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

}  // namespace

void remember_for_interrupt(const std::string& path) {
    if (path.size() >= PATH_MAX) return;
    for (Slot& slot : slots) {
        int expected = free_slot;
        if (!slot.state.compare_exchange_strong(expected, being_written)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(remembered);
        return;
    }
}

void forget_for_interrupt(const std::string& path) {
    for (Slot& slot : slots) {
        if (slot.state.load() == remembered && path == slot.path) {
            slot.state.store(free_slot);
            return;
        }
    }
}

void delete_remembered_files() {
    for (Slot& slot : slots) {
        if (slot.state.load() == remembered) ::unlink(slot.path);
    }
}

}  // namespace platform::posix

namespace platform {

namespace {

std::atomic<int> holds{0};
volatile sig_atomic_t waiting_signal = 0;

[[noreturn]] void end_now(int signal_number) {
    posix::delete_remembered_files();
    ::_exit(128 + signal_number);
}

void on_interrupt(int signal_number) {
    if (holds.load() > 0) {
        waiting_signal = signal_number;
        return;
    }
    end_now(signal_number);
}

}  // namespace

void end_cleanly_on_interrupt() {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = on_interrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal_number, &action, nullptr);
    }
}

InterruptsHeld::InterruptsHeld() { holds.fetch_add(1); }

InterruptsHeld::~InterruptsHeld() {
    if (holds.fetch_sub(1) == 1 && waiting_signal != 0) end_now(waiting_signal);
}

}  // namespace platform
