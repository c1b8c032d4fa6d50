#include "entry/reconcile.h"

#include "platform/window.h"
#include "window/events.h"
#include "window/layout.h"
#include "worksheet/open_account.h"
#include "worksheet/state.h"

namespace entry {

int reconcile(const std::string& data_directory) {
    const int colour_depth = platform::colour_depth();
    // The side lines live as long as the module: a later call finds them as
    // this one leaves them, and loading an account empties them first.
    window::set_data_directory(data_directory);  // untrimmed: file names are formed from it as given
    const int screen_width = platform::screen_width();

    platform::run_main_window(window::main_window_layout(data_directory, colour_depth, screen_width),
                              window::main_window_handlers());

    worksheet::close_account();
    return 0;
}

}  // namespace entry
