/*
 * Gives out a date that stays as set until it is changed or reset, and records pauses in order
 * instead of waiting. The script functions and the platform functions work on one shared state.
 */
#include "platform/headless/system_script.h"

namespace headless {

namespace {

struct System {
    platform::LocalDate date = default_local_date;
    std::vector<unsigned> pauses;
    PauseHook hook = nullptr;
    void* hook_context = nullptr;
};

System services;

}  // namespace

void reset_system() { services = System{}; }

void set_local_date(platform::LocalDate date) { services.date = date; }

const std::vector<unsigned>& pauses() { return services.pauses; }

void on_pause(PauseHook hook, void* context) {
    services.hook = hook;
    services.hook_context = context;
}

}  // namespace headless

namespace platform {

using headless::services;

// Tests stay fast: the pause is noted, not taken.
void sleep_ms(unsigned milliseconds) {
    services.pauses.push_back(milliseconds);
    // The pause is recorded by now, so the hook already finds it in pauses().
    if (services.hook) services.hook(services.hook_context, milliseconds);
}

LocalDate local_date() { return services.date; }

}  // namespace platform
