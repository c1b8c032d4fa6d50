// The main window's fixed appearance: menus, controls and their settings.
#pragma once

#include <string>

#include "platform/window.h"

namespace window {

// The window for a display of `colour_depth` bits per pixel (no header
// bitmaps at 8 or fewer) on a screen `screen_width` pixels wide.
platform::MainWindow main_window_layout(const std::string& data_directory, int colour_depth, int screen_width);

}  // namespace window
