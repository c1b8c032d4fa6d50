// The main window's event logic: what each event and command does. Free of
// any window-system type, so it runs and is tested in the headless window
// system as well as in the real one.
#pragma once

#include <string>

#include "platform/window.h"

namespace window {

// The data directory of this call of the module, as the host gave it.
void set_data_directory(const std::string& data_directory);

void on_init();
void on_timer(int timer);
void on_command(int notification, int control);
bool is_transparent_caption(int control);
void on_right_button_down();
void on_destroy();

// The handlers above, for platform::run_main_window.
platform::MainWindowHandlers main_window_handlers();

}  // namespace window
