// The module's one export, as the host declares it: the data directory by
// reference to the host's text variable, a second argument it passes but we
// do not use, and 0 back in every case.
#include <cstdint>
#include <string>

#include "entry/reconcile.h"

extern "C" std::int32_t __stdcall RECONCILE(const char* const* data_directory, std::int32_t reserved);

extern "C" std::int32_t __stdcall RECONCILE(const char* const* data_directory, std::int32_t /*reserved*/) {
    // A copy: the host's variable is never written, and may change once we return.
    std::string directory;
    if (data_directory != nullptr && *data_directory != nullptr) directory = *data_directory;
    // Nothing may unwind into the host, which knows no C++ exceptions.
    try {
        entry::reconcile(directory);
    } catch (...) {
    }
    return 0;
}
