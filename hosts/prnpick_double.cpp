// Test double of the printer-selection library PRNPICK.DLL: PICKPRINTER
// answers the choice scripted in the file the test names and logs the
// arguments it was given, so a test can see both sides of the call.
#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <string>

#include "hosts/print_double_log.h"

extern "C" BSTR __stdcall PICKPRINTER(std::int32_t* module, BSTR* text, std::int32_t* arg3, std::int32_t* arg4,
                                      std::int32_t* arg5, std::int32_t* arg6);

namespace {

std::string number(const std::int32_t* value) { return value == nullptr ? "null" : std::to_string(*value); }

}  // namespace

extern "C" BSTR __stdcall PICKPRINTER(std::int32_t* module, BSTR* text, std::int32_t* arg3, std::int32_t* arg4,
                                      std::int32_t* arg5, std::int32_t* arg6) {
    // The string argument's length in bytes, as an 8-bit caller fills it.
    const std::string text_length =
        text == nullptr ? "null" : *text == nullptr ? "nullstring" : std::to_string(SysStringByteLen(*text));
    host::log_record("PICKPRINTER|" + number(module) + "|" + text_length + "|" + number(arg3) + "|" + number(arg4) + "|" +
                     number(arg5) + "|" + number(arg6));
    const std::string choice = host::read_named_file(host::printer_choice_variable);
    return SysAllocStringByteLen(choice.data(), static_cast<UINT>(choice.size()));
}
