// Control of the headless printing libraries: the printer choices they answer
// with, and a record of what they were asked.
#pragma once

#include <string>
#include <vector>

namespace headless {

// Forgets queued choices, records and the hook.
void reset_printing();

// Answers for the next printer selections, in order; with none left the
// selection comes back empty (no printer chosen).
void queue_printer_choice(std::string choice);

int printer_picks();
const std::vector<std::string>& spool_commands();

// Called with `context` at every printer selection before it answers, so
// that a test can look at the report file at that moment.
using PrintingHook = void (*)(void* context);
void on_pick_printer(PrintingHook hook, void* context);

}  // namespace headless
