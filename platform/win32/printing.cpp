// The host package's printing libraries, loaded only for the moment they are
// needed. Either may be missing from the installation; then nothing is
// printed and the user sees nothing go wrong.
#include "platform/printing.h"

#include <windows.h>
#include <oleauto.h>

#include <cstdint>

namespace platform {

namespace {

// Both stdcall; the picker takes every argument by reference.
using PickPrinterFunction = BSTR(__stdcall*)(std::int32_t* module, BSTR* text, std::int32_t* arg3, std::int32_t* arg4,
                                              std::int32_t* arg5, std::int32_t* arg6);
using SpoolTextFunction = std::int32_t(__stdcall*)(std::int32_t flags, const char* command);

// GetProcAddress hands back a generic FARPROC; going through void (*)() tells
// the compiler the cast to the real signature is meant.
template <typename Function>
Function function_in(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

std::int32_t handle_of_host_program() {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(GetModuleHandleA("ledgpair2.exe")));
}

// A printing library, once found, stays loaded: it may still be at work on a
// thread, a hook or a window of its own when its function returns, and
// unloading it under them would bring the host down. One not found yet is
// looked for again at the next print.
HMODULE printing_library(const char* name, HMODULE& kept) {
    if (kept == nullptr) kept = LoadLibraryA(name);
    return kept;
}

HMODULE printer_selection = nullptr;
HMODULE text_printing = nullptr;

}  // namespace

std::string pick_printer() {
    HMODULE library = printing_library("PRNPICK.DLL", printer_selection);
    if (library == nullptr) return {};
    std::string choice;
    if (const auto pick = function_in<PickPrinterFunction>(library, "PICKPRINTER")) {
        std::int32_t module = handle_of_host_program();
        BSTR text = SysAllocStringByteLen("", 0);
        std::int32_t arg3 = 88, arg4 = 50, arg5 = 0, arg6 = 0;
        BSTR result = pick(&module, &text, &arg3, &arg4, &arg5, &arg6);
        // The string argument may have been replaced by the callee; whatever
        // it holds now is ours to free.
        SysFreeString(text);
        if (result != nullptr) {
            // An 8-bit string in a BSTR: its length is counted in bytes.
            choice.assign(reinterpret_cast<const char*>(result), SysStringByteLen(result));
            SysFreeString(result);
        }
    }
    return choice;
}

void spool_text(const std::string& command) {
    HMODULE library = printing_library("TXTSPOOL.DLL", text_printing);
    if (library == nullptr) return;
    if (const auto spool = function_in<SpoolTextFunction>(library, "SpoolText")) {
        spool(0, command.c_str());
    }
}

}  // namespace platform
