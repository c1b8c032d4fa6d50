// The text-printing library TXTSPOOL.DLL: SpoolText(flags, command) prints
// the report file the spool command names on the printer it names and
// answers one of these. The flags are reserved (the module passes 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host::spool_result {

inline constexpr std::int32_t printed = 0;
inline constexpr std::int32_t bad_command = 1;    // no command, or one the reader refuses
inline constexpr std::int32_t no_report = 2;      // the report file is missing, unreadable or empty
inline constexpr std::int32_t no_printer = 3;     // the spooler has no printer of that name (or no longer)
inline constexpr std::int32_t not_started = 4;    // the printer would not start the job
inline constexpr std::int32_t write_failed = 5;   // the job started but a page or its bytes did not go through
inline constexpr std::int32_t out_of_memory = 6;  // no room to read or lay out the report

}  // namespace host::spool_result

// What SpoolText shows when a print fails, since the caller ignores its
// answer: a box owned by the calling thread's active window, whose text is
// the first line (naming the printer once the command could be read), a
// blank line, the reason, and the system's own words for the error where it
// gave any (hosts/library_message.h). A print that went through shows nothing.
namespace host::spool_message {

inline constexpr const char* caption = "Print";
inline constexpr const char* not_printed = "The report was not printed.";
inline std::string not_printed_on(std::string_view printer) {
    return "The report was not printed on \"" + std::string(printer) + "\".";
}

// bad_command: the caller's fault, which the user can only pass on.
inline constexpr const char* garbled_request =
    "The request to print it was incomplete or garbled. This is a fault in the program that asked for the "
    "printout: please tell your software supplier.";
// no_report, followed by the file's name on a line of its own.
inline constexpr const char* report_unreadable = "The report file could not be read:";
inline constexpr const char* report_empty = "The report file is empty:";
// no_printer
inline constexpr const char* no_such_printer =
    "The print spooler has no printer of that name: it may have been removed or renamed since it was chosen.";
// not_started
inline constexpr const char* not_started = "The printer would not start the job.";
// write_failed: a page, the raw text, or the finished job handed to the spooler.
inline std::string page_failed(int page, int pages) {
    return "Page " + std::to_string(page) + " of " + std::to_string(pages) + " did not go through to the printer.";
}
inline constexpr const char* text_failed = "The report stopped part way through being sent to the printer.";
// Under Wine the spooler refuses a finished job alike when its CUPS server
// has stopped, the queue was removed or the queue rejects jobs.
inline constexpr const char* not_taken =
    "The print spooler did not accept the finished job. The spooler may have stopped answering, or the printer "
    "may have been removed or be refusing jobs.";
inline constexpr const char* unexpected = "Printing stopped on an unexpected error.";
// out_of_memory: the whole text, made without taking more memory.
inline constexpr const char* out_of_memory =
    "The report was not printed: there was not enough memory to prepare it for printing.";

}  // namespace host::spool_message
