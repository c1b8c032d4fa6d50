// Control of the headless system layer: pauses are recorded instead of
// waited out, and the local date is whatever the test sets.
#pragma once

#include <vector>

#include "platform/system.h"

namespace headless {

// The date the layer reports until a test sets another: 7 March 2004.
inline constexpr platform::LocalDate default_local_date{2004, 3, 7};

// Back to the default date, no pauses recorded, no hook.
void reset_system();

void set_local_date(platform::LocalDate date);

// The milliseconds of every pause asked for, in order.
const std::vector<unsigned>& pauses();

// Called with `context` at every pause, so that a test can look at the files
// at that moment.
using PauseHook = void (*)(void* context, unsigned milliseconds);
void on_pause(PauseHook hook, void* context);

}  // namespace headless
