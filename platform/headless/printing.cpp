/*
 * Answers printer selections from a queue and records spool commands without running them. Both
 * sides share one state: the script functions fill and read it, the platform functions use it up
 * or add to it, so answers must be queued before the selection that needs them.
 */
#include <deque>

#include "platform/headless/printing_script.h"
#include "platform/printing.h"

namespace headless {

namespace {

struct Printing {
    std::deque<std::string> choices;
    int picks = 0;
    std::vector<std::string> commands;
    PrintingHook hook = nullptr;
    void* hook_context = nullptr;
};

Printing printing;

}  // namespace

void reset_printing() { printing = Printing{}; }

void queue_printer_choice(std::string choice) { printing.choices.push_back(std::move(choice)); }

int printer_picks() { return printing.picks; }

const std::vector<std::string>& spool_commands() { return printing.commands; }

void on_pick_printer(PrintingHook hook, void* context) {
    printing.hook = hook;
    printing.hook_context = context;
}

}  // namespace headless

namespace platform {

using headless::printing;

std::string pick_printer() {
    ++printing.picks;
    // Runs before the queue is looked at, so a choice queued by the hook can answer this same
    // selection.
    if (printing.hook) printing.hook(printing.hook_context);
    if (printing.choices.empty()) return {};
    std::string choice = std::move(printing.choices.front());
    printing.choices.pop_front();
    return choice;
}

void spool_text(const std::string& command) { printing.commands.push_back(command); }

}  // namespace platform
