// The text-printing library TXTSPOOL.DLL: SpoolText(flags, command) prints
// the report file the spool command names on the printer it names, silently,
// and answers one of these. The flags are reserved (the module passes 0).
#pragma once

#include <cstdint>

namespace host::spool_result {

inline constexpr std::int32_t printed = 0;
inline constexpr std::int32_t bad_command = 1;    // no command, or one the reader refuses
inline constexpr std::int32_t no_report = 2;      // the report file is missing, unreadable or empty
inline constexpr std::int32_t no_printer = 3;     // the spooler has no printer of that name (or no longer)
inline constexpr std::int32_t not_started = 4;    // the printer would not start the job
inline constexpr std::int32_t write_failed = 5;   // the job started but a page or its bytes did not go through
inline constexpr std::int32_t out_of_memory = 6;  // no room to read or lay out the report

}  // namespace host::spool_result
