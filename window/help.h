// The Help menu: Quick Help, the help contents and the About box.
#pragma once

#include <string>

namespace window {

std::string quick_help_text();
std::string about_text();

void show_quick_help();
void show_help_contents();  // waits until the help viewer ends
void show_about();

}  // namespace window
