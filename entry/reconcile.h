// One call of the module, from the host's call to the return: builds and runs
// the main window, then writes the open worksheet back and closes every file.
#pragma once

#include <string>

namespace entry {

int reconcile(const std::string& data_directory);

}  // namespace entry
